// The linear map from model points to texture coordinates, and the load-time passes that apply
// it to the polygon corners.
#include "engine/texture_mapping.h"

void Face::setTextureMapping(Vec3* c) {
    Vec3& p0 = c[0];
    Vec3& p1 = c[1];
    Vec3& p2 = c[2];
    Vec3& t0 = c[3];
    Vec3& t1 = c[4];
    Vec3& t2 = c[5];
    t0.z = 0.0f;
    t1.z = 0.0f;
    t2.z = 0.0f;

    originOffset = Vec3(-p0.x, -p0.y, -p0.z);
    originTexCoord = TexCoord(t0.x, t0.y, t0.z);

    Vec3 d1, d2, dt1, dt2;
    p1.subtract(p0, d1);
    p2.subtract(p0, d2);
    t1.subtract(t0, dt1);
    t2.subtract(t0, dt2);

    // A has the columns d1, d2 and the normal, so A⁻¹ gives a point's offset from P0 in those
    // three directions; B turns the first two into texture offsets and keeps the third.
    Mat3 a(d1.x, d2.x, normal.x, d1.y, d2.y, normal.y, d1.z, d2.z, normal.z);
    const Mat3 b(dt1.x, dt2.x, 0.0f, dt1.y, dt2.y, 0.0f, 0.0f, 0.0f, 1.0f);
    a.invert(a);
    textureMatrix = b.multiply(a);
}

namespace {

float snapTiny(float value) {
    return (-TEXCOORD_EPSILON < value && value < TEXCOORD_EPSILON) ? 0.0f : value;
}

}  // namespace

void Polygon::computeTextureCoordinates(const Vec3* points, const Face* faces, float& minU,
                                        float& minV) {
    if (faceId < 0) return;
    const Face& f = faces[faceId];
    if (!isTexturedFilling(f.fillingType)) return;

    float mu = 0.0f;
    float mv = 0.0f;
    const Mat3& m = f.textureMatrix;
    for (int k = 0; k < vertexCount; ++k) {
        const Vec3 q = points[vertexIndices[k]] + f.originOffset;
        const float u = snapTiny(m.m00 * q.x + m.m01 * q.y + m.m02 * q.z + f.originTexCoord.u);
        const float v = snapTiny(m.m10 * q.x + m.m11 * q.y + m.m12 * q.z + f.originTexCoord.v);
        texCoords[k] = TexCoord(u, v, 1.0f);
        if (u < mu) mu = u;
        if (v < mv) mv = v;
    }
    if (mu < minU) minU = mu;
    if (mv < minV) minV = mv;
}

void Polygon::shiftTextureCoordinates(int du, int dv) {
    for (int k = 0; k < vertexCount; ++k) {
        texCoords[k].u -= static_cast<float>(du);
        texCoords[k].v -= static_cast<float>(dv);
    }
}

void Polygon::scaleTextureCoordinates() {
    for (int k = 0; k < vertexCount; ++k) {
        texCoords[k].u *= TEXELS_PER_UNIT;
        texCoords[k].v *= TEXELS_PER_UNIT;
    }
}

void mapTextureCoordinates(Polygon* polygons, int polygonCount, const Vec3* points,
                           const Face* faces) {
    float minU = 0.0f;
    float minV = 0.0f;
    for (int i = 0; i < polygonCount; ++i)
        polygons[i].computeTextureCoordinates(points, faces, minU, minV);
    if (minU < -TEXCOORD_EPSILON || minV < -TEXCOORD_EPSILON) {
        // trunc toward zero, then one more: every coordinate grows by at least one width.
        const int du = static_cast<int>(minU) - 1;
        const int dv = static_cast<int>(minV) - 1;
        for (int i = 0; i < polygonCount; ++i) polygons[i].shiftTextureCoordinates(du, dv);
    }
    for (int i = 0; i < polygonCount; ++i) polygons[i].scaleTextureCoordinates();
}
