// The robots: steering on the tile row of world_fixture.h, and the shot beam drawn into a
// world frame from an eye at the origin looking along +z (identity view).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/angles.h"
#include "engine/light_object.h"
#include "engine/object3d.h"
#include "engine/viewer.h"
#include "game/globals.h"
#include "platform/random/game_random.h"
#include "tests/engine/world_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/common/sound_recorder.h"

namespace {

class RobotTest : public testing::Test {
protected:
    void SetUp() override {
        fillAngleTables();
        world_ = loadTileWorld();
        ASSERT_EQ(world_->loadFailed, 0);
        // The robot's model is only a gun here: a model that cannot be read is never drawn,
        // but keeps its shot origin.
        gun_ = std::make_unique<Object3D>("K2R2D", "missing.qvd", IDENTITY, Vec3(), nullptr, -1,
                                          20, Vec3(), Vec3(8, 30, 0));
        robot_.kind = KIND_ROBOT;
        robot_.visible = 1;
        robot_.model = gun_.get();
        robot_.world = world_.get();
        robot_.orientation = IDENTITY;
        health = 100;
        firstPerson = 1;
        SoundRecorder::instance().takePlayed();
    }

    static std::vector<int> played() { return SoundRecorder::instance().takePlayed(); }

    // Puts the robot so that its gun is at the camera-space point gun, facing +x, or turned by
    // 90 (row 0 (0, 0, 1): away from the eye) or by 270 (row 0 (0, 0, −1): towards it). The
    // shot origin (8, 30, 0) of its axes then lies at (0, 30, 8) or (0, 30, −8) from its foot.
    void aimFrom(const Vec3& gun, int turn = 0) {
        robot_.orientation = IDENTITY;
        robot_.orientation.yaw(turn);
        const Vec3 offset = turn == 90 ? Vec3(0, 30, 8) : turn == 270 ? Vec3(0, 30, -8) : Vec3(8, 30, 0);
        robot_.position = Vec3(gun.x - offset.x, gun.y - offset.y, gun.z - offset.z);
    }
    void drawFrame() {
        frame_.clear();
        robot_.draw(IDENTITY, Vec3());
    }

    ScopedTempDir dir_;
    std::unique_ptr<Object3D> world_;
    std::unique_ptr<Object3D> gun_;
    LightObject robot_;
    Viewer target_{IDENTITY, Vec3()};
    WorldFrame frame_;
};

struct WalkCase {
    const char* what;
    Vec3 from;
    int turns;  // quarter turns to the left before the step
    Vec3 to;
};

TEST_F(RobotTest, WalksAlongItsForwardAxisClimbingAndDropping) {
    const WalkCase cases[] = {
        {"8 along +x on level floor", Vec3(40, 0, 40), 0, Vec3(48, 0, 40)},
        {"8 along +z when turned", Vec3(40, 0, 40), 1, Vec3(40, 0, 48)},
        {"up a rise of 35", Vec3(94, 0, 40), 0, Vec3(102, 35, 40)},
        {"down a drop of 200 at once", Vec3(494, 0, 40), 0, Vec3(502, -200, 40)},
        {"down onto a floor 10 below", Vec3(794, 0, 40), 0, Vec3(802, -10, 40)},
        {"under a ceiling 60 above", Vec3(394, 0, 40), 0, Vec3(402, 0, 40)},
        {"to 12 short of the edge of its floor", Vec3(680, -201, 40), 0, Vec3(688, -201, 40)},
        // Of the look-ahead only whether it finds a polygon counts: not the ceiling 24 above.
        {"with a low ceiling two steps ahead", Vec3(286, 35.01f, 40), 0, Vec3(294, 35.01f, 40)},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.what);
        robot_.orientation = IDENTITY;
        for (int i = 0; i < c.turns; ++i) robot_.orientation.yaw(90);
        robot_.position = c.from;
        EXPECT_EQ(robot_.steer(8.0f, target_), 1);
        EXPECT_NEAR(robot_.position.x, c.to.x, 1e-4);
        EXPECT_EQ(robot_.position.y, c.to.y);
        EXPECT_NEAR(robot_.position.z, c.to.z, 1e-4);
    }
}

struct TurnCase {
    const char* what;
    int turns;     // quarter turns to the left before: 0 faces +x, 1 faces +z
    Vec3 target;   // the viewer's position
    Vec3 facing;   // row 0 afterwards
};

