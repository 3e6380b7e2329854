// The headless runner: the game's own main with the headless back end, run as a program.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "tests/headless/child_process.h"
#include "tests/headless/tiny_font.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

const std::string RUNNER = ORVAN_BINARY_DIR "/orvan-headless";

struct RunResult {
    int exitCode;
    std::string log;
    std::string errors;
};

// A game folder with a font, the script written into it, and the runner run there.
class Runner : public ::testing::Test {
protected:
    void SetUp() override { dir.write("Ncen22b.fnt", tinyFontFile()); }

    RunResult run(const std::string& script, std::vector<std::string> options = {}) {
        dir.write("run.txt", script);
        std::vector<std::string> argv = {RUNNER, "--log", "log.txt"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back("run.txt");
        ChildProcess child(argv, dir.path());
        const int code = child.wait(20s);
        return {code, dir.read("log.txt"), child.errors()};
    }

    ScopedTempDir dir;
};

TEST_F(Runner, CancelInTheStartDialogEndsWithZeroBeforeAnyMode) {
    std::filesystem::remove(dir.path() / "Ncen22b.fnt");  // would be fatal if it were loaded
    const RunResult result = run("dialog cancel\n");
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.log, "0 dialog cancel\n");
    EXPECT_EQ(result.errors, "");
}

TEST_F(Runner, MissingFontIsFatalAfterTheWindowOpened) {
    std::filesystem::remove(dir.path() / "Ncen22b.fnt");
    const RunResult result = run("5 end\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("Font not found!"), std::string::npos) << result.errors;
    EXPECT_EQ(result.log, "0 dialog start\n0 window open 640x480\n");
}

TEST_F(Runner, EscEndsTheGameWithZero) {
    const RunResult result = run("3 press esc\n");
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.log, "0 dialog start\n0 window open 640x480\n3 window closed\n");
}

TEST_F(Runner, CloseBoxInTheWindowAndInFullScreen) {
    const RunResult result = run("2 close no\n3 altenter\n4 close yes\n5 altenter\n6 close yes\n9 end\n");
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.log,
              "0 dialog start\n0 window open 640x480\n2 close no\n3 full screen\n"
              "4 close ignored\n5 window\n6 close yes\n6 window closed\n");
}

TEST_F(Runner, SameScriptStepAndSeedGiveTheSameFrames) {
    const std::string script = "2 capture a.png\n4 altenter\n5 capture b.png\n6 press esc\n";
    ASSERT_EQ(run(script, {"--step", "20000", "--seed", "7"}).exitCode, 0);
    const std::string first = dir.read("a.png") + dir.read("b.png");
    ASSERT_EQ(run(script, {"--step", "20000", "--seed", "7"}).exitCode, 0);
    const std::string second = dir.read("a.png") + dir.read("b.png");
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(first.substr(1, 3), "PNG");
    EXPECT_EQ(first, second);
}

TEST_F(Runner, BadScriptsAndOptionsEndWithOneAndSayWhy) {
    struct Case {
        std::string script;
        std::vector<std::string> options;
        std::string message;
    } cases[] = {
        {"2 jump\n", {}, "headless: script line 1: unknown command 'jump'"},
        {"2 end\n", {"--speed", "3"}, "headless: unknown option --speed"},
        {"2 end\n", {"--step", "x"}, "headless: --step takes a number, not 'x'"},
        {"3 press space\n", {}, "headless: the script ends at iteration 3 and the game is still running"},
        {"dialog start\n", {}, "headless: the script ends at iteration 0 and the game is still running"},
    };
    for (const Case& c : cases) {
        const RunResult result = run(c.script, c.options);
        EXPECT_EQ(result.exitCode, 1) << c.script;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    }
}

}  // namespace
