// The frame drawing on the small world: what the first-person view and the view from a placed
// object show, the energy bar's pixels, the switch to the game-over screen and the background
// of the other screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/frame_drawing.h"
#include "game/key_handler.h"
#include "game/scene_setup.h"
#include "tests/modes/modes_fixture.h"

namespace {

using FrameDrawing = GameFrame;

TEST_F(FrameDrawing, FirstPersonShowsTheSceneAndItsVisibleObjectsButNotThePlayer) {
    object(HEALTH_SMALL)->position = Vec3(0, 0, 200);
    object(HEALTH_OTHER_SCENE)->position = Vec3(50, 0, 200);  // scene 1: not drawn
    objectStore.player->position = Vec3(0, 0, 100);
    dirty();
    drawFrame();
    EXPECT_GT(count(LAB_COLOUR), 1000);
    EXPECT_GT(count(BOX_COLOUR), 100);
    EXPECT_EQ(count(PLAYER_COLOUR), 0);
    EXPECT_EQ(pixel(639, 479), 0);  // cleared, whatever the frame before left
    EXPECT_EQ(pixel(320, 20), 0);
    EXPECT_EQ(gameMode, MODE_WORLD);

    object(HEALTH_SMALL)->visible = 0;
    drawFrame();
    EXPECT_EQ(count(BOX_COLOUR), 0);
    EXPECT_GT(count(LAB_COLOUR), 1000);
}

TEST_F(FrameDrawing, TheViewFromARobotShowsThePlayersFigureBelowTheEye) {
    viewer.position = Vec3(0, 30, 0);
    MGL_EventRecord tab = keyEvent(15);
    onKeyDown(&tab);
    ASSERT_EQ(viewpoint, object(ROBOT_A));
    dirty();
    drawFrame();
    const LightObject* figure = objectStore.player;
    EXPECT_EQ(figure->position.x, 0.0f);
    EXPECT_EQ(figure->position.y, 0.0f);
    EXPECT_EQ(figure->position.z, 0.0f);
    EXPECT_NEAR(figure->orientation.m00, 1.0f, 1e-6);
    EXPECT_NEAR(figure->orientation.m11, 1.0f, 1e-6);
    EXPECT_EQ(objectViewPosition.y, 30.0f);
    EXPECT_EQ(objectViewPosition.z, -200.0f);
    EXPECT_GT(count(PLAYER_COLOUR), 100);
    EXPECT_GT(count(LAB_COLOUR), 100);

    // Turned round by its heading, the robot looks away from both; its own orientation stays.
    object(ROBOT_A)->heading = 180;
    drawFrame();
    EXPECT_EQ(count(PLAYER_COLOUR), 0);
    EXPECT_EQ(count(LAB_COLOUR), 0);
    EXPECT_EQ(object(ROBOT_A)->orientation.m00, 1.0f);
    object(ROBOT_A)->heading = 0;
}

TEST_F(FrameDrawing, TheFiguresTurnFollowsTheViewersWithoutTheBaseMatrix) {
    viewer.orientation.yaw(90);
    MGL_EventRecord tab = keyEvent(15);
    onKeyDown(&tab);
    drawFrame();
    const Mat3& o = objectStore.player->orientation;
    // The base matrix turned by 90°, with its flip and scale taken off: a plain quarter turn.
    EXPECT_NEAR(o.m00, 0.0f, 1e-6);
    EXPECT_NEAR(std::fabs(o.m02), 1.0f, 1e-6);
    EXPECT_NEAR(o.m11, 1.0f, 1e-6);
}

TEST_F(FrameDrawing, TheEnergyBarFillsInProportionToTheEnergy) {
    struct Case {
        int health, width;
    } cases[] = {{100, 86}, {50, 43}, {37, 31}, {2, 1}, {1, 0}};
    for (const Case& c : cases) {
        health = c.health;
        drawFrame();
        EXPECT_EQ(pixel(10, 10), MGL_BEVEL_LIGHT) << c.health;
        EXPECT_EQ(pixel(99, 29), MGL_BEVEL_DARK) << c.health;
        int filled = 0;
        for (int x = 11; x < 99; ++x) filled += pixel(x, 20) == 11;
        EXPECT_EQ(filled, c.width) << c.health;
        if (c.width > 0) {
            EXPECT_EQ(pixel(13, 13), 11);
            EXPECT_EQ(pixel(12 + c.width, 28), 11);
            EXPECT_NE(pixel(13, 29), 11);
            EXPECT_NE(pixel(13, 12), 11);
        }
        EXPECT_EQ(gameMode, MODE_WORLD);
    }
}

TEST_F(FrameDrawing, NoEnergyLeftShowsTheFrameAndSwitchesToTheGameOverScreen) {
    for (int left : {0, -7}) {
        resetState();
        MGL_setDrawColor(11);
        health = left;
        drawFrame();
        EXPECT_EQ(gameMode, MODE_GAME_OVER) << left;
        EXPECT_EQ(dc->color, 109);
        EXPECT_EQ(sounds(), std::vector<std::string>{"play 11"});
        EXPECT_EQ(pixel(10, 10), MGL_BEVEL_LIGHT);  // the bar's border is still drawn
        EXPECT_EQ(count(11), 0);
        EXPECT_GT(count(LAB_COLOUR), 1000);
    }
}

TEST_F(FrameDrawing, EnergyLostOnAnotherScreenEndsTheGameOnlyAtTheNextWorldFrame) {
    health = 0;
    gameMode = MODE_QUIZ;
    drawFrame();
    EXPECT_EQ(gameMode, MODE_QUIZ);
    gameMode = MODE_WORLD;
    drawFrame();
    EXPECT_EQ(gameMode, MODE_GAME_OVER);
}

TEST_F(FrameDrawing, EveryOtherScreenStandsOnTheBackgroundBitmap) {
    std::vector<std::uint8_t> pixels(640 * 480, 77);
    MGL_Bitmap background = {640, 480, 8, 640, pixels.data(), nullptr};
    backgroundBitmap = &background;
    for (GameMode mode : {MODE_QUIZ, MODE_REPORT_CARD, MODE_EXTRO, MODE_KEY_HELP, MODE_INTRO,
                          MODE_GAME_OVER, MODE_SECRET}) {
        gameMode = mode;
        dirty();
        drawFrame();
        // No font is selected, so the screens' texts leave the background as it is.
        EXPECT_EQ(pixel(0, 0), 77) << mode;
        EXPECT_EQ(pixel(639, 479), 77) << mode;
        EXPECT_EQ(count(LAB_COLOUR), 0) << mode;
    }
    // The 3D world has none.
    gameMode = MODE_WORLD;
    drawFrame();
    EXPECT_EQ(count(77), 0);
    backgroundBitmap = nullptr;
}

}  // namespace

namespace {

TEST_F(FrameDrawing, ARunningJumpTakesOneStepAFrameWhateverTheScreen) {
    buildJumpTables();
    jumpStep = 8;
    jumpKind = JUMP_FORWARD;
    savedViewerMatrix = viewer.orientation;
    drawFrame();
    EXPECT_EQ(jumpStep, 7);
    // Enter at a terminal mid-jump: the jump goes on behind the quiz page to its end.
    gameMode = MODE_QUIZ;
    for (int frame = 0; frame < 7; ++frame) drawFrame();
    EXPECT_EQ(jumpStep, 0);
    EXPECT_EQ(sounds(), std::vector<std::string>{});
    drawFrame();
    EXPECT_EQ(jumpStep, -1);
    EXPECT_EQ(sounds(), std::vector<std::string>{"play 16"});
    EXPECT_EQ(gameMode, MODE_QUIZ);
    drawFrame();
    EXPECT_EQ(jumpStep, -1);
}

}  // namespace