TEST_F(RobotTest, TurnsByTheQuadrantRuleWhereItsWayEnds) {
    // On tile 6 near its +x and +z edges: tile 7 beyond has no floor, nor has the row past z 100.
    const Vec3 stand(690, -201, 90);
    const TurnCase cases[] = {
        {"facing +x, target 10 away in +z: 90", 0, Vec3(690, 30, 100), Vec3(0, 0, 1)},
        {"facing +x, target 10 away in -z: 270", 0, Vec3(690, 30, 80), Vec3(0, 0, -1)},
        {"facing +z, target 10 away in +x: 90", 1, Vec3(700, 30, 90), Vec3(-1, 0, 0)},
        {"facing +x, target straight above: no turn", 0, Vec3(690, 30, 90), Vec3(1, 0, 0)},
        {"facing +z, target 10 ahead: no turn", 1, Vec3(690, 30, 100), Vec3(0, 0, 1)},
        // 100 units away at 89.9 degrees: the angle is truncated, to 89.
        {"facing +x, target at 89.9 degrees: 89", 0, Vec3(690.174533f, 30, 189.999848f),
         Vec3(0.0174524f, 0, 0.9998477f)},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.what);
        robot_.orientation = IDENTITY;
        for (int i = 0; i < c.turns; ++i) robot_.orientation.yaw(90);
        robot_.position = stand;
        target_.position = c.target;
        EXPECT_EQ(robot_.steer(8.0f, target_), 1);
        EXPECT_EQ(robot_.position.x, stand.x);
        EXPECT_EQ(robot_.position.y, stand.y);
        EXPECT_EQ(robot_.position.z, stand.z);
        EXPECT_NEAR(robot_.orientation.m00, c.facing.x, 1e-3);
        EXPECT_NEAR(robot_.orientation.m01, c.facing.y, 1e-3);
        EXPECT_NEAR(robot_.orientation.m02, c.facing.z, 1e-3);
    }
}

