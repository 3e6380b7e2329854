// Geometry of the model builder: double-precision points and convex polygons in model space.
// The builder works in doubles and writes rounded decimals; the game reads them as floats.
#pragma once

#include <cmath>
#include <vector>

namespace modelbuild {

struct V3 {
    double x = 0, y = 0, z = 0;
};

inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(V3 a) { return std::sqrt(dot(a, a)); }
inline V3 normalised(V3 a) { return a * (1.0 / length(a)); }

// One convex polygon of a model: its corners in order and the surface (face) it belongs to.
struct Poly {
    std::vector<V3> pts;
    int face = -1;
};

// Newell's normal of a polygon, not normalised; zero for a degenerate one.
inline V3 newellNormal(const std::vector<V3>& pts) {
    V3 n;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        V3 a = pts[i], b = pts[(i + 1) % pts.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

}  // namespace modelbuild
