// The world update on a small fixture world: held keys, spinning objects and robots, the
// secret combination, and the jumps taken step by step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/angles.h"
#include "engine/light_object.h"
#include "engine/object3d.h"
#include "engine/object_store.h"
#include "engine/texture_manager.h"
#include "engine/viewer.h"
#include "game/global_objects.h"
#include "game/globals.h"
#include "game/scene_setup.h"
#include "game/world_update.h"
#include "platform/framework/framework_backend.h"
#include "tests/engine/world_fixture.h"
#include "tests/scene/fresh_world.h"
#include "tests/support/lent_logo.h"
#include "tests/support/temp_dir.h"
#include "tools/common/sound_recorder.h"

namespace {

constexpr int CTRL = 29, LSHIFT = 42, RSHIFT = 54, UP = 72, DOWN = 80, LEFT = 75, RIGHT = 77,
              DELETE_KEY = 83, PAGE_DOWN = 81;

// Floor 0 for z below 20.5, a block 100 high beyond it; both span x −301 to 301. Off to the
// side, over x 400 to 500: a ledge at 0 for z below 0, a pit 300 deep to z 50, a block 100
// high beyond.
constexpr float BLOCK_Z = 20.5f;
const Vec3 START(0.0f, 30.0f, -100.0f);

bool matricesEqual(const Mat3& a, const Mat3& b) {
    return a.m00 == b.m00 && a.m01 == b.m01 && a.m02 == b.m02 && a.m10 == b.m10 &&
           a.m11 == b.m11 && a.m12 == b.m12 && a.m20 == b.m20 && a.m21 == b.m21 &&
           a.m22 == b.m22;
}

// The store's fixture content: the world and a small box model, a robot, a terminal, a hidden
// terminal and a terminal of another scene.
struct Fixture {
    Object3D* world;
    LightObject* robot;
    LightObject* terminal;
    LightObject* hidden;
    LightObject* elsewhere;
};

Fixture makeFixture(const ScopedTempDir& dir) {
    clearWorld();
    const Vec3 origin;
    dir.write("world.qvd", modelText({floorQuad(-301, 301, -301, BLOCK_Z, 0),
                                      floorQuad(-301, 301, BLOCK_Z, 301, 100),
                                      floorQuad(400, 500, -100, 0, 0),
                                      floorQuad(400, 500, 0, 50, -300),
                                      floorQuad(400, 500, 50, 100, 100)}));
    dir.write("box.qvd", modelText({floorQuad(-5, 5, -5, 5, 10)}));
    Fixture made{};
    made.world = objectStore.addObject("WORLD", "world.qvd", &IDENTITY, &origin,
                                       &textureManager, 0, 50, &START, &origin);
    objectStore.addObject("BOX", "box.qvd", &IDENTITY, &origin, &textureManager, -1, 20,
                          &origin, &origin);
    const Vec3 robotAt(-200.0f, 0.0f, -200.0f), at(100.0f, 0.0f, -200.0f);
    made.robot = objectStore.addLightObject("R", "BOX", &IDENTITY, 270, &robotAt, 0,
                                            made.world, 0, KIND_ROBOT, 1, 1);
    made.terminal = objectStore.addLightObject("T", "BOX", &IDENTITY, 0, &at, 0, made.world,
                                               0, 4, 0, 1);
    made.hidden = objectStore.addLightObject("H", "BOX", &IDENTITY, 0, &at, 0, made.world,
                                             0, 4, 0, 0);
    made.elsewhere = objectStore.addLightObject("E", "BOX", &IDENTITY, 0, &at, 1,
                                                made.world, 0, 4, 0, 1);
    return made;
}

class WorldUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        fillAngleTables();
        buildJumpTables();
        fixture_ = makeFixture(dir);
        const Fixture& f = fixture_;
        ASSERT_EQ(f.world->loadFailed, 0);
        viewer.position = START;
        viewer.world = f.world;
        gameMode = MODE_WORLD;
        jumpStep = -1;
        jumpKind = JUMP_FORWARD;
        secretUsed = 0;
        health = 100;
        frameworkReleaseAllKeys();
        SoundRecorder::instance().takePlayed();
    }
    void TearDown() override {
        frameworkReleaseAllKeys();
        clearWorld();
    }
    const Fixture& fixture() const { return fixture_; }

    static void hold(const std::vector<int>& keys) {
        frameworkReleaseAllKeys();
        for (int key : keys) frameworkPostKey(EVT_KEYDOWN, key, 0);
    }
    static std::vector<int> played() { return SoundRecorder::instance().takePlayed(); }

    ScopedTempDir dir;
    Fixture fixture_{};
};

