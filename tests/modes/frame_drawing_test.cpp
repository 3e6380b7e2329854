// The frame drawing on the small world: what the first-person view and the view from a placed
// object show, the energy bar's pixels, the switch to the game-over screen and the background
// of the other screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/frame_drawing.h"
#include "game/key_handler.h"
#include "game/scene_setup.h"
#include "tests/modes/modes_fixture.h"
#include "tests/quiz/quiz_fixtures.h"
#include "tests/support/lent_logo.h"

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

    // The robot's heading turns its view about the vertical axis, on top of its orientation:
    // heading 90 looks along −x, 270 along +x. Turned a quarter to the right by its placement,
    // a robot of heading 90 looks along +z again, at the figure and the wall; a robot turned
    // round looks away from both. Its own orientation stays as it was.
    struct Case {
        int placementTurn, heading;
        float lookX, lookZ;  // the view's direction in the world: objectViewMatrix's third column
        bool seesFigure;
    } cases[] = {
        {0, 0, 0, 1, true},     {0, 90, -1, 0, false},  {0, 180, 0, -1, false},
        {0, 270, 1, 0, false},  {-90, 90, 0, 1, true},  {-90, 270, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.placementTurn) + " " + std::to_string(c.heading));
        Mat3 placed = IDENTITY;
        placed.yaw(c.placementTurn);
        object(ROBOT_A)->orientation = placed;
        object(ROBOT_A)->heading = c.heading;
        drawFrame();
        EXPECT_NEAR(objectViewMatrix.m02, c.lookX, 1e-6);
        EXPECT_NEAR(objectViewMatrix.m12, 0.0f, 1e-6);
        EXPECT_NEAR(objectViewMatrix.m22, c.lookZ, 1e-6);
        EXPECT_EQ(count(PLAYER_COLOUR) > 100, c.seesFigure);
        EXPECT_EQ(count(LAB_COLOUR) > 100, c.seesFigure);
        EXPECT_EQ(std::memcmp(&object(ROBOT_A)->orientation, &placed, sizeof(Mat3)), 0);
    }
    object(ROBOT_A)->heading = 0;
}

TEST_F(FrameDrawing, TheFiguresTurnFollowsTheViewersWithoutTheBaseMatrix) {
    viewer.orientation.yaw(90);
    MGL_EventRecord tab = keyEvent(15);
    onKeyDown(&tab);
    drawFrame();
    // The base matrix turned by 90°, with its flip and scale taken off: a plain quarter turn,
    // the same way round as the viewer's.
    Mat3 quarter = IDENTITY;
    quarter.yaw(90);
    const Mat3& o = objectStore.player->orientation;
    const float got[9] = {o.m00, o.m01, o.m02, o.m10, o.m11, o.m12, o.m20, o.m21, o.m22};
    const float expected[9] = {quarter.m00, quarter.m01, quarter.m02, quarter.m10, quarter.m11,
                               quarter.m12, quarter.m20, quarter.m21, quarter.m22};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], expected[i], 1e-6) << "element " << i;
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
        // The raised border, one line wide inside (10, 10) to (100, 30): light along the top and
        // the left, dark along the bottom and the right, and nothing of it outside.
        EXPECT_EQ(pixel(50, 10), MGL_BEVEL_LIGHT) << c.health;
        EXPECT_EQ(pixel(10, 20), MGL_BEVEL_LIGHT) << c.health;
        EXPECT_EQ(pixel(50, 29), MGL_BEVEL_DARK) << c.health;
        EXPECT_EQ(pixel(99, 20), MGL_BEVEL_DARK) << c.health;
        for (auto [x, y] : {std::pair{50, 9}, {9, 20}, {50, 30}, {100, 20}, {50, 11}, {11, 20}}) {
            EXPECT_NE(pixel(x, y), MGL_BEVEL_LIGHT) << x << ", " << y;
            EXPECT_NE(pixel(x, y), MGL_BEVEL_DARK) << x << ", " << y;
        }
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
    dir.write("ex.qvd", "Game over.\n");
    LentLogo logo;
    for (int left : {0, -7}) {
        resetState();
        MGL_setDrawColor(11);
        health = left;
        drawFrame();
        EXPECT_EQ(gameMode, MODE_GAME_OVER) << left;
        // The game-over screen opened on its own text, with the logo at its first frame.
        EXPECT_TRUE(gameOverScroller.file && gameOverScroller.file->isOpen());
        EXPECT_EQ(gameOverScroller.currentFrame, logo.first());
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
    // Each text screen shows a logo frame of its own colour at (480, 10), so the frame tells
    // which screen was drawn.
    TestRing logos(4, 30);
    TextScroller* screens[] = {&introScroller, &extroScroller, &gameOverScroller,
                               &secretScroller};
    for (int i = 0; i < 4; ++i) screens[i]->currentFrame = logos.node(i);
    const struct {
        GameMode mode;
        int logo;  // the colour at (480, 10)
    } cases[] = {
        {MODE_QUIZ, 77},  {MODE_REPORT_CARD, 77}, {MODE_EXTRO, 31},  {MODE_KEY_HELP, 77},
        {MODE_INTRO, 30}, {MODE_GAME_OVER, 32},   {MODE_SECRET, 33},
    };
    for (const auto& c : cases) {
        gameMode = c.mode;
        dirty();
        drawFrame();
        // No font is selected, so the screens' texts leave the background as it is.
        EXPECT_EQ(pixel(0, 0), 77) << c.mode;
        EXPECT_EQ(pixel(639, 479), 77) << c.mode;
        EXPECT_EQ(count(LAB_COLOUR), 0) << c.mode;
        EXPECT_EQ(pixel(480, 10), c.logo) << c.mode;
    }
    for (TextScroller* screen : screens) screen->currentFrame = nullptr;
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
    // The step comes before the drawing: the frame shows the view from where it took the
    // viewer, tilted, as a frame without a jump from there does.
    const std::vector<std::uint8_t> stepped(dc->surface, dc->surface + 640 * 480);
    jumpStep = -1;
    drawFrame();
    EXPECT_TRUE(std::equal(stepped.begin(), stepped.end(), dc->surface));
    jumpStep = 7;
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
