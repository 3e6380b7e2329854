// A model as the builder describes it: surfaces (faces) with their colour or texture mapping, and
// the convex polygons that make them up. The BSP compiler turns it into the file's records.
#pragma once

#include <string>
#include <vector>

#include "tools/modelbuild/geometry.h"

namespace modelbuild {

// One surface: a plane's normal and how it is filled. Textured faces map the texture linearly:
// the texel (0, 0) lies at anchor, one texture width runs uScale along uAxis, one height vScale
// along vAxis.
struct FaceDef {
    V3 normal;
    bool textured = false;
    int colour = 7;
    std::string texture;
    V3 anchor;
    V3 uAxis, vAxis;
    double uScale = 128, vScale = 128;
    bool priority = false;  // the BSP compiler takes these as splitters first (an enclosing sky)
};

struct Model {
    std::string name;   // for messages only
    int cellSize = 40;  // the collision grid's cell edge the game uses for this model
    std::vector<FaceDef> faces;
    std::vector<Poly> polys;

    int addFace(const FaceDef& f) {
        faces.push_back(f);
        return static_cast<int>(faces.size()) - 1;
    }
    void addPolygon(std::vector<V3> pts, int face) { polys.push_back({std::move(pts), face}); }

    // A flat-coloured convex polygon facing to the side of outward (its corners are put in
    // counter-clockwise order seen from that side).
    void flat(std::vector<V3> pts, int colour, V3 outward);
    // A flat-coloured box from lo to hi, its six sides facing out.
    void box(V3 lo, V3 hi, int colour);
    // A flat-coloured prism over a convex outline in x and z (y of the outline ignored), from y0 to y1.
    void prism(const std::vector<V3>& outline, double y0, double y1, int colour);
    // A textured convex polygon with the given unit normal. The texture tiles at its scale from the
    // world's origin, or, with fit, is stretched once over the polygon's bounding rectangle.
    void textured(std::vector<V3> pts, V3 normal, const std::string& texture, double scale,
                  bool fit = false, bool priority = false);
};

}  // namespace modelbuild
