// Vectors, matrices, whole-degree rotations, determinants and inverses.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/angles.h"
#include "engine/mat3.h"
#include "engine/vec3.h"
#include "game/globals.h"
#include "tests/support/fatal_error.h"

namespace {

// Default tolerance, absolute rather than relative, so it suits matrices with elements around 1.
constexpr float kEps = 1e-6f;

const Mat3 kIdentity(1, 0, 0, 0, 1, 0, 0, 0, 1);

// Compares element by element and reports each mismatch without ending the test. The index counts
// row by row, so element 5 is m12. An eps of 0 demands equal values.
void expectNear(const Mat3& a, const Mat3& b, float eps = kEps) {
    const float av[9] = {a.m00, a.m01, a.m02, a.m10, a.m11, a.m12, a.m20, a.m21, a.m22};
    const float bv[9] = {b.m00, b.m01, b.m02, b.m10, b.m11, b.m12, b.m20, b.m21, b.m22};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(av[i], bv[i], eps) << "element " << i;
}

// Compares with == and no tolerance: 0.0 and -0.0 count as equal, and a NaN element makes the
// result false.
bool sameBits(const Mat3& a, const Mat3& b) {
    return a.m00 == b.m00 && a.m01 == b.m01 && a.m02 == b.m02 && a.m10 == b.m10 &&
           a.m11 == b.m11 && a.m12 == b.m12 && a.m20 == b.m20 && a.m21 == b.m21 &&
           a.m22 == b.m22;
}

class VectorMath : public testing::Test {
protected:
    // The tests read cosTable and sinTable directly and rotate by whole degrees, so the tables
    // must be filled before each body runs.
    void SetUp() override { fillAngleTables(); }
};

TEST_F(VectorMath, AngleTablesAndLookup) {
    EXPECT_EQ(cosTable[0], 1.0f);
    EXPECT_EQ(sinTable[0], 0.0f);
    EXPECT_NE(cosTable[90], 0.0f);  // π is 3.1415926535, not exact
    EXPECT_NEAR(cosTable[90], 0.0f, 1e-9f);
    EXPECT_FLOAT_EQ(cosTable[45], 0.70710677f);
    float c, s;
    // Cosine is even and sine is odd, so a negative angle reads the entry of its absolute value
    // and only the sine changes sign.
    angleLookup(-15, c, s);
    EXPECT_EQ(c, cosTable[15]);
    EXPECT_EQ(s, -sinTable[15]);
    // Beyond ±359 the angle is first reduced modulo 360.
    angleLookup(360, c, s);
    EXPECT_EQ(c, cosTable[0]);
    EXPECT_EQ(s, sinTable[0]);
    // -370 reduces to -10, keeping its sign, so the sine is the negated entry 10.
    angleLookup(-370, c, s);
    EXPECT_EQ(c, cosTable[10]);
    EXPECT_EQ(s, -sinTable[10]);
}

TEST_F(VectorMath, RotationsOfTheIdentity) {
    struct Case {
        const char* name;
        bool isYaw;
        int angle;
        Mat3 expected;
    };
    const float c15 = cosTable[15], s15 = sinTable[15];
    const Case cases[] = {
        {"yaw 90", true, 90, Mat3(0, 0, 1, 0, 1, 0, -1, 0, 0)},
        {"yaw -90", true, -90, Mat3(0, 0, -1, 0, 1, 0, 1, 0, 0)},
        {"pitch 15", false, 15, Mat3(1, 0, 0, 0, c15, -s15, 0, s15, c15)},
        {"pitch -15", false, -15, Mat3(1, 0, 0, 0, c15, s15, 0, -s15, c15)},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        Mat3 m = kIdentity;
        if (tc.isYaw)
            m.yaw(tc.angle);
        else
            m.pitch(tc.angle);
        // A tolerance is needed even for the quarter turns, because the table's cosine of 90 is
        // not exactly 0.
        expectNear(m, tc.expected);
    }
}

TEST_F(VectorMath, RotationAndItsOppositeGiveTheMatrixBack) {
    // Deliberately not a rotation matrix, so the test shows that the two steps cancel for
    // arbitrary contents.
    const Mat3 start(0.3f, -1.2f, 2.0f, 4.0f, 0.5f, -0.7f, 1.1f, 2.2f, -3.3f);
    for (int a : {1, 15, 90, 179, 359, -45}) {
        SCOPED_TRACE(a);
        Mat3 m = start;
        m.yaw(a).yaw(-a);
        expectNear(m, start, 1e-5f);
        m = start;
        m.pitch(a).pitch(-a);
        expectNear(m, start, 1e-5f);
    }
}

TEST_F(VectorMath, TurnKeepsTheTilt) {
    Mat3 turned = baseMatrix;
    Mat3 yawed = baseMatrix;
    // The third argument is the tilt the matrix already has, not a further pitch to add.
    turnOrientation(turned, 37, 0);
    yawed.yaw(37);
    EXPECT_TRUE(sameBits(turned, yawed)) << "pitch 0 must be exactly a yaw";

    // A view tilted down (negative pitch) turns about the same vertical axis as one tilted up.
    for (int pitch : {30, -30}) {
        SCOPED_TRACE(pitch);
        Mat3 tilted = baseMatrix;
        tilted.pitch(pitch);
        Mat3 viaTurn = tilted;
        turnOrientation(viaTurn, 25, pitch);
        Mat3 viaSteps = tilted;
        // The long way round: take the tilt off, yaw the level view, then put the tilt back.
        viaSteps.pitch(-pitch).yaw(25).pitch(pitch);
        expectNear(viaTurn, viaSteps, 1e-5f);

        // Turning back with the same pitch must restore the tilted view.
        turnOrientation(viaTurn, -25, pitch);
        expectNear(viaTurn, tilted, 1e-5f);
    }
}

TEST_F(VectorMath, ProductsAndVectors) {
    const Mat3 a(1, 2, 3, 4, 5, 6, 7, 8, 10);
    const Mat3 b(-2, 0, 1, 3, 1, 0, 0, 4, -1);
    // First element: row (1, 2, 3) of a times column (-2, 3, 0) of b gives -2 + 6 + 0 = 4. Such
    // small integers are exact in float, hence the tolerance of 0 below.
    const Mat3 expected(4, 14, -2, 7, 29, -2, 10, 48, -3);
    Mat3 out;
    a.product(b, out);
    expectNear(out, expected, 0);
    Mat3 inPlace = a;
    // The output is also the left operand, so no element may be overwritten while it is still
    // needed.
    inPlace.product(b, inPlace);
    EXPECT_TRUE(sameBits(inPlace, out));
    EXPECT_TRUE(sameBits(a.multiply(b), out));

    const Vec3 v(1, -2, 3);
    // rotate is the matrix times the column vector, in place or not.
    Vec3 r;
    v.rotate(a, r);
    // Row (1, 2, 3) times (1, -2, 3): 1 - 4 + 9 = 6.
    EXPECT_EQ(r.x, 6.0f);
    EXPECT_EQ(r.y, 12.0f);
    EXPECT_EQ(r.z, 21.0f);
    Vec3 w = v;
    w.rotate(a, w);
    EXPECT_EQ(w.x, r.x);
    // A·v, the column form, like rotate. Its z happens to equal the row form's (21), so x and y
    // tell the two apart.
    Vec3 col = a * v;
    EXPECT_EQ(col.x, 6.0f);
    EXPECT_EQ(col.y, 12.0f);
    EXPECT_EQ(col.z, 21.0f);
    // *= is the row vector times the matrix.
    Vec3 row = v;
    row *= a;
    // Here v meets the first column of a, (1, 4, 7), giving 14 where the column form gives 6.
    EXPECT_EQ(row.x, 1 - 8 + 21);
    EXPECT_EQ(row.y, 2 - 10 + 24);
    EXPECT_EQ(row.z, 3 - 12 + 30);

    Vec3 d;
    v.subtract(Vec3(1, 1, 1), d);
    EXPECT_EQ(d.y, -3.0f);
    Vec3 b2(4, 4, 4);
    // The result overwrites the subtrahend: x is 1 - 4 = -3.
    v.subtract(b2, b2);
    EXPECT_EQ(b2.x, -3.0f);
    const Vec3 sum = v + v;
    EXPECT_EQ(sum.z, 6.0f);
}

TEST_F(VectorMath, DeterminantsAndInverses) {
    EXPECT_FLOAT_EQ(Mat3(-1, 0, 0, 0, -4.0f / 3.0f, 0, 0, 0, 1).determinant(), 4.0f / 3.0f);
    // Two equal rows make the determinant exactly 0.
    EXPECT_EQ(Mat3(1, 2, 3, 1, 2, 3, 0, 1, 5).determinant(), 0.0f);

    // Powers of two have exact reciprocals, so the inverse can be compared without tolerance.
    const Mat3 diag(2, 0, 0, 0, 4, 0, 0, 0, 8);
    Mat3 inv;
    diag.invert(inv);
    expectNear(inv, Mat3(0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 0.125f), 0);
    Mat3 self = diag;
    self.invert(self);
    EXPECT_TRUE(sameBits(self, inv));

    // Its determinant is -24 + 40 - 15 = 1, well clear of the limit at which invert gives up.
    const Mat3 general(1, 2, 3, 0, 1, 4, 5, 6, 0);
    Mat3 ginv;
    general.invert(ginv);
    expectNear(general.multiply(ginv), kIdentity, 1e-5f);
}

TEST_F(VectorMath, NearlySingularMatricesStopTheGame) {
    struct Case {
        float determinant;
        bool fatal;
    };
    // The limit is the double 0.0001: the float 0.0001f lies just inside it, the next float
    // above it just outside.
    const float justOutside = std::nextafter(0.0001f, 1.0f);
    const Case cases[] = {{0.0f, true},          {0.00005f, true},       {-0.00005f, true},
                          {0.0001f, true},       {-0.0001f, true},       {justOutside, false},
                          {-justOutside, false}, {0.0002f, false},       {-0.0002f, false}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.determinant);
        // The determinant of this diagonal matrix is its first element, so each case's value
        // reaches the limit check unrounded.
        const Mat3 m(tc.determinant, 0, 0, 0, 1, 0, 0, 0, 1);
        Mat3 out;
        // An empty message means that invert returned normally.
        const std::string message = fatalMessageOf([&] { m.invert(out); });
        EXPECT_EQ(message, tc.fatal ? "NO INVERSE POSSIBLE!" : "");
    }
}

}  // namespace
