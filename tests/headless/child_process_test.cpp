// Starting a program that is not there: the test that starts it fails and names it, rather than
// reading exit code 127 and empty files as the program's own doing.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/headless/child_process.h"
#include "tests/support/built_program.h"
#include "tests/support/temp_dir.h"

namespace {

// The failures that fn records in the running test, kept from it.
template <typename Fn>
std::vector<std::string> failuresOf(Fn&& fn) {
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        fn();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i) messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

TEST(ChildProcess, AMissingProgramFailsTheTestWithItsPathAndEndsWith127) {
    ScopedTempDir dir;
    dir.write("script.sh", "#!/bin/sh\nexit 0\n");  // not executable
    // A program beside the game, in a folder other than the test's own.
    std::filesystem::create_directory(dir.path() / "game");
    dir.write("game/runs.sh", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(dir.path() / "game/runs.sh", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    const std::string build = ORVAN_BINARY_DIR;
    const struct {
        std::string program;
        std::string failure;  // "" when it starts
        std::string folder = "";  // where it starts, below the test's folder
    } cases[] = {
        {build + "/orvan-no-such-program", "program not built: " + build + "/orvan-no-such-program"},
        {build + "/tests", "program not built: " + build + "/tests"},  // a folder
        {"/no-such-folder/xdotool", "program not found: /no-such-folder/xdotool"},
        // Beside the build folder (which may lie in the source tree) but not in it.
        {sourcePath("orvan-no-such-script").string(),
         "program not found: " + sourcePath("orvan-no-such-script").string()},
        {(dir.path() / "script.sh").string(), "program not found: " + (dir.path() / "script.sh").string()},
        {"/bin/sh", ""},
        {"./runs.sh", "", "game"},  // started from its folder, so looked for there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        int code = -1;
        std::string errors;
        const std::vector<std::string> failures = failuresOf([&] {
            ChildProcess child({c.program, "-c", "exit 0"}, dir.path() / c.folder);
            code = child.wait(std::chrono::seconds(10));
            errors = child.errors();
        });
        if (c.failure.empty()) {
            EXPECT_THAT(failures, testing::IsEmpty());
            EXPECT_EQ(code, 0);
        } else {
            EXPECT_THAT(failures, testing::ElementsAre(testing::HasSubstr(c.failure)));
            EXPECT_EQ(code, 127);
            EXPECT_EQ(errors, c.failure);
            // Nothing was started: the test process has no child, not even one that has ended.
            EXPECT_EQ(waitpid(-1, nullptr, 0), -1);
        }
    }
}

// The helper for tests that start a program of the build through the shell.
TEST(ChildProcess, ABuiltProgramIsFoundBelowTheBuildFolder) {
    std::string path;
    EXPECT_THAT(failuresOf([&] { path = builtProgram("tools/orvan-no-such-tool"); }),
                testing::ElementsAre(testing::HasSubstr(
                    "program not built: " ORVAN_BINARY_DIR "/tools/orvan-no-such-tool")));
    EXPECT_EQ(path, ORVAN_BINARY_DIR "/tools/orvan-no-such-tool");
    EXPECT_THAT(failuresOf([&] { path = builtProgram("orvan-headless"); }), testing::IsEmpty());
}

}  // namespace