TEST_F(RobotTest, ARiseOver35ACeilingBelow60OrNoFloorTwoStepsAheadStopsIt) {
    struct Case {
        const char* what;
        Vec3 from;  // facing −x
    };
    const Case cases[] = {
        {"a rise of 35.01 from tile 3 onto tile 2", Vec3(306, 0, 40)},
        {"a ceiling 59 above the floor of tile 3", Vec3(406, 0, 40)},
        {"no floor 16 ahead, from tile 8 towards tile 7", Vec3(814, -10, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        robot_.orientation = IDENTITY;
        robot_.orientation.yaw(180);
        robot_.position = c.from;
        target_.position = Vec3(c.from.x, 30, c.from.z + 10);
        robot_.steer(8.0f, target_);
        EXPECT_EQ(robot_.position.x, c.from.x);
        EXPECT_EQ(robot_.position.y, c.from.y);
        // Facing −x with the target in +z, the quadrant rule turns it by 270: towards +z.
        EXPECT_NEAR(robot_.orientation.m00, 0.0f, 1e-3);
        EXPECT_NEAR(robot_.orientation.m02, 1.0f, 1e-3);
    }
}

TEST_F(RobotTest, WithoutAWorldItStandsWithAWorldWithoutGridItTurns) {
    target_.position = Vec3(40, 30, 50);
    robot_.position = Vec3(40, 0, 40);
    robot_.world = nullptr;
    robot_.steer(8.0f, target_);
    EXPECT_EQ(robot_.position.x, 40.0f);
    EXPECT_EQ(robot_.orientation.m00, 1.0f);

    Object3D failed("NOWHERE", "missing.qvd", IDENTITY, Vec3(), nullptr, 0, 50, Vec3(), Vec3());
    robot_.world = &failed;
    robot_.steer(8.0f, target_);
    EXPECT_EQ(robot_.position.x, 40.0f);
    EXPECT_NEAR(robot_.orientation.m02, 1.0f, 1e-3);
}

// Seeds the generator so that its next roll (rand() % 100) is the given value. Once the
// headless back end has been used in this process (any test that plays a sound) it has fixed
// the seed and gameSrand ignores its argument, so the seed is fixed here too.
void seedRolling(int roll) {
    for (unsigned seed = 1; seed < 100000; ++seed) {
        gameFixSeed(seed);
        if (gameRand() % 100 == roll) {
            gameFixSeed(seed);
            return;
        }
    }
    ADD_FAILURE() << "no seed rolls " << roll;
}

TEST_F(RobotTest, AnIdleRobotFiresWhenItsRollIsBelowItsChance) {
    aimFrom(Vec3(-100, 0, 300));  // a beam across the screen along row 240
    robot_.fireChance = 30;
    for (int roll : {29, 30}) {
        SCOPED_TRACE(roll);
        robot_.fireCooldown = 0;
        seedRolling(roll);
        drawFrame();
        const bool fired = roll < 30;
        EXPECT_EQ(frame_.count(11) > 0, fired);
        EXPECT_EQ(robot_.fireCooldown, fired ? 19 : -1);
    }
}

TEST_F(RobotTest, TheBeamIsDrawnInColourElevenOnlyInTheFirstPersonView) {
    aimFrom(Vec3(-100, 0, 300));
    robot_.fireChance = 100;
    drawFrame();
    int first = 0, last = 0;
    // From the gun at column 213 to the right edge of the screen, three pixels wide.
    EXPECT_EQ(frame_.count(11, &first, &last), (640 - 213) * 3);
    EXPECT_EQ(first, 240);
    EXPECT_EQ(last, 242);
    EXPECT_EQ(frame_.pixel(213, 240), 11);
    EXPECT_EQ(frame_.pixel(212, 240), 0);
    EXPECT_EQ(health, 100);  // it passes 300 from the eye
    EXPECT_TRUE(played().empty());

    firstPerson = 0;
    robot_.fireCooldown = 0;
    drawFrame();
    EXPECT_EQ(frame_.count(11), 0);
    EXPECT_EQ(robot_.fireCooldown, -1);  // counted down all the same

    // Only robots fire, whatever their chance; the others count down as well.
    firstPerson = 1;
    robot_.kind = KIND_HEALTH_BIG;
    robot_.fireCooldown = 0;
    drawFrame();
    EXPECT_EQ(frame_.count(11), 0);
    EXPECT_EQ(robot_.fireCooldown, -1);
}

TEST_F(RobotTest, ABeamLastsTwentyFramesAndAnOutOfViewBeamKeepsItsFrames) {
    aimFrom(Vec3(-100, 0, 300));
    robot_.fireChance = 100;
    drawFrame();
    robot_.fireChance = 0;  // from now on a roll never fires
    int shown = frame_.count(11) > 0 ? 1 : 0;
    for (int i = 0; i < 30; ++i) {
        drawFrame();
        if (frame_.count(11) > 0) ++shown;
    }
    EXPECT_EQ(shown, 20);

    // Behind the eye: nothing drawn, and the frames of the beam stay.
    robot_.fireChance = 100;
    robot_.fireCooldown = 0;
    aimFrom(Vec3(-100, 0, -50));
    drawFrame();
    drawFrame();
    EXPECT_EQ(robot_.fireCooldown, 20);
    EXPECT_EQ(frame_.count(11), 0);
}

struct HitCase {
    int before;
    int after;
    int sound;
};

TEST_F(RobotTest, AHitCostsFiveAndEndsTheBeam) {
    // A beam along +x at depth 10 that passes 10 units in front of the eye.
    aimFrom(Vec3(-5, 0, 10));
    robot_.fireChance = 100;
    const HitCase cases[] = {{100, 95, 14}, {25, 20, 14}, {24, 19, 8}, {22, 17, 8}, {5, 0, 14}, {3, -2, 14}};
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.before);
        health = c.before;
        robot_.fireCooldown = 0;
        drawFrame();
        EXPECT_GT(frame_.count(11), 0);
        EXPECT_EQ(health, c.after);
        EXPECT_EQ(played(), std::vector<int>{c.sound});
        EXPECT_EQ(robot_.fireCooldown, -2);
    }
}

// Beams in the identity view, along a screen row. A hit needs the beam's line within √250
// (about 15.8) of the eye and the unhidden part of the beam, as a fraction of the traced walk, to
// reach the point of closest approach with ten per cent slack, before or behind its start.
struct BeamCase {
    const char* what;
    Vec3 gun;        // camera space
    int turn;        // of the robot: 0 fires along +x, 90 along +z, 270 along −z
    int hiddenFrom;  // a surface at depth 2 hides the beam's row from this column on; −1: none
    bool hit;
    int row, firstColumn, lastColumn;  // the beam's pixels in that row
};

