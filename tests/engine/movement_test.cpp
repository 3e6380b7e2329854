// The viewer's moves and the world's collision response on the tile row of world_fixture.h.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/angles.h"
#include "engine/object3d.h"
#include "engine/viewer.h"
#include "game/globals.h"
#include "tests/engine/world_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/common/sound_recorder.h"

namespace {

class MovementTest : public testing::Test {
protected:
    void SetUp() override {
        fillAngleTables();
        world_ = loadTileWorld();
        ASSERT_EQ(world_->loadFailed, 0);
        SoundRecorder::instance().takePlayed();
        health = 100;
    }

    // The eye above tile k, 30 above height 0.
    static Vec3 eyeOver(int k) { return Vec3(tileX(k), 30.0f, TILE_Z); }
    static std::vector<int> played() { return SoundRecorder::instance().takePlayed(); }

    ScopedTempDir dir_;
    std::unique_ptr<Object3D> world_;
};

struct MoveCase {
    const char* what;
    int tile;  // proposed eye over this tile, 30 above height 0 (−1: outside the grid)
    int healthBefore;
    int result;
    float eyeY;  // the eye's height afterwards (30: unmoved when refused)
    int healthAfter;
    std::vector<int> sounds;
};

TEST_F(MovementTest, TryMoveClimbsRefusesAndFalls) {
    const MoveCase cases[] = {
        {"a rise of 35 is climbed", 1, 100, 1, 65, 100, {}},
        {"a rise of 35.01 is refused", 2, 100, 0, 30, 100, {13}},
        {"a ceiling 59 above the foot refuses", 3, 100, 0, 30, 100, {13}},
        {"a ceiling 60 above the foot allows", 4, 100, 1, 30, 100, {}},
        {"no floor refuses", 7, 100, 0, 30, 100, {13}},
        {"only a ceiling refuses", 10, 100, 0, 30, 100, {13}},
        {"outside the grid refuses", -1, 100, 0, 30, 100, {13}},
        {"a floor 10 below is stepped down to", 8, 100, 1, 20, 100, {}},
        {"a drop of 200 is free", 5, 100, 1, -170, 100, {}},
        {"a drop of 201 costs 20", 6, 100, 1, -171, 80, {15}},
        {"a drop of 201 that leaves 10 warns", 6, 30, 1, -171, 10, {8}},
        {"a drop of 201 that leaves 19 warns", 6, 39, 1, -171, 19, {8}},
        {"a drop of 201 that leaves 20 does not warn", 6, 40, 1, -171, 20, {15}},
        {"a drop of 201 that leaves 0", 6, 20, 1, -171, 0, {15}},
        {"a drop of 201 that goes below 0", 6, 10, 1, -171, -10, {15}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        health = c.healthBefore;
        const Vec3 start = eyeOver(0);
        Vec3 out = start;
        const Vec3 p = c.tile >= 0 ? eyeOver(c.tile) : Vec3(-60.0f, 30.0f, TILE_Z);
        EXPECT_EQ(world_->tryMove(out, p), c.result);
        const float expectedX = c.result ? p.x : start.x;
        EXPECT_EQ(out.x, expectedX);
        EXPECT_EQ(out.y, c.eyeY);
        EXPECT_EQ(out.z, TILE_Z);
        EXPECT_EQ(health, c.healthAfter);
        EXPECT_EQ(played(), c.sounds);
    }
}

TEST_F(MovementTest, TryMoveMayWriteIntoItsOwnProposal) {
    Vec3 p = eyeOver(8);
    EXPECT_EQ(world_->tryMove(p, p), 1);
    EXPECT_EQ(p.y, 20.0f);
    EXPECT_EQ(p.x, tileX(8));
}

struct SettleCase {
    const char* what;
    int tile;
    int result;
    float eyeX;  // afterwards
    float eyeY;
    std::vector<int> sounds;
};

TEST_F(MovementTest, SettleStepFliesLandsOrStops) {
    const SettleCase cases[] = {
        {"in the air above a floor 10 below", 8, 1, tileX(8), 30, {}},
        {"in the air above a drop of 201, without damage", 6, 1, tileX(6), 30, {}},
        {"landed on a floor 10 above", 9, 0, tileX(9), 40, {}},
        {"landed on a floor at the probe point", 11, 0, tileX(11), 30, {}},
        {"a floor 35 above stops the jump silently", 1, 0, tileX(0), 30, {}},
        {"no floor refuses", 7, 0, tileX(0), 30, {13}},
        {"a low ceiling refuses", 3, 0, tileX(0), 30, {13}},
    };
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(c.what);
        Vec3 out = eyeOver(0);
        EXPECT_EQ(world_->settleStep(out, eyeOver(c.tile)), c.result);
        EXPECT_EQ(out.x, c.eyeX);
        EXPECT_EQ(out.y, c.eyeY);
        EXPECT_EQ(health, 100);
        EXPECT_EQ(played(), c.sounds);
    }
}

TEST_F(MovementTest, StrafeIgnoresThePitch) {
    // Over tile 4 the ceiling is exactly the head room above the probe point: a proposal that
    // rose by any amount would be refused.
    for (int turn : {0, 30}) {
        for (int tilt : {0, 30, -45}) {
            for (float d : {8.0f, -8.0f}) {
                SCOPED_TRACE(testing::Message() << "turn " << turn << ", tilt " << tilt << ", d " << d);
                Viewer v(baseMatrix, eyeOver(4));
                v.orientation.pitch(tilt);
                v.pitch = tilt;
                v.turn(turn);
                v.world = world_.get();
                EXPECT_EQ(v.strafe(d), 1);
                // The first column of baseMatrix is (−1, 0, 0), turned: (−cos, 0, −sin). Positive
                // d goes towards −x (and −z), and the height stays.
                EXPECT_NEAR(v.position.x, tileX(4) - d * cosTable[turn], 1e-4);
                EXPECT_EQ(v.position.y, 30.0f);
                EXPECT_NEAR(v.position.z, TILE_Z - d * sinTable[turn], 1e-4);
                EXPECT_TRUE(played().empty());
            }
        }
    }
}

TEST_F(MovementTest, MoveForwardGoesLevelWhateverThePitch) {
    for (int turn : {0, 30}) {
        for (int tilt : {0, 30, -90}) {
            SCOPED_TRACE(testing::Message() << "turn " << turn << ", tilt " << tilt);
            Viewer v(baseMatrix, eyeOver(0));
            v.orientation.pitch(tilt);
            v.pitch = tilt;
            v.turn(turn);
            v.world = world_.get();
            EXPECT_EQ(v.moveForward(8.0f), 1);
            // The third column of baseMatrix turned: (−sin, 0, cos).
            EXPECT_NEAR(v.position.x, tileX(0) - 8.0f * sinTable[turn], 1e-4);
            EXPECT_NEAR(v.position.y, 30.0f, 1e-4);
            EXPECT_NEAR(v.position.z, TILE_Z + 8.0f * cosTable[turn], 1e-4);
        }
    }
    // The game's orientations are symmetric once the tilt is taken out; this one is not, and
    // its third column (sin, 0, cos) differs from its third row.
    Mat3 turned = IDENTITY;
    turned.yaw(30);
    Viewer v(turned, eyeOver(0));
    v.world = world_.get();
    EXPECT_EQ(v.moveForward(8.0f), 1);
    EXPECT_NEAR(v.position.x, tileX(0) + 4.0f, 1e-4);
    EXPECT_NEAR(v.position.z, TILE_Z + 8.0f * cosTable[30], 1e-4);
}

TEST_F(MovementTest, TurnWithAPitchKeepsTheTilt) {
    Viewer v(baseMatrix, eyeOver(0));
    v.orientation.pitch(30);
    v.pitch = 30;
    v.turn(15);
    Mat3 expected = baseMatrix;
    expected.yaw(15);
    expected.pitch(30);
    const float* got = &v.orientation.m00;
    const float* want = &expected.m00;
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << i;
    EXPECT_EQ(v.pitch, 30);
    EXPECT_EQ(v.position.x, tileX(0));
}

TEST_F(MovementTest, StepEndsAJumpWithTryMoveAndGoesOnWithSettleStep) {
    // (−600, 0, 0) in the viewer's axes is +600 along x in the world for baseMatrix: from tile 0
    // to tile 6, a drop of 201.
    const Vec3 jump(-600.0f, 0.0f, 0.0f);
    Viewer last(baseMatrix, eyeOver(0));
    last.world = world_.get();
    EXPECT_EQ(last.step(jump, 0), 1);
    EXPECT_EQ(last.position.y, -171.0f);
    EXPECT_EQ(health, 80);
    EXPECT_EQ(played(), std::vector<int>{15});

    Viewer going(baseMatrix, eyeOver(0));
    going.world = world_.get();
    EXPECT_EQ(going.step(jump, 3), 1);
    EXPECT_EQ(going.position.x, tileX(6));
    EXPECT_EQ(going.position.y, 30.0f);
    EXPECT_EQ(health, 80);
    EXPECT_TRUE(played().empty());
}

TEST_F(MovementTest, AStepGoesInTheViewersAxesWithoutTheTilt) {
    // 50 ahead from z 5 on tile 0, landing on its floor. Looking up by 30 the step stays level.
    // An orientation that is not symmetric (the game's are, once the tilt is taken out) shows
    // the matrix times the column vector: the step goes along its third column (sin, 0, cos).
    Mat3 turned = IDENTITY;
    turned.yaw(30);
    struct Case {
        const char* what;
        Mat3 orientation;
        int tilt;
        Vec3 landing;
    };
    const Case cases[] = {
        {"tilted", baseMatrix, 30, Vec3(tileX(0), 30, 55)},
        {"turned", turned, 0, Vec3(tileX(0) + 25, 30, 5 + 50 * cosTable[30])},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Viewer v(c.orientation, Vec3(tileX(0), 30, 5));
        v.orientation.pitch(c.tilt);
        v.pitch = c.tilt;
        v.world = world_.get();
        EXPECT_EQ(v.step(Vec3(0, 0, 50), 3), 0);
        EXPECT_NEAR(v.position.x, c.landing.x, 1e-4);
        EXPECT_EQ(v.position.y, c.landing.y);
        EXPECT_NEAR(v.position.z, c.landing.z, 1e-4);
    }
}

TEST_F(MovementTest, AViewerWithoutAWorldNeverMoves) {
    Viewer v(baseMatrix, eyeOver(0));
    EXPECT_EQ(v.strafe(8.0f), 1);
    EXPECT_EQ(v.moveForward(35.0f), 1);
    EXPECT_EQ(v.step(Vec3(0, 0, 20), 0), 1);
    EXPECT_EQ(v.step(Vec3(0, 0, 20), 4), 1);
    EXPECT_EQ(v.position.x, tileX(0));
    EXPECT_EQ(v.position.y, 30.0f);
    EXPECT_EQ(v.position.z, TILE_Z);
    EXPECT_TRUE(played().empty());
}

TEST_F(MovementTest, AWorldThatFailedToLoadRefusesEveryMove) {
    Object3D failed("NOWHERE", "missing.qvd", IDENTITY, Vec3(), nullptr, 0, 50, Vec3(), Vec3());
    ASSERT_EQ(failed.loadFailed, 1);
    Vec3 out = eyeOver(0);
    EXPECT_EQ(failed.tryMove(out, eyeOver(1)), 0);
    EXPECT_EQ(played(), std::vector<int>{13});
    EXPECT_EQ(failed.settleStep(out, eyeOver(1)), 0);
    EXPECT_EQ(played(), std::vector<int>{13});
    EXPECT_EQ(out.x, tileX(0));
}

}  // namespace
