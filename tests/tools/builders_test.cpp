// The builders of the game's files, run as the build runs them: one that cannot write its files
// ends with 1 and names the file, so the build stops instead of leaving a game folder with a
// file cut short or missing.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <string>

#include "tests/support/built_program.h"
#include "tests/support/temp_dir.h"

namespace {

struct Builder {
    const char* program;  // below the build folder
    const char* source;   // an argument before the destination, or ""
    const char* file;     // what the destination names below the folder: "" for the folder itself
    const char* first;    // the file it writes first
};

const Builder BUILDERS[] = {
    {"tools/modelbuild/modelbuild", "", "", "city.qvd"},
    {"tools/texturebuild/texturebuild", "", "", "brick.bmp"},
    {"tools/bitmapbuild/bitmapbuild", "", "", "zeugnis.bmp"},
    {"tools/soundbuild/soundbuild", "", "", "Applause.wav"},
    {"tools/fontbuild/fontbuild", ORVAN_X11_FONT_DIR, "Ncen22b.fnt", "Ncen22b.fnt"},
    {"resources/start_background", "", "startdlg.bmp", "startdlg.bmp"},
};

// Runs the command line through the shell with files limited to limit bytes (0: no limit). A
// write past the limit fails with EFBIG rather than killing the builder, since SIGXFSZ is
// ignored; the exit code, or -1.
int runLimited(const std::string& command, long limit) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (limit > 0) {
            const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            std::signal(SIGXFSZ, SIG_IGN);  // stays ignored across exec
            if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(126);
        }
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Three ways for the first file to fail: its folder does not exist; every file of the game
// folder is on a full disk, so that it opens and only its writes or its close fail; or it may
// grow to one byte short of its size, so that the writes of whole buffers succeed and the last
// one, when the file is closed, fails.
TEST(Builders, AFileThatCannotBeWrittenEndsWithOneAndIsNamed) {
    namespace fs = std::filesystem;
    ScopedTempDir dir;
    fs::create_directory(dir.path() / "full");
    for (const auto& entry : fs::directory_iterator(ORVAN_GAME_DIR))
        fs::create_symlink("/dev/full", dir.path() / "full" / entry.path().filename());
    fs::create_directory(dir.path() / "limited");
    for (const Builder& b : BUILDERS) {
        for (const char* folder : {"missing", "full", "limited"}) {
            const bool limited = std::string(folder) == "limited";
            const long limit = limited ? static_cast<long>(fs::file_size(
                                             fs::path(ORVAN_GAME_DIR) / b.first)) - 1
                                       : 0;
            const fs::path destination = *b.file ? dir.path() / folder / b.file : dir.path() / folder;
            const std::string command = builtProgram(b.program) + " " +
                                        b.source + " '" + destination.string() + "' > out.txt 2>&1";
            EXPECT_EQ(runLimited(command, limit), 1) << folder << ": " << command;
            const std::string out = dir.read("out.txt");
            const std::string program = fs::path(b.program).filename().string();
            EXPECT_NE(out.find(program + ": cannot write " + (dir.path() / folder).string() + "/" +
                               (limited ? b.first : "")),
                      std::string::npos)
                << folder << ": " << command << ": " << out;
            if (limited) {
                EXPECT_EQ(static_cast<long>(fs::file_size(dir.path() / folder / b.first)), limit)
                    << command;
            }
        }
    }
}

}  // namespace
