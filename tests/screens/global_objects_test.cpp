// The global objects before main: the animations read their frames before anything else runs,
// so a missing frame ends the game before its start dialog; the viewer's place before any
// scene is set up.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/viewer.h"
#include "game/globals.h"
#include "tests/headless/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

class MissingFrameFile : public ::testing::TestWithParam<const char*> {};

TEST_P(MissingFrameFile, EndsTheGameWithOneBeforeTheStartDialog) {
    ScopedTempDir dir;
    copyGameFolder(dir.path());
    ASSERT_TRUE(std::filesystem::remove(dir.path() / GetParam()));
    const GameRun result = runGame(dir.path(), "2 press space\n3 press esc\n");
    EXPECT_EQ(result.exitCode, 1);
    // The runner, as the game, gives the message to standard error in UTF-8.
    EXPECT_NE(result.errors.find("Konnte animated Bitmap nicht vollst\xC3\xA4ndig laden!"),
              std::string::npos)
        << result.errors;
    EXPECT_EQ(result.log.find("dialog"), std::string::npos) << result.log;
    EXPECT_EQ(result.log.find("window"), std::string::npos) << result.log;
}

// The seventh frame of the text screens' logo, and a frame of each quiz animation.
INSTANTIATE_TEST_SUITE_P(GlobalObjects, MissingFrameFile,
                         ::testing::Values("orvan7.bmp", "f14.bmp", "s1.bmp", "w7.bmp"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

TEST(GlobalObjects, TheViewerStandsAtTheStartBeforeAnySceneIsSetUp) {
    EXPECT_EQ(viewer.position.x, 120.0f);
    EXPECT_EQ(viewer.position.y, 10.0f);
    EXPECT_EQ(viewer.position.z, -120.0f);
    EXPECT_EQ(std::memcmp(&viewer.orientation, &baseMatrix, sizeof(Mat3)), 0);
    EXPECT_EQ(viewer.orientation.m11, -aspectRatio);
    EXPECT_EQ(viewer.pitch, 0);
    EXPECT_EQ(viewer.world, nullptr);
}

}  // namespace
