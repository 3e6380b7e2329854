// The intro screen in the whole game: main opens it with "intro.qvd" and sound 9; its text runs
// out after its reads with the looping sound 10, which the Space that leaves the screen stops.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/headless/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

struct IntroCase {
    const char* name;
    const char* text;  // null: no intro.qvd in the folder
    int endIteration;  // the iteration whose step makes the read that meets the end
};

class IntroRun : public ::testing::TestWithParam<IntroCase> {};

// With a clock step just over the screen's 20000 µs, each iteration from the second makes one
// step; a line is read every 30 steps.
TEST_P(IntroRun, TextRunsOutWithTheModemSoundAndSpaceStopsIt) {
    ScopedTempDir dir;
    copyGameFolder(dir.path());
    std::filesystem::remove(dir.path() / "intro.qvd");
    if (GetParam().text) dir.write("intro.qvd", GetParam().text);
    const int end = GetParam().endIteration;
    const std::string leave = std::to_string(end + 4);
    const GameRun result = runGame(
        dir.path(), leave + " press space\n" + std::to_string(end + 6) + " press esc\n",
        {"--step", "20001"});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(result.log.find("0 play sound 9\n"), std::string::npos) << result.log;
    EXPECT_NE(result.log.find("\n" + std::to_string(end) + " play sound 10\n"), std::string::npos)
        << result.log;
    EXPECT_EQ(result.log.find("\n" + std::to_string(end - 1) + " play sound 10\n"),
              std::string::npos)
        << result.log;
    EXPECT_NE(result.log.find("\n" + leave + " stop sound 10\n"), std::string::npos) << result.log;
}

INSTANTIATE_TEST_SUITE_P(
    TextScreen, IntroRun,
    ::testing::Values(IntroCase{"FiveLines", "1\n2\n3\n4\n5\n", 181},
                      IntroCase{"FiveLinesWithoutFinalBreak", "1\n2\n3\n4\n5", 151},
                      IntroCase{"MissingFile", nullptr, 31}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