Mat3 turned(int degrees) {
    Mat3 m = baseMatrix;
    m.yaw(degrees);
    return m;
}

TEST_F(WorldUpdate, HeldKeysWalkRunTurnOrStartAJump) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        Vec3 position;
        Mat3 orientation;
        int jumpStep;
        JumpKind kind;
    } cases[] = {
        {"nothing held", {}, START, baseMatrix, -1, JUMP_FORWARD},
        {"up runs 35", {UP}, Vec3(0, 30, -65), baseMatrix, -1, JUMP_FORWARD},
        {"down runs back 35", {DOWN}, Vec3(0, 30, -135), baseMatrix, -1, JUMP_FORWARD},
        {"up and down run both ways", {UP, DOWN}, START, baseMatrix, -1, JUMP_FORWARD},
        {"left shift with up and down walks both ways", {LSHIFT, UP, DOWN}, START, baseMatrix,
         -1, JUMP_FORWARD},
        {"right shift with up runs", {RSHIFT, UP}, Vec3(0, 30, -65), baseMatrix, -1,
         JUMP_FORWARD},
        {"left shift with up walks 8", {LSHIFT, UP}, Vec3(0, 30, -92), baseMatrix, -1,
         JUMP_FORWARD},
        {"left shift with down walks back 8", {LSHIFT, DOWN}, Vec3(0, 30, -108), baseMatrix, -1,
         JUMP_FORWARD},
        // The view's right is −x.
        {"left shift with left strafes left", {LSHIFT, LEFT}, Vec3(8, 30, -100), baseMatrix,
         -1, JUMP_FORWARD},
        {"left shift with right strafes right", {LSHIFT, RIGHT}, Vec3(-8, 30, -100),
         baseMatrix, -1, JUMP_FORWARD},
        {"left shift with left and right strafes both ways", {LSHIFT, LEFT, RIGHT}, START,
         baseMatrix, -1, JUMP_FORWARD},
        {"left shift with left does not turn", {LSHIFT, DELETE_KEY}, START, baseMatrix, -1,
         JUMP_FORWARD},
        {"left turns left", {LEFT}, START, turned(-15), -1, JUMP_FORWARD},
        {"delete turns left", {DELETE_KEY}, START, turned(-15), -1, JUMP_FORWARD},
        {"right turns right", {RIGHT}, START, turned(15), -1, JUMP_FORWARD},
        {"page down turns right", {PAGE_DOWN}, START, turned(15), -1, JUMP_FORWARD},
        {"ctrl alone stops everything", {CTRL}, START, baseMatrix, -1, JUMP_FORWARD},
        {"ctrl stops shift walking", {CTRL, LSHIFT}, START, baseMatrix, -1, JUMP_FORWARD},
        {"ctrl and up jump forward", {CTRL, UP}, START, baseMatrix, 8, JUMP_FORWARD},
        {"ctrl, up and down jump forward", {CTRL, UP, DOWN}, START, baseMatrix, 8,
         JUMP_FORWARD},
        {"ctrl, up and left jump forward", {CTRL, UP, LEFT}, START, baseMatrix, 8,
         JUMP_FORWARD},
        {"ctrl and down jump back", {CTRL, DOWN}, START, baseMatrix, 8, JUMP_BACK},
        {"ctrl and left jump left", {CTRL, LEFT}, START, baseMatrix, 8, JUMP_LEFT},
        {"ctrl, left and right jump left", {CTRL, LEFT, RIGHT}, START, baseMatrix, 8,
         JUMP_LEFT},
        {"ctrl and right jump right", {CTRL, RIGHT}, START, baseMatrix, 8, JUMP_RIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        viewer.orientation = baseMatrix;
        viewer.position = START;
        jumpStep = -1;
        jumpKind = JUMP_FORWARD;
        savedViewerMatrix = Mat3();
        hold(c.keys);
        updateWorld();
        EXPECT_EQ(viewer.position.x, c.position.x);
        EXPECT_EQ(viewer.position.y, c.position.y);
        EXPECT_EQ(viewer.position.z, c.position.z);
        EXPECT_TRUE(matricesEqual(viewer.orientation, c.orientation));
        EXPECT_EQ(jumpStep, c.jumpStep);
        EXPECT_EQ(jumpKind, c.kind);
        if (c.jumpStep == 8) {
            EXPECT_TRUE(matricesEqual(savedViewerMatrix, baseMatrix));
        }
    }
}

