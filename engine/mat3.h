// Mat3: a 3 × 3 single-precision matrix stored row by row (mRC: row R, column C).
// Rotations by whole degrees multiply from the right and take their sines and cosines from
// the angle tables, which the scene set-up fills before anything rotates.
#pragma once

#include "engine/vec3.h"

struct Mat3 {
    float m00 = 0.0f, m01 = 0.0f, m02 = 0.0f;
    float m10 = 0.0f, m11 = 0.0f, m12 = 0.0f;
    float m20 = 0.0f, m21 = 0.0f, m22 = 0.0f;

    constexpr Mat3() = default;
    constexpr Mat3(float a00, float a01, float a02, float a10, float a11, float a12, float a20,
                   float a21, float a22)
        : m00(a00), m01(a01), m02(a02), m10(a10), m11(a11), m12(a12), m20(a20), m21(a21),
          m22(a22) {}

    // A·v, the matrix times the column vector.
    Vec3 operator*(const Vec3& v) const;
    // out = A·B. out may be this matrix but must not be b. Always returns 1.
    int product(const Mat3& b, Mat3& out) const;
    // A·B as a new matrix; any operands.
    Mat3 multiply(const Mat3& b) const;
    // Sarrus' rule, summed from zero in a fixed order.
    float determinant() const;
    // out = A⁻¹; out may be this matrix. A determinant within ±0.0001 stops the program with
    // "NO INVERSE POSSIBLE!".
    void invert(Mat3& out) const;
    // A becomes A·Y(a): a positive angle turns a view to the right.
    Mat3& yaw(int a);
    // A becomes A·P(a): a positive angle raises a view.
    Mat3& pitch(int a);
};

// The viewer's turn about the vertical axis of its un-tilted view: A becomes
// A·P(−pitch)·Y(a)·P(pitch), so the tilt is kept. With pitch 0 it is exactly yaw(a).
void turnOrientation(Mat3& orientation, int a, int pitch);