TEST_F(RobotTest, AHitNeedsTheLineNearTheEyeAndTheBeamToReachItsNearestPoint) {
    const BeamCase cases[] = {
        {"a line 15 from the eye hits", Vec3(-5, 0, 15), 0, -1, true, 240, 213, 639},
        {"a line 16 from the eye misses", Vec3(-5, 0, 16), 0, -1, false, 240, 220, 639},
        {"a line exactly sqrt(250) from the eye misses", Vec3(-5, 5, 15), 0, -1, false, 320, 213, 639},
        // From column 160 at depth 10, cut by the right edge at column 640: the nearest point
        // (column 320) lies at 1/3 of the beam, a walk of 481 pixels.
        {"hidden just before the nearest point: hits", Vec3(-5, 0, 10), 0, 315, true, 240, 160, 317},
        {"hidden just within the slack: hits", Vec3(-5, 0, 10), 0, 307, true, 240, 160, 309},
        {"hidden just beyond the slack: misses", Vec3(-5, 0, 10), 0, 305, false, 240, 160, 307},
        // Towards the eye, 20 ahead: the left edge cuts the beam at depth 1 (1 to the left) or at
        // depth 3 (3 to the left), before the nearest point at depth 0: at 20/19 of the beam,
        // within the slack, or at 20/17, beyond it.
        {"towards the eye, 1 to its left: hits", Vec3(-1, 0, 20), 270, -1, true, 240, 0, 306},
        {"towards the eye, 3 to its left: misses", Vec3(-3, 0, 20), 270, -1, false, 240, 0, 274},
        // Away from the eye: the whole beam to the far plane, from column 53 to 316.
        {"away from the eye, 50 to its left", Vec3(-50, 0, 60), 90, -1, false, 240, 53, 319},
        // 3000 ahead and cut at 5000: the nearest point lies 1.5 beam lengths behind the start.
        {"away from the eye, far ahead: misses", Vec3(12, 0, 3000), 90, -1, false, 240, 319, 323},
    };
    robot_.fireChance = 100;
    for (const BeamCase& c : cases) {
        SCOPED_TRACE(c.what);
        aimFrom(c.gun, c.turn);
        health = 100;
        robot_.fireCooldown = 0;
        frame_.clear();
        if (c.hiddenFrom >= 0)
            std::fill(zBuffer + c.row * 640 + c.hiddenFrom, zBuffer + (c.row + 1) * 640, 0.5f);
        robot_.draw(IDENTITY, Vec3());
        std::vector<int> columns;
        for (int x = 0; x < 640; ++x)
            if (frame_.pixel(x, c.row) == 11) columns.push_back(x);
        ASSERT_FALSE(columns.empty());
        EXPECT_EQ(columns.front(), c.firstColumn);
        EXPECT_EQ(columns.back(), c.lastColumn);
        EXPECT_EQ(columns.size(), static_cast<std::size_t>(c.lastColumn - c.firstColumn + 1));
        EXPECT_EQ(health, c.hit ? 95 : 100);
        EXPECT_EQ(played(), c.hit ? std::vector<int>{14} : std::vector<int>{});
        EXPECT_EQ(robot_.fireCooldown, c.hit ? -2 : 19);
    }
}

TEST_F(RobotTest, ABeamAtTheEyeEndsAtTheEdgeOfTheView) {
    // Fired at the eye from 20 ahead, passing 1 or 3 beside it: each edge of the view cuts the
    // beam at depth 1 or 3, at 19/20 or 17/20 of the way to the nearest point, within the ten
    // per cent slack or beyond it.
    const Vec3 sides[] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    robot_.fireChance = 100;
    for (const Vec3& side : sides) {
        for (float offset : {1.0f, 3.0f}) {
            SCOPED_TRACE(testing::Message() << "side " << side.x << "," << side.y << ", offset " << offset);
            aimFrom(Vec3(side.x * offset, side.y * offset, 20), 270);
            health = 100;
            robot_.fireCooldown = 0;
            drawFrame();
            EXPECT_EQ(health, offset == 1.0f ? 95 : 100);
            EXPECT_EQ(played(), offset == 1.0f ? std::vector<int>{14} : std::vector<int>{});
        }
    }
}

