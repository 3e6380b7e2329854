/*
 * Turns simple shapes into the faces and polygons of a Model. Boxes become prisms and prisms
 * become flat polygons; flat and textured each put the corners in order for the wanted side, then
 * append one face and one polygon that refers to it by index.
 */
#include "tools/modelbuild/model.h"

#include <algorithm>
#include <cmath>

namespace modelbuild {

void Model::flat(std::vector<V3> pts, int colour, V3 outward) {
    V3 n = newellNormal(pts);
    if (dot(n, outward) < 0) {
        std::reverse(pts.begin(), pts.end());
        n = n * -1.0;
    }
    FaceDef f;
    f.normal = normalised(n);
    f.colour = colour;
    addPolygon(std::move(pts), addFace(f));
}

// The corners may be swapped in x or z, since prism finds each side's direction from the centre,
// but lo.y must be below hi.y because the caps have fixed directions.
void Model::box(V3 lo, V3 hi, int colour) {
    std::vector<V3> outline = {{lo.x, 0, lo.z}, {hi.x, 0, lo.z}, {hi.x, 0, hi.z}, {lo.x, 0, hi.z}};
    prism(outline, lo.y, hi.y, colour);
}

void Model::prism(const std::vector<V3>& outline, double y0, double y1, int colour) {
    std::vector<V3> top, bottom;
    V3 centre;
    for (const V3& p : outline) {
        top.push_back({p.x, y1, p.z});
        bottom.push_back({p.x, y0, p.z});
        // The mean of the corners lies inside a convex outline, so mid - centre points out of each
        // side. From x = -5 to -1 the centre is -3, and the side at -1 gets +2.
        centre = centre + V3{p.x, 0, p.z} * (1.0 / outline.size());
    }
    flat(top, colour, {0, 1, 0});
    flat(bottom, colour, {0, -1, 0});
    for (std::size_t i = 0; i < outline.size(); ++i) {
        V3 a = outline[i], b = outline[(i + 1) % outline.size()];
        V3 mid{(a.x + b.x) / 2, 0, (a.z + b.z) / 2};
        flat({{a.x, y0, a.z}, {b.x, y0, b.z}, {b.x, y1, b.z}, {a.x, y1, a.z}}, colour, mid - centre);
    }
}

void Model::textured(std::vector<V3> pts, V3 normal, const std::string& texture,
                     double scale, bool fit, bool priority) {
    if (dot(newellNormal(pts), normal) < 0) std::reverse(pts.begin(), pts.end());
    FaceDef f;
    f.normal = normal;
    f.textured = true;
    f.texture = texture;
    f.priority = priority;
    const V3 up{0, 1, 0};
    // A horizontal surface has no usable cross product with up, so its u axis comes from x
    // instead.
    if (std::fabs(normal.y) > 0.7) {
        // Floors and ceilings: u along +x, v along -z seen from above (+z from below).
        V3 u{1, 0, 0};
        u = normalised(u - normal * dot(normal, u));
        f.uAxis = u;
        f.vAxis = normalised(cross(normal, u));
    } else {
        // Walls: u to the right of a viewer facing the wall, v down.
        f.uAxis = normalised(cross(normal * -1.0, up));
        V3 v{0, -1, 0};
        f.vAxis = normalised(v - normal * dot(normal, v));
    }
    f.uScale = f.vScale = scale;
    // The measured extents replace the scale passed in: a polygon 60 wide and 100 high gets uScale
    // 60 and vScale 100.
    if (fit) {
        double umin = 1e30, umax = -1e30, vmin = 1e30, vmax = -1e30;
        for (const V3& p : pts) {
            umin = std::min(umin, dot(p, f.uAxis));
            umax = std::max(umax, dot(p, f.uAxis));
            vmin = std::min(vmin, dot(p, f.vAxis));
            vmax = std::max(vmax, dot(p, f.vAxis));
        }
        f.anchor = f.uAxis * umin + f.vAxis * vmin;
        f.uScale = umax - umin;
        f.vScale = vmax - vmin;
    }
    addPolygon(std::move(pts), addFace(f));
}

}  // namespace modelbuild
