// Sutherland–Hodgman clipping of a model's polygons against one frustum plane at a time, the
// crossing of an edge with a plane, and the one-sided segment clip of the robots' shot beam.
#include "engine/clipping.h"

#include "engine/drawing_state.h"
#include "engine/object3d.h"
#include "engine/polygon.h"

namespace {

// The signed distance of p from the plane: positive inside. false for an unknown plane.
bool signedDistance(const Vec3& p, int plane, float& distance) {
    switch (plane) {
        case NEAR_PLANE: distance = p.z - NEAR_DISTANCE; return true;
        case FAR_PLANE: distance = p.z - FAR_DISTANCE; return true;
        case RIGHT_PLANE: distance = p.z - p.x; return true;
        case LEFT_PLANE: distance = p.z + p.x; return true;
        case TOP_PLANE: distance = p.z + p.y; return true;
        case BOTTOM_PLANE: distance = p.z - p.y; return true;
        default: return false;
    }
}

// The fraction of the way from a to b at which the edge crosses the plane.
bool crossing(const Vec3& a, const Vec3& b, int plane, float& t) {
    float da = 0.0f;
    float db = 0.0f;
    if (!signedDistance(a, plane, da) || !signedDistance(b, plane, db)) return false;
    t = da / (da - db);
    return true;
}

inline Vec3 along(const Vec3& a, const Vec3& b, float t) {
    return Vec3(a.x - (a.x - b.x) * t, a.y - (a.y - b.y) * t, a.z - (a.z - b.z) * t);
}

}  // namespace

void clipEdge(const Vec3* a, const TexCoord* ta, const Vec3* b, const TexCoord* tb, int plane,
              Vec3* out) {
    float t = 0.0f;
    if (!crossing(*a, *b, plane, t)) return;
    *out = along(*a, *b, t);
    clipTexCoord.u = ta->u - (ta->u - tb->u) * t;
    clipTexCoord.v = ta->v - (ta->v - tb->v) * t;
}

int clipSegment(Vec3* a, Vec3* b, int plane) {
    if (plane < NEAR_PLANE || plane > BOTTOM_PLANE) return 0;
    const bool aInside = insidePlane(*a, plane);
    const bool bInside = insidePlane(*b, plane);
    if (!aInside) return 0;
    if (bInside) return 1;
    float t = 0.0f;
    crossing(*a, *b, plane, t);
    *b = along(*a, *b, t);
    return 1;
}

void Object3D::clipPolygon(Polygon* in, int* inGenerated, Polygon* out, int* outGenerated,
                           int plane) {
    if (in->vertexCount < 2) {
        out->vertexCount = 0;
        return;
    }
    // A corner's camera-space position: a clip-generated vertex or a transformed model point.
    const auto position = [&](int k) {
        const int index = in->vertexIndices[k];
        const bool generated = inGenerated != nullptr && inGenerated[k] != 0;
        return generated ? generatedVertices[index] : cameraPoints[index];
    };

    int count = 0;
    const int last = in->vertexCount - 1;
    Vec3 prev = position(last);
    TexCoord prevTex = in->texCoords[last];
    bool prevInside = insidePlane(prev, plane);
    for (int k = 0; k < in->vertexCount; ++k) {
        const Vec3 cur = position(k);
        const TexCoord curTex = in->texCoords[k];
        const bool curInside = insidePlane(cur, plane);
        // A convex polygon never comes near the work arrays' capacity; one that would pass it
        // is dropped whole (no corners), so that nothing of it is drawn.
        const int needed = count + (prevInside != curInside ? 1 : 0) + (curInside ? 1 : 0);
        if (needed > WORK_POLYGON_CAPACITY ||
            (prevInside != curInside && generatedCount >= WORK_POLYGON_CAPACITY)) {
            out->vertexCount = 0;
            out->faceId = in->faceId;
            return;
        }
        if (prevInside != curInside) {
            clipEdge(&prev, &prevTex, &cur, &curTex, plane, &generatedVertices[generatedCount]);
            out->vertexIndices[count] = generatedCount;
            out->texCoords[count] = clipTexCoord;
            outGenerated[count] = 1;
            ++count;
            ++generatedCount;
        }
        if (curInside) {
            out->vertexIndices[count] = in->vertexIndices[k];
            out->texCoords[count] = curTex;
            outGenerated[count] = inGenerated != nullptr ? inGenerated[k] : 0;
            ++count;
        }
        prev = cur;
        prevTex = curTex;
        prevInside = curInside;
    }
    out->vertexCount = count;
    out->faceId = in->faceId;
}

FrustumSide frustumSide(const Object3D& m, const Polygon& polygon) {
    if (polygon.vertexCount > WORK_POLYGON_CAPACITY) return FrustumSide::CROSSING;
    // For each plane, whether every corner is inside it and whether every corner is outside it,
    // as bit masks (bit p for plane p), gathered corner by corner.
    constexpr unsigned allPlanes = (1u << (BOTTOM_PLANE + 1)) - 1;
    unsigned everyInside = allPlanes;
    unsigned everyOutside = allPlanes;
    for (int k = 0; k < polygon.vertexCount; ++k) {
        const Vec3& p = m.cameraPoints[polygon.vertexIndices[k]];
        unsigned inside = 0;
        for (int plane = NEAR_PLANE; plane <= BOTTOM_PLANE; ++plane)
            if (insidePlane(p, plane)) inside |= 1u << plane;
        everyInside &= inside;
        everyOutside &= ~inside;
    }
    if (everyInside == allPlanes) return FrustumSide::INSIDE;
    // The first plane that some corner is outside of.
    unsigned first = 1;
    while ((everyInside & first) != 0) first <<= 1;
    return (everyOutside & first) != 0 ? FrustumSide::OUTSIDE : FrustumSide::CROSSING;
}

Polygon& clipToFrustum(Object3D& m, Polygon& polygon) {
    Polygon* a = m.workPolygonA;
    Polygon* b = m.workPolygonB;
    int* fa = m.generatedFlagsA;
    int* fb = m.generatedFlagsB;
    m.clipPolygon(&polygon, nullptr, a, fa, NEAR_PLANE);
    m.clipPolygon(a, fa, b, fb, FAR_PLANE);
    m.clipPolygon(b, fb, a, fa, RIGHT_PLANE);
    m.clipPolygon(a, fa, b, fb, LEFT_PLANE);
    m.clipPolygon(b, fb, a, fa, TOP_PLANE);
    m.clipPolygon(a, fa, b, fb, BOTTOM_PLANE);
    return *b;
}
