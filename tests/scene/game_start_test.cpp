// Whole-game runs of the headless runner in a copy of the built game folder: what the player
// finds when the intro is left, and the held keys acting in the running game.
#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/headless/child_process.h"
#include "tests/headless/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

// The colour indices of a captured frame (an indexed PNG with unfiltered rows), row by row.
std::vector<std::string> framePixels(const std::string& png) {
    std::string packed;
    int width = 0, height = 0;
    auto word = [&](std::size_t at) {
        const auto* b = reinterpret_cast<const unsigned char*>(png.data() + at);
        return static_cast<std::uint32_t>(b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3]);
    };
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = word(at);
        const std::string type = png.substr(at + 4, 4);
        if (type == "IHDR") {
            width = static_cast<int>(word(at + 8));
            height = static_cast<int>(word(at + 12));
        }
        if (type == "IDAT") packed += png.substr(at + 8, length);
        at += 12 + length;
    }
    std::string raw(static_cast<std::size_t>((width + 1) * height), '\0');
    uLongf size = static_cast<uLongf>(raw.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                         reinterpret_cast<const Bytef*>(packed.data()),
                         static_cast<uLong>(packed.size())),
              Z_OK);
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        rows.push_back(raw.substr(static_cast<std::size_t>(y * (width + 1) + 1),
                                  static_cast<std::size_t>(width)));
    }
    return rows;
}

int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

class GameStart : public ::testing::Test {
protected:
    void SetUp() override { copyGameFolder(dir.path()); }
    GameRun run(const std::string& script) { return runGame(dir.path(), script); }
    ScopedTempDir dir;
};

// The energy bar's fill: from column 13, 86 pixels wide at full energy, rows 13 to 28.
constexpr int BAR_FILL_LEFT = 13, BAR_FULL_RIGHT = 98, BAR_ROW = 20, BAR_COLOUR = 11;

TEST_F(GameStart, IntroLeadsToTheCityAtItsStartWithFullEnergy) {
    const GameRun result = run("2 press space\n3 capture world.png\n4 press esc\n");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_NE(result.log.find("0 play sound 9\n"), std::string::npos) << result.log;

    // The model viewer draws the city alone from the start position; the placed objects of the
    // city all stand behind the player, so only the energy bar may differ.
    ChildProcess viewer({ORVAN_BINARY_DIR "/qvdview", "--eye", "100", "30", "-100", "--out",
                         "start.png", "city.qvd"},
                        dir.path());
    ASSERT_EQ(viewer.wait(std::chrono::seconds(30)), 0) << viewer.errors();
    const std::vector<std::string> game = framePixels(dir.read("world.png"));
    const std::vector<std::string> city = framePixels(dir.read("start.png"));
    ASSERT_EQ(game.size(), 480u);
    ASSERT_EQ(city.size(), 480u);
    int differing = 0, outsideBar = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (game[y][x] == city[y][x]) continue;
            ++differing;
            if (x < 10 || x > 100 || y < 10 || y > 30) ++outsideBar;
        }
    }
    EXPECT_GT(differing, 0);
    EXPECT_EQ(outsideBar, 0);
    for (int x = BAR_FILL_LEFT; x <= BAR_FULL_RIGHT; ++x) {
        EXPECT_EQ(game[BAR_ROW][x], BAR_COLOUR) << "column " << x;
    }
}

TEST_F(GameStart, BackJumpFromTheStartLandsWithTheLastSound) {
    // Held in iteration 4, the jump takes the frames of iterations 4 to 12.
    const GameRun result = run("2 press space\n4 hold ctrl 4\n4 hold down 4\n14 press esc\n");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(result.log.find("12 play sound 16\n"), std::string::npos) << result.log;
}

TEST_F(GameStart, SecretCombinationOpensTheSecretScreenOnce) {
    const GameRun result = run(
        "2 press space\n"
        "5 hold o 7\n5 hold v 7\n5 hold n 7\n"  // opens it; then the secret screen holds the keys
        "9 press space\n"                     // back to the world
        "11 hold o 11\n11 hold v 11\n11 hold n 11\n"
        "13 press esc\n");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(result.log.find("5 play sound 4\n"), std::string::npos) << result.log;
    EXPECT_EQ(occurrences(result.log, " play sound 4\n"), 1) << result.log;
    EXPECT_NE(result.log.find("11 play sound 5\n"), std::string::npos) << result.log;
}

}  // namespace