TEST_F(RobotTest, ABeamHiddenAtItsFirstPixelIsNotDrawnAndCannotHit) {
    aimFrom(Vec3(-5, 0, 10));
    robot_.fireChance = 100;
    frame_.clear();
    std::fill(zBuffer, zBuffer + 640 * 480, 1.0f);  // a surface at depth 1 everywhere
    robot_.draw(IDENTITY, Vec3());
    EXPECT_EQ(frame_.count(11), 0);
    EXPECT_EQ(health, 100);
    EXPECT_EQ(robot_.fireCooldown, 19);
}

TEST(TraceDepth, WalksToOnePastTheEndOrToTheFirstHiddenPixel) {
    WorldFrame frame;
    int x = 0, y = 0;
    EXPECT_EQ(LightObject::traceDepth(Vec3(10, 10, 0.5f), Vec3(15, 10, 0.5f), x, y), 1.0f);
    EXPECT_EQ(x, 16);
    EXPECT_EQ(y, 10);

    zBuffer[10 * 640 + 13] = 0.5f;  // as near as the beam: hides it
    EXPECT_EQ(LightObject::traceDepth(Vec3(10, 10, 0.5f), Vec3(15, 10, 0.5f), x, y), 0.5f);
    EXPECT_EQ(x, 13);

    // Straight down: the end stays in the start's column.
    LightObject::traceDepth(Vec3(100, 10, 0.5f), Vec3(100, 200, 0.5f), x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 201);
}

TEST(TraceDepth, FollowsTheLineStepByStep) {
    // Shallow to the lower right: (10, 10) (11, 11) (12, 11) (13, 12) (14, 12) (15, 13) ...
    // (20, 15), one past it (21, 16). Steep to the upper left: (20, 30) (19, 29) (19, 28)
    // (18, 27) (18, 26) (17, 25) ... (15, 20), one past it (14, 19).
    struct Case {
        const char* what;
        Vec3 start, end;
        int hiddenX, hiddenY;  // one hidden pixel
        int endX, endY;        // where the walk stops
        float fraction;
    };
    const Case cases[] = {
        {"shallow, hidden on the path", {10, 10, 0.5f}, {20, 15, 0.5f}, 14, 12, 14, 12, 4.0f / 11},
        {"shallow, hidden beside it", {10, 10, 0.5f}, {20, 15, 0.5f}, 14, 13, 21, 16, 1.0f},
        {"steep, hidden on the path", {20, 30, 0.5f}, {15, 20, 0.5f}, 18, 26, 18, 26, 4.0f / 11},
        {"steep, hidden beside it", {20, 30, 0.5f}, {15, 20, 0.5f}, 17, 26, 14, 19, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldFrame frame;
        zBuffer[c.hiddenY * 640 + c.hiddenX] = 0.5f;
        int x = 0, y = 0;
        EXPECT_FLOAT_EQ(LightObject::traceDepth(c.start, c.end, x, y), c.fraction);
        EXPECT_EQ(x, c.endX);
        EXPECT_EQ(y, c.endY);
    }
}

TEST(TraceDepth, PixelsOutsideTheFrameHideNothing) {
    WorldFrame frame;
    std::fill(zBuffer, zBuffer + 640 * 480, 0.0f);
    int x = 0, y = 0;
    // The clipped end of a beam may project onto column 640 and row 480.
    EXPECT_NEAR(LightObject::traceDepth(Vec3(630, 470, 0.25f), Vec3(640, 480, 0.5f), x, y), 1.0f,
                1e-6);
    EXPECT_EQ(x, 641);
    EXPECT_EQ(y, 481);
}

TEST(ClosestApproach, ParameterAndSquaredDistanceOfTheLine) {
    float d2 = 0;
    EXPECT_FLOAT_EQ(LightObject::closestApproach(Vec3(-5, 0, 10), Vec3(10, 0, 10), d2), 1.0f / 3);
    EXPECT_FLOAT_EQ(d2, 100.0f);
    // Not clamped: the nearest point may lie beyond either end.
    EXPECT_FLOAT_EQ(LightObject::closestApproach(Vec3(10, 0, 10), Vec3(20, 0, 10), d2), -1.0f);
    EXPECT_FLOAT_EQ(d2, 100.0f);
    EXPECT_FLOAT_EQ(LightObject::closestApproach(Vec3(0, 0, 10), Vec3(0, 0, 20), d2), -1.0f);
    EXPECT_FLOAT_EQ(d2, 0.0f);
}

}  // namespace