TEST_F(WorldUpdate, VisibleObjectsOfTheSceneSpinAndRobotsWalk) {
    const Fixture& f = fixture();
    updateWorld();
    Mat3 spun = IDENTITY;
    spun.yaw(15);
    EXPECT_TRUE(matricesEqual(f.terminal->orientation, spun));
    EXPECT_TRUE(matricesEqual(f.hidden->orientation, IDENTITY));
    EXPECT_TRUE(matricesEqual(f.elsewhere->orientation, IDENTITY));
    // A robot walks along its first row (+x here) instead of spinning.
    EXPECT_TRUE(matricesEqual(f.robot->orientation, IDENTITY));
    EXPECT_EQ(f.robot->position.x, -192.0f);
    EXPECT_EQ(f.robot->position.z, -200.0f);

    // In another scene the same objects stand still.
    objectStore.currentScene = 1;
    updateWorld();
    EXPECT_TRUE(matricesEqual(f.terminal->orientation, spun));
    EXPECT_EQ(f.robot->position.x, -192.0f);
    Mat3 spunOnce = IDENTITY;
    spunOnce.yaw(15);
    EXPECT_TRUE(matricesEqual(f.elsewhere->orientation, spunOnce));
}

TEST_F(WorldUpdate, OutsideTheWalkingModeNothingMoves) {
    const Fixture& f = fixture();
    for (GameMode mode : {MODE_QUIZ, MODE_REPORT_CARD, MODE_EXTRO, MODE_KEY_HELP, MODE_INTRO,
                          MODE_GAME_OVER, MODE_SECRET}) {
        SCOPED_TRACE(mode);
        gameMode = mode;
        hold({UP, SECRET_KEY_1, SECRET_KEY_2, SECRET_KEY_3});
        updateWorld();
        EXPECT_EQ(viewer.position.z, START.z);
        EXPECT_TRUE(matricesEqual(f.terminal->orientation, IDENTITY));
        EXPECT_EQ(f.robot->position.x, -200.0f);
        EXPECT_EQ(secretUsed, 0);
        EXPECT_EQ(gameMode, mode);
    }
    EXPECT_EQ(played(), std::vector<int>{});
}

TEST_F(WorldUpdate, DuringAJumpObjectsMoveButKeysDoNot) {
    const Fixture& f = fixture();
    jumpStep = 5;
    hold({UP, CTRL, DOWN});
    updateWorld();
    EXPECT_EQ(viewer.position.z, START.z);
    EXPECT_EQ(jumpStep, 5);
    EXPECT_EQ(jumpKind, JUMP_FORWARD);
    EXPECT_FALSE(matricesEqual(f.terminal->orientation, IDENTITY));
    EXPECT_EQ(f.robot->position.x, -192.0f);
}

