// The examples of the docs, run as a reader runs them, so that the docs stay true. An example is
// a shell block right after a line that says what it must give:
//
//   <!-- example: exit 0, a line begins "eye 100 30 -65" -->
//   ```sh
//   cd build/game
//   ...
//   ```
//
// Each block runs in bash -e from the repository's root, one after the other as the page
// orders them, and must end with that exit code and print (on standard output or error) a line
// that begins with that text. The root is a scratch folder whose build/ holds links to the
// build's programs and a copy of its game folder, so the examples may write where they say
// without touching the build; mktemp makes its folders inside it too.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/headless/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Example {
    int line = 0;  // of its block's first command in the page
    int exitCode = 0;
    std::string lineBegins;
    std::string commands;
};

// The page's examples; a shell block without its expectations is a fault of the page.
std::vector<Example> examplesOf(const std::string& page, std::string& fault) {
    std::ifstream in(sourcePath("docs/" + page));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const std::regex marker(R"re(<!-- example: exit ([0-9]+), a line begins "(.*)" -->)re");
    std::vector<Example> examples;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string where = page + ":" + std::to_string(i + 1) + ": ";
        std::smatch m;
        if (lines[i] == "```sh") {
            fault = where + "a shell block without the example line above it";
            return {};
        }
        if (!std::regex_match(lines[i], m, marker)) continue;
        if (i + 1 >= lines.size() || lines[i + 1] != "```sh") {
            fault = where + "an example line that no ```sh block follows";
            return {};
        }
        Example e;
        e.line = static_cast<int>(i) + 3;
        e.exitCode = std::stoi(m[1]);
        e.lineBegins = m[2];
        for (i += 2; i < lines.size() && lines[i] != "```"; ++i) e.commands += lines[i] + "\n";
        examples.push_back(e);
    }
    return examples;
}

// The scratch root: build/ with links to the build's programs and a copy of the game folder.
void makeRoot(const fs::path& root) {
    fs::create_directories(root / "build");
    fs::create_directories(root / "tmp");
    for (const auto& entry : fs::directory_iterator(ORVAN_BINARY_DIR)) {
        const bool program = entry.is_regular_file() &&
                             (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none;
        if (program) fs::create_symlink(entry.path(), root / "build" / entry.path().filename());
    }
    fs::copy(ORVAN_GAME_DIR, root / "build" / "game", fs::copy_options::recursive);
}

bool hasLineBeginning(const std::string& output, const std::string& start) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

class DocExamples : public testing::TestWithParam<const char*> {};

TEST_P(DocExamples, RunAsWritten) {
    std::string fault;
    const std::vector<Example> examples = examplesOf(GetParam(), fault);
    ASSERT_EQ(fault, "");
    ASSERT_FALSE(examples.empty()) << GetParam() << " shows no example";
    ScopedTempDir scratch;
    const fs::path root = scratch.path() / "orvan";
    makeRoot(root);
    for (const Example& e : examples) {
        SCOPED_TRACE(std::string(GetParam()) + ":" + std::to_string(e.line) + ":\n" + e.commands);
        ChildProcess shell({"/bin/bash", "-e", "-c", e.commands}, root,
                           {"TMPDIR=" + (root / "tmp").string()});
        const int code = shell.wait(std::chrono::minutes(5));
        const std::string output = shell.output() + shell.errors();
        EXPECT_EQ(code, e.exitCode) << output;
        EXPECT_TRUE(hasLineBeginning(output, e.lineBegins))
            << "no line begins \"" << e.lineBegins << "\" in:\n" << output;
    }
}

INSTANTIATE_TEST_SUITE_P(Docs, DocExamples, testing::Values("tools.md", "headless.md", "world.md"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             const std::string page = info.param;
                             return page.substr(0, page.find('.'));
                         });

}  // namespace
