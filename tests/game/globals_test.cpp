// The game's constants and shared state as they stand before main.
#include <gtest/gtest.h>

#include "game/globals.h"

TEST(Globals, ValuesBeforeMain) {
    EXPECT_EQ(screenWidth, 640);
    EXPECT_EQ(screenHeight, 480);
    EXPECT_EQ(screenCentreX, 320.0);
    EXPECT_EQ(screenCentreY, 240.0);
    EXPECT_EQ(aspectRatio, 1.3333334f);
    EXPECT_EQ(baseMatrix.m00, -1.0f);
    EXPECT_EQ(baseMatrix.m11, -1.3333334f);
    EXPECT_EQ(baseMatrix.m22, 1.0f);
    EXPECT_EQ(baseMatrix.m01, 0.0f);
    EXPECT_EQ(baseMatrix.m10, 0.0f);
    EXPECT_EQ(jumpRadius, 124.45079f);
    EXPECT_EQ(startPosition.x, 120.0f);
    EXPECT_EQ(startPosition.y, 10.0f);
    EXPECT_EQ(startPosition.z, -120.0f);
    EXPECT_EQ(unitZ.z, 1.0f);
    EXPECT_EQ(placementOrientation.m00, 1.0f);
    EXPECT_EQ(placementOrientation.m11, 1.0f);
    EXPECT_EQ(inverseBaseMatrix.m00, 0.0f);
    EXPECT_EQ(gameMode, MODE_INTRO);
    EXPECT_EQ(jumpStep, -1);
    EXPECT_EQ(chosenAnswer, -1);
    EXPECT_EQ(health, 0);
    EXPECT_EQ(firstPerson, 0);
    EXPECT_EQ(currentQuestion, nullptr);
    EXPECT_EQ(drawContextRef, nullptr);
    EXPECT_NE(zBuffer, nullptr);
}
