// A model point into camera space for the object being drawn: p · objectToViewer +
// objectInViewer, the product a row vector times the matrix, summed left to right.
#pragma once

#include "engine/drawing_state.h"
#include "engine/mat3.h"
#include "engine/vec3.h"

inline Vec3 toCameraSpace(const Vec3& p) {
    const Mat3& m = objectToViewer;
    const Vec3& t = objectInViewer;
    return Vec3(p.x * m.m00 + p.y * m.m10 + p.z * m.m20 + t.x,
                p.x * m.m01 + p.y * m.m11 + p.z * m.m21 + t.y,
                p.x * m.m02 + p.y * m.m12 + p.z * m.m22 + t.z);
}
