// The game's constants and shared state as they stand before main.
#include <gtest/gtest.h>

#include <vector>

#include "game/globals.h"

namespace {

// Flattens a matrix row by row, so that one comparison covers all nine elements and a failure
// prints them. The comparison is exact, without a tolerance.
std::vector<float> elements(const Mat3& m) {
    return {m.m00, m.m01, m.m02, m.m10, m.m11, m.m12, m.m20, m.m21, m.m22};
}
std::vector<float> elements(const Vec3& v) { return {v.x, v.y, v.z}; }

const std::vector<float> ZERO_MATRIX(9, 0.0f);
const std::vector<float> ZERO_VECTOR(3, 0.0f);

// Taking the array by reference keeps its length in the type, so a table of any length but nine
// does not compile.
bool allZero(const int (&table)[9]) {
    for (int value : table) {
        if (value != 0) return false;
    }
    return true;
}

}  // namespace

// These checks hold only while nothing in the same process has written to the globals before this
// test runs.
TEST(Globals, ValuesBeforeMain) {
    EXPECT_EQ(screenWidth, 640);
    EXPECT_EQ(screenHeight, 480);
    EXPECT_EQ(screenCentreX, 320.0);
    EXPECT_EQ(screenCentreY, 240.0);
    EXPECT_EQ(aspectRatio, 1.3333334f);
    // The middle element is the aspect ratio, 640 / 480, with its sign turned.
    EXPECT_EQ(elements(baseMatrix),
              (std::vector<float>{-1.0f, 0.0f, 0.0f, 0.0f, -1.3333334f, 0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(elements(placementOrientation),
              (std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(jumpRadius, 124.45079f);
    EXPECT_EQ(elements(startPosition), (std::vector<float>{120.0f, 10.0f, -120.0f}));
    EXPECT_EQ(elements(unitZ), (std::vector<float>{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(elements(zeroVector), ZERO_VECTOR);
    // Filled by the scene set-up and the frame drawing, zero until then.
    EXPECT_EQ(elements(inverseBaseMatrix), ZERO_MATRIX);
    EXPECT_EQ(elements(savedViewerMatrix), ZERO_MATRIX);
    EXPECT_EQ(elements(objectViewMatrix), ZERO_MATRIX);
    EXPECT_EQ(elements(objectViewPosition), ZERO_VECTOR);
    // The arrays become plain pointers in this list and lose their length, so the loop has to give
    // the nine entries itself.
    for (const Vec3* path : {jumpPathForward, jumpPathBack, jumpPathLeft, jumpPathRight}) {
        for (int i = 0; i < 9; ++i) EXPECT_EQ(elements(path[i]), ZERO_VECTOR) << i;
    }
    EXPECT_TRUE(allZero(jumpTiltForward));
    EXPECT_TRUE(allZero(jumpTiltBack));
    EXPECT_TRUE(allZero(jumpRollLeft));
    EXPECT_TRUE(allZero(jumpRollRight));
    // The cosine of 0 is 1, so a zero here shows that the table has not been filled yet.
    EXPECT_EQ(cosTable[0], 0.0f);
    EXPECT_EQ(sinTable[90], 0.0f);

    EXPECT_EQ(gameMode, MODE_INTRO);
    EXPECT_EQ(jumpStep, -1);
    EXPECT_EQ(jumpKind, JUMP_FORWARD);
    // Question records number their right answers from 0 to 3, so -1 matches none of them, while 0
    // would.
    EXPECT_EQ(chosenAnswer, -1);
    EXPECT_EQ(currentSubject, 0);
    EXPECT_EQ(currentQuestion, nullptr);
    EXPECT_EQ(selectedTerminal, nullptr);
    EXPECT_EQ(selectedDoor, nullptr);
    EXPECT_EQ(health, 0);
    EXPECT_EQ(firstPerson, 0);
    EXPECT_EQ(viewpoint, nullptr);
    EXPECT_EQ(secretUsed, 0);
    EXPECT_EQ(cityObject, nullptr);
    EXPECT_EQ(backgroundBitmap, nullptr);
    EXPECT_EQ(gameFont, nullptr);
    EXPECT_EQ(drawContextRef, nullptr);
    EXPECT_EQ(frameBuffer, nullptr);
    EXPECT_EQ(pixelCount, 0);
    EXPECT_EQ(frameWordCount, 0);
    // Unlike the frame buffer, the depth buffer already exists before main. ASSERT guards the two
    // reads below, which sample the first and last of its 307200 entries for a full screen.
    ASSERT_NE(zBuffer, nullptr);
    EXPECT_EQ(zBuffer[0], 0.0f);
    EXPECT_EQ(zBuffer[640 * 480 - 1], 0.0f);
}