TEST_F(WorldUpdate, SecretCombinationOpensItsScreenOncePerRun) {
    dir.write("secret.qvd", "Geheim\n");
    LentLogo logo;
    hold({SECRET_KEY_1, SECRET_KEY_2});
    updateWorld();
    EXPECT_EQ(gameMode, MODE_WORLD);
    EXPECT_EQ(played(), std::vector<int>{});

    // The keys below the combination still act in the same iteration.
    hold({SECRET_KEY_1, SECRET_KEY_2, SECRET_KEY_3, UP});
    updateWorld();
    EXPECT_EQ(gameMode, MODE_SECRET);
    EXPECT_EQ(secretUsed, 1);
    EXPECT_EQ(played(), std::vector<int>{4});
    EXPECT_EQ(viewer.position.z, -65.0f);
    ASSERT_NE(secretScroller.file, nullptr);
    EXPECT_TRUE(secretScroller.file->isOpen());
    EXPECT_EQ(secretScroller.currentFrame, logo.first());

    // The combination is looked at before Ctrl, which stops every other key.
    gameMode = MODE_WORLD;
    hold({SECRET_KEY_1, SECRET_KEY_2, SECRET_KEY_3, CTRL});
    updateWorld();
    EXPECT_EQ(gameMode, MODE_WORLD);
    EXPECT_EQ(secretUsed, 1);
    EXPECT_EQ(played(), std::vector<int>{5});
}

TEST_F(WorldUpdate, ForwardJumpTakesNineFramesAndLands176Ahead) {
    viewer.position = Vec3(0.0f, 30.0f, -250.0f);
    hold({CTRL, UP});
    updateWorld();
    frameworkReleaseAllKeys();
    ASSERT_EQ(jumpStep, 8);
    float highest = viewer.position.y;
    for (int frame = 1; frame <= 9; ++frame) {
        SCOPED_TRACE(frame);
        advanceJump();
        if (frame < 9) {
            EXPECT_EQ(jumpStep, 8 - frame);
            // The view tilts by the entry of the step to come, from the saved orientation.
            Mat3 tilted = baseMatrix;
            tilted.pitch(-jumpTiltForward[jumpStep]);
            EXPECT_TRUE(matricesEqual(viewer.orientation, tilted));
            EXPECT_EQ(played(), std::vector<int>{});
        }
        if (viewer.position.y > highest) highest = viewer.position.y;
    }
    EXPECT_EQ(jumpStep, -1);
    EXPECT_EQ(played(), std::vector<int>{16});
    EXPECT_TRUE(matricesEqual(viewer.orientation, baseMatrix));
    EXPECT_NEAR(viewer.position.z, -250.0f + 176.0f, 0.01f);
    EXPECT_FLOAT_EQ(viewer.position.y, 30.0f);
    EXPECT_FLOAT_EQ(viewer.position.x, 0.0f);
    EXPECT_GT(highest, 75.0f);  // about 50 up at the top of the arc
}

TEST_F(WorldUpdate, SideJumpRollsTheView) {
    hold({CTRL, LEFT});
    updateWorld();
    frameworkReleaseAllKeys();
    advanceJump();
    ASSERT_EQ(jumpStep, 7);
    // The first roll is 40 degrees: the first row (−1, 0, 0) becomes (−cos 40, −sin 40, 0).
    EXPECT_FLOAT_EQ(viewer.orientation.m00, -cosTable[40]);
    EXPECT_FLOAT_EQ(viewer.orientation.m01, -sinTable[40]);
    EXPECT_EQ(viewer.orientation.m02, 0.0f);
    EXPECT_EQ(viewer.orientation.m22, 1.0f);
    while (jumpStep >= 0) advanceJump();
    EXPECT_TRUE(matricesEqual(viewer.orientation, baseMatrix));
    // The view's left is +x.
    EXPECT_GT(viewer.position.x, 170.0f);
}

