// Vec3 and Mat3 operations. Every formula keeps its operand order and sums from zero, so that a
// result is the same bit for bit on every build (see -ffp-contract=off in the build).
#include <cmath>

#include "engine/angles.h"
#include "engine/drawing_state.h"
#include "engine/mat3.h"
#include "engine/vec3.h"
#include "game/globals.h"
#include "platform/kit/mgl.h"

Mat3 objectToViewer;
Vec3 objectInViewer;
Vec3 viewerInObject;
TexCoord clipTexCoord;

void fillAngleTables() {
    // One degree in radians, formed once and then multiplied by i; in double precision, and
    // only the result is stored as a float.
    const double degree = 3.1415926535 / 180.0;
    for (int i = 0; i < 360; ++i) {
        const double a = i * degree;
        cosTable[i] = static_cast<float>(std::cos(a));
        sinTable[i] = static_cast<float>(std::sin(a));
    }
}

void angleLookup(int a, float& c, float& s) {
    if (a > 359 || a < -359) a %= 360;
    if (a >= 0) {
        c = cosTable[a];
        s = sinTable[a];
    } else {
        c = cosTable[-a];
        s = -sinTable[-a];
    }
}

Vec3 Vec3::operator+(const Vec3& b) const { return Vec3(x + b.x, y + b.y, z + b.z); }

Vec3& Vec3::operator*=(const Mat3& t) {
    const Vec3 r(x * t.m00 + y * t.m10 + z * t.m20, x * t.m01 + y * t.m11 + z * t.m21,
                 x * t.m02 + y * t.m12 + z * t.m22);
    *this = r;
    return *this;
}

int Vec3::rotate(const Mat3& t, Vec3& out) const {
    const Vec3 r(t.m00 * x + t.m01 * y + t.m02 * z, t.m10 * x + t.m11 * y + t.m12 * z,
                 t.m20 * x + t.m21 * y + t.m22 * z);
    out = r;
    return 1;
}

int Vec3::subtract(const Vec3& b, Vec3& out) const {
    const Vec3 r(x - b.x, y - b.y, z - b.z);
    out = r;
    return 1;
}

Vec3 Mat3::operator*(const Vec3& v) const {
    return Vec3(m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
                m20 * v.x + m21 * v.y + m22 * v.z);
}

namespace {

// One element of A·B: AR0·B0C + AR1·B1C + AR2·B2C, summed from zero.
inline float dot(float a0, float a1, float a2, float b0, float b1, float b2) {
    float sum = 0.0f;
    sum += a0 * b0;
    sum += a1 * b1;
    sum += a2 * b2;
    return sum;
}

Mat3 productOf(const Mat3& a, const Mat3& b) {
    return Mat3(dot(a.m00, a.m01, a.m02, b.m00, b.m10, b.m20),
                dot(a.m00, a.m01, a.m02, b.m01, b.m11, b.m21),
                dot(a.m00, a.m01, a.m02, b.m02, b.m12, b.m22),
                dot(a.m10, a.m11, a.m12, b.m00, b.m10, b.m20),
                dot(a.m10, a.m11, a.m12, b.m01, b.m11, b.m21),
                dot(a.m10, a.m11, a.m12, b.m02, b.m12, b.m22),
                dot(a.m20, a.m21, a.m22, b.m00, b.m10, b.m20),
                dot(a.m20, a.m21, a.m22, b.m01, b.m11, b.m21),
                dot(a.m20, a.m21, a.m22, b.m02, b.m12, b.m22));
}

}  // namespace

// The product is built whole before it is stored, which also makes out = b safe.
int Mat3::product(const Mat3& b, Mat3& out) const {
    out = productOf(*this, b);
    return 1;
}

Mat3 Mat3::multiply(const Mat3& b) const { return productOf(*this, b); }

float Mat3::determinant() const {
    float d = 0.0f;
    d += m00 * m11 * m22;
    d += m01 * m12 * m20;
    d += m02 * m10 * m21;
    d -= m00 * m12 * m21;
    d -= m01 * m10 * m22;
    d -= m02 * m11 * m20;
    return d;
}

void Mat3::invert(Mat3& out) const {
    const float d = determinant();
    // The limit is the double 0.0001, so a determinant of 0.0001f (a hair below) still fails.
    if (-0.0001 < d && d < 0.0001) MGL_reportFatalError("NO INVERSE POSSIBLE!");
    Mat3 adj(m11 * m22 - m12 * m21, -(m01 * m22 - m21 * m02), m01 * m12 - m11 * m02,
             -(m10 * m22 - m20 * m12), m00 * m22 - m20 * m02, -(m00 * m12 - m10 * m02),
             m10 * m21 - m20 * m11, -(m00 * m21 - m20 * m01), m00 * m11 - m10 * m01);
    const float r = 1.0f / d;
    out = Mat3(adj.m00 * r, adj.m01 * r, adj.m02 * r, adj.m10 * r, adj.m11 * r, adj.m12 * r,
               adj.m20 * r, adj.m21 * r, adj.m22 * r);
}

Mat3& Mat3::yaw(int a) {
    float c, s;
    angleLookup(a, c, s);
    // Each row's x and z are taken before the row changes.
    auto row = [c, s](float& x, float& z) {
        const float x0 = x;
        const float z0 = z;
        x = x0 * c - z0 * s;
        z = z0 * c + x0 * s;
    };
    row(m00, m02);
    row(m10, m12);
    row(m20, m22);
    return *this;
}

Mat3& Mat3::pitch(int a) {
    float c, s;
    angleLookup(a, c, s);
    auto row = [c, s](float& y, float& z) {
        const float y0 = y;
        const float z0 = z;
        y = y0 * c + z0 * s;
        z = z0 * c - y0 * s;
    };
    row(m01, m02);
    row(m11, m12);
    row(m21, m22);
    return *this;
}

void turnOrientation(Mat3& orientation, int a, int pitch) {
    if (-0.0001 < pitch && pitch < 0.0001) {
        orientation.yaw(a);
        return;
    }
    float c, s, cp, sp;
    angleLookup(a, c, s);
    angleLookup(pitch, cp, sp);
    const float q = cp * cp + c * sp * sp;
    const float k = cp * sp * (c - 1.0f);
    const Mat3 r(c, s * sp, s * cp, -s * sp, q, k, -s * cp, k, 1.0f + c - q);
    orientation = productOf(orientation, r);
}
