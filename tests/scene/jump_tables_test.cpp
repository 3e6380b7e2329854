// The tables the scene set-up builds before anything moves: angles, the inverse view matrix
// and the jumps' paths, tilts and rolls.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/angles.h"
#include "game/globals.h"
#include "game/scene_setup.h"

namespace {

class SetUpTables : public ::testing::Test {
protected:
    void SetUp() override {
        fillAngleTables();
        invertBaseMatrix();
        buildJumpTables();
    }
};

TEST_F(SetUpTables, AngleTablesAndInverseBaseMatrix) {
    EXPECT_EQ(cosTable[0], 1.0f);
    EXPECT_EQ(sinTable[90], 1.0f);
    // Not exactly 0: the float of the cosine of an inexact quarter turn.
    EXPECT_EQ(cosTable[90], static_cast<float>(std::cos(90 * (3.1415926535 / 180))));
    EXPECT_NE(cosTable[90], 0.0f);
    EXPECT_EQ(cosTable[60], 0.5f);
    EXPECT_EQ(sinTable[30], 0.5f);
    EXPECT_EQ(sinTable[270], -1.0f);
    // Every entry: the degree's share of the half turn formed first, then times i, in double,
    // stored as float.
    const double degree = 3.1415926535 / 180;
    for (int i = 0; i < 360; ++i) {
        const double a = i * degree;
        EXPECT_EQ(cosTable[i], static_cast<float>(std::cos(a))) << i;
        EXPECT_EQ(sinTable[i], static_cast<float>(std::sin(a))) << i;
    }

    const Mat3& m = inverseBaseMatrix;
    EXPECT_FLOAT_EQ(m.m00, -1.0f);
    EXPECT_FLOAT_EQ(m.m11, -0.75f);
    EXPECT_FLOAT_EQ(m.m22, 1.0f);
    for (float offDiagonal : {m.m01, m.m02, m.m10, m.m12, m.m20, m.m21}) {
        EXPECT_EQ(offDiagonal, 0.0f);
    }
}

TEST_F(SetUpTables, ForwardJumpPathAndAngles) {
    struct Row {
        float y, z;
        int tiltForward, tiltBack, rollLeft, rollRight;
    } rows[9] = {
        {13.9441f, 16.6180f, 20, -20, 320, 40},  {10.8466f, 18.7869f, 15, -15, 280, 80},
        {7.4195f, 20.3849f, 10, -10, 240, 120},  {3.7670f, 21.3636f, 5, -5, 200, 160},
        {0.0f, 21.6932f, 0, 0, 160, 200},        {-3.7670f, 21.3636f, 355, 5, 120, 240},
        {-7.4195f, 20.3849f, 350, 10, 80, 280},  {-10.8466f, 18.7869f, 345, 15, 40, 320},
        {-13.9441f, 16.6180f, 340, 20, 0, 0},
    };
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(jumpPathForward[i].x, 0.0f);
        EXPECT_NEAR(jumpPathForward[i].y, rows[i].y, 0.0001);
        EXPECT_NEAR(jumpPathForward[i].z, rows[i].z, 0.0001);
        EXPECT_EQ(jumpTiltForward[i], rows[i].tiltForward);
        EXPECT_EQ(jumpTiltBack[i], rows[i].tiltBack);
        EXPECT_EQ(jumpRollLeft[i], rows[i].rollLeft);
        EXPECT_EQ(jumpRollRight[i], rows[i].rollRight);
    }
}

TEST_F(SetUpTables, JumpsCover176AndComeDownWhereTheyRose) {
    float forwardY = 0.0f, forwardZ = 0.0f, rightX = 0.0f;
    for (int i = 0; i < 9; ++i) {
        forwardY += jumpPathForward[i].y;
        forwardZ += jumpPathForward[i].z;
        rightX += jumpPathRight[i].x;
    }
    EXPECT_NEAR(forwardZ, 176.0f, 0.001f);
    EXPECT_NEAR(forwardY, 0.0f, 0.0001f);
    EXPECT_NEAR(rightX, 176.0f, 0.001f);
}

TEST_F(SetUpTables, BackAndSideJumpsMirrorTheForwardOne) {
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const Vec3& f = jumpPathForward[i];
        const Vec3& mirrored = jumpPathForward[8 - i];
        EXPECT_EQ(jumpPathBack[i].x, -mirrored.x);
        EXPECT_EQ(jumpPathBack[i].y, -mirrored.y);
        EXPECT_EQ(jumpPathBack[i].z, -mirrored.z);
        EXPECT_EQ(jumpPathRight[i].x, f.z);
        EXPECT_EQ(jumpPathRight[i].y, f.y);
        EXPECT_EQ(jumpPathRight[i].z, 0.0f);
        EXPECT_EQ(jumpPathLeft[i].x, -jumpPathRight[8 - i].x);
        EXPECT_EQ(jumpPathLeft[i].y, -jumpPathRight[8 - i].y);
        EXPECT_EQ(jumpPathLeft[i].z, 0.0f);
    }
    // The back and left jumps rise first, as the forward one does from its last entry.
    EXPECT_LT(jumpPathBack[8].y, 0.0f);
    EXPECT_LT(jumpPathLeft[8].y, 0.0f);
}

}  // namespace