TEST_F(WorldUpdate, JumpIntoABlockEndsAtOnceWhereTheViewerStands) {
    // A step that the collision response refuses ends the jump; the viewer settles where it
    // stands by the rules of an ordinary move: onto the floor below, a fall of more than 200
    // costing energy.
    struct Case {
        const char* what;
        Vec3 start;
        int frames;  // drawn frames until the jump ends
        Vec3 end;
        int health;
        std::vector<int> sounds;
    } cases[] = {
        {"the first step meets the block", Vec3(0, 30, 10), 1, Vec3(0, 30, 10), 100, {}},
        // Three steps rise over the pit; the fourth meets the block beyond it, 52 above the
        // feet, and the viewer falls from 72.95 into the pit.
        {"the fourth step meets the block in the air", Vec3(450, 30, -10), 4,
         Vec3(450, -270, 45.7898f), 80, {15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        viewer.position = c.start;
        viewer.orientation = baseMatrix;
        health = 100;
        jumpStep = -1;
        hold({CTRL, UP});
        updateWorld();
        frameworkReleaseAllKeys();
        for (int frame = 1; frame <= c.frames; ++frame) {
            ASSERT_EQ(jumpStep, 9 - frame);
            advanceJump();
        }
        EXPECT_EQ(jumpStep, -1);
        EXPECT_FLOAT_EQ(viewer.position.x, c.end.x);
        EXPECT_NEAR(viewer.position.y, c.end.y, 0.001f);
        EXPECT_NEAR(viewer.position.z, c.end.z, 0.001f);
        EXPECT_TRUE(matricesEqual(viewer.orientation, baseMatrix));
        EXPECT_EQ(health, c.health);
        EXPECT_EQ(played(), c.sounds);
    }
}

TEST_F(WorldUpdate, RefusedLastStepStillSoundsTheLanding) {
    // 15 above the eye's height over the floor; the back step leaves the world. A refused last
    // step is not settled: the viewer stays where it was.
    viewer.position = Vec3(0.0f, 45.0f, -295.0f);
    jumpStep = 0;
    jumpKind = JUMP_BACK;
    savedViewerMatrix = baseMatrix;
    advanceJump();
    EXPECT_EQ(jumpStep, -1);
    EXPECT_EQ(played(), (std::vector<int>{16, 13}));
    EXPECT_EQ(viewer.position.y, 45.0f);
    EXPECT_EQ(viewer.position.z, -295.0f);
}

TEST_F(WorldUpdate, EveryJumpTiltsOrRollsTheViewByItsOwnTable) {
    // From the base matrix, rows (−1, 0, 0), (0, −4/3, 0), (0, 0, 1): a tilt by A turns the
    // second and third rows' y and z, a roll the first and second rows' x and y. Each frame
    // shows the entry of the step to come.
    const struct {
        const char* what;
        int arrow;
        const int* angles;
        bool tilts;
    } cases[] = {
        {"forward", UP, jumpTiltForward, true},
        {"back", DOWN, jumpTiltBack, true},
        {"left", LEFT, jumpRollLeft, false},
        {"right", RIGHT, jumpRollRight, false},
    };
    viewer.world = nullptr;  // every step is taken
    for (const auto& c : cases) {
        viewer.orientation = baseMatrix;
        jumpStep = -1;
        hold({CTRL, c.arrow});
        updateWorld();
        frameworkReleaseAllKeys();
        for (int frame = 1; frame <= 8; ++frame) {
            advanceJump();
            SCOPED_TRACE(std::string(c.what) + " frame " + std::to_string(frame));
            ASSERT_EQ(jumpStep, 8 - frame);
            float cosA, sinA;
            angleLookup(c.angles[jumpStep], cosA, sinA);
            const Mat3& m = viewer.orientation;
            if (c.tilts) {
                EXPECT_FLOAT_EQ(m.m12, -aspectRatio * sinA);
                EXPECT_FLOAT_EQ(m.m21, -sinA);
                EXPECT_EQ(m.m10, 0.0f);
                EXPECT_EQ(m.m01, 0.0f);
            } else {
                EXPECT_FLOAT_EQ(m.m10, aspectRatio * sinA);
                EXPECT_FLOAT_EQ(m.m01, -sinA);
                EXPECT_EQ(m.m12, 0.0f);
                EXPECT_EQ(m.m21, 0.0f);
            }
        }
        advanceJump();
        EXPECT_EQ(jumpStep, -1);
        EXPECT_TRUE(matricesEqual(viewer.orientation, baseMatrix));
    }
}

}  // namespace
