// Vec3: three single-precision floats, a point, offset, direction or normal. y is the height.
#pragma once

struct Mat3;

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    // v + b, component by component.
    Vec3 operator+(const Vec3& b) const;
    // v becomes v·T (row vector times matrix): how model points reach camera space.
    Vec3& operator*=(const Mat3& t);
    // out = T·v (matrix times column vector); out may be this vector. Always returns 1.
    int rotate(const Mat3& t, Vec3& out) const;
    // out = v − b; out may be this vector or b. Always returns 1.
    int subtract(const Vec3& b, Vec3& out) const;
};
