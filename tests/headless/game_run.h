// Whole-game runs: the headless runner on a script, in a test's own folder.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/headless/child_process.h"
#include "tests/headless/tiny_font.h"

// Copies the built game folder's files into a test's folder; without a built game font the
// small test font stands in for it.
inline void copyGameFolder(const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(ORVAN_GAME_DIR)) {
        if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), to / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        }
    }
    if (!fs::exists(to / "Ncen22b.fnt")) {
        std::ofstream(to / "Ncen22b.fnt", std::ios::binary) << tinyFontFile();
    }
}

struct GameRun {
    int exitCode;        // -1: still running after the time limit (then killed)
    std::string log;     // the runner's log
    std::string errors;  // standard error
    std::string output;  // standard output
};

// How the runner is started: the program (a copy of it may have another name) and, when it is
// not empty, a redirection of its standard input as a shell writes it ("<&-" closes it).
struct RunnerCall {
    std::string program = ORVAN_BINARY_DIR "/orvan-headless";
    std::string input = "";
};

// Writes the script as run.txt into folder and runs the runner there with --log log.txt, the
// options and the script argument (none when it is empty).
inline GameRun runGame(const std::filesystem::path& folder, const std::string& script,
                       const std::vector<std::string>& options = {},
                       const std::string& scriptArgument = "run.txt",
                       const RunnerCall& call = {}) {
    std::ofstream(folder / "run.txt", std::ios::binary) << script;
    std::vector<std::string> argv = {call.program, "--log", "log.txt"};
    if (!call.input.empty())
        argv.insert(argv.begin(), {"/bin/sh", "-c", "exec \"$@\" " + call.input, "sh"});
    argv.insert(argv.end(), options.begin(), options.end());
    if (!scriptArgument.empty()) argv.push_back(scriptArgument);
    ChildProcess child(argv, folder);
    const int code = child.wait(std::chrono::seconds(30));
    std::ifstream in(folder / "log.txt", std::ios::binary);
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return {code, log, child.errors(), child.output()};
}
