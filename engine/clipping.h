// Clipping against the six planes of the view frustum, in camera space (x right, y down,
// z away from the viewer). A point exactly on a plane is outside it.
//
//   plane  inside when   signed distance   on the screen
//   0      z > 0.01      z − 0.01          near plane
//   1      z < 5000      z − 5000          far plane
//   2      x < z         z − x             right edge, column 640
//   3      −x < z        z + x             left edge, column 0
//   4      −y < z        z + y             top edge, row 0
//   5      y < z         z − y             bottom edge, row 480
//
// Polygons are clipped by Object3D::clipPolygon (the model's work polygons); these two work on
// single edges and read nothing of a model.
#pragma once

#include "engine/tex_coord.h"
#include "engine/vec3.h"

struct Object3D;
struct Polygon;

constexpr int NEAR_PLANE = 0;
constexpr int FAR_PLANE = 1;
constexpr int RIGHT_PLANE = 2;
constexpr int LEFT_PLANE = 3;
constexpr int TOP_PLANE = 4;
constexpr int BOTTOM_PLANE = 5;
constexpr float NEAR_DISTANCE = 0.01f;
constexpr float FAR_DISTANCE = 5000.0f;

// Whether p is inside the plane; false for a plane number outside 0 to 5. Inline, since the
// clipping asks it for every corner of every drawn polygon at each of the six planes.
inline bool insidePlane(const Vec3& p, int plane) {
    switch (plane) {
        case NEAR_PLANE: return p.z > NEAR_DISTANCE;
        case FAR_PLANE: return p.z < FAR_DISTANCE;
        case RIGHT_PLANE: return p.x < p.z;
        case LEFT_PLANE: return -p.x < p.z;
        case TOP_PLANE: return -p.y < p.z;
        case BOTTOM_PLANE: return p.y < p.z;
        default: return false;
    }
}

// The crossing of the edge a→b with the plane into out (which may be neither a nor b), and its
// texture coordinate, interpolated by the same fraction, into clipTexCoord's u and v (w is
// never written). A plane number outside 0 to 5 changes nothing.
void clipEdge(const Vec3* a, const TexCoord* ta, const Vec3* b, const TexCoord* tb, int plane,
              Vec3* out);

// Clips the end b of the segment a→b against the plane. 1 keeps the segment (b moved onto the
// plane when it was outside), 0 drops it: also when a is outside, however much of the segment
// lies inside, and for a plane number outside 0 to 5.
int clipSegment(Vec3* a, Vec3* b, int plane);

// Where a model polygon lies against the frustum, by its corners in the model's cameraPoints:
// INSIDE when every corner is inside every plane, so that the six clip stages would pass it on
// unchanged; OUTSIDE when, at the first plane that any corner is outside, every corner is, so
// that the stages up to that plane pass it unchanged and that stage leaves no corners; CROSSING
// otherwise, when only the clip stages can tell. A polygon of more corners than a work polygon
// holds is CROSSING (the clip stages drop it).
enum class FrustumSide { INSIDE, OUTSIDE, CROSSING };
FrustumSide frustumSide(const Object3D& m, const Polygon& polygon);

// The six clip stages, near, far, right, left, top and bottom, the model's work polygons taking
// turns: from polygon into workPolygonB, whose generated corners generatedFlagsB marks. Returns
// workPolygonB. The model's count of generated corners goes on from where it stands.
Polygon& clipToFrustum(Object3D& m, Polygon& polygon);
