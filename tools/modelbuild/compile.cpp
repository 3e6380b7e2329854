/*
 * Builds the BSP tree of a model and tests the result against the game's limits. BspBuilder picks
 * a splitter polygon, sorts the rest to the sides of its plane and recurses, giving each polygon
 * or cut piece a node of its own. compile then welds the corners into shared points, closes
 * T-junctions, cuts polygons with too many corners and adds the boxes, in that order. Throughout,
 * nodes, polygons and chainKind are parallel arrays, so whatever appends to one must append to the
 * others. checkRules runs on the finished model and ends the program at the first broken rule.
 */
#include "tools/modelbuild/compile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

namespace modelbuild {
namespace {

// Corners this close to a plane count as lying on it, so that rounding in earlier cuts doesn't
// make a polygon that merely touches the plane look split by it.
constexpr double kPlaneEpsilon = 0.01;
constexpr int kMaxCorners = 40;  // the file allows 50; fewer keep a polygon line short

// The two numbers only give the message a place or a count; they print as 0 when the caller has
// none.
[[noreturn]] void fail(const Model& m, const char* what, double a = 0, double b = 0) {
    std::fprintf(stderr, "modelbuild: %s: %s (%g, %g)\n", m.name.c_str(), what, a, b);
    std::exit(1);
}

// The points with dot(n, p) = d. The distance is positive on the side n points to, and a true
// length only while n is of unit length.
struct Plane {
    V3 n;
    double d;
    double distance(V3 p) const { return dot(n, p) - d; }
};

// Puts a point that should lie on an axis-aligned plane exactly onto it.
V3 snapToPlane(const Plane& pl, V3 p) {
    // A normal of -1 works too: for n.x = -1 and d = -5 the plane is x = 5, and d * n.x gives 5.
    // Slanted planes leave the point as it is.
    if (std::fabs(std::fabs(pl.n.x) - 1) < 1e-9) p.x = pl.d * pl.n.x;
    if (std::fabs(std::fabs(pl.n.y) - 1) < 1e-9) p.y = pl.d * pl.n.y;
    if (std::fabs(std::fabs(pl.n.z) - 1) < 1e-9) p.z = pl.d * pl.n.z;
    return p;
}

// The length of Newell's normal is twice the polygon's area, hence the half.
double area(const std::vector<V3>& pts) { return length(newellNormal(pts)) / 2; }

enum class Side { Front, Back, Coplanar, Straddle };

// Only corners beyond the epsilon choose a side: distances of 0, -0.005 and 3 give Front, and a
// polygon with all corners within 0.01 is Coplanar.
Side classify(const Plane& pl, const Poly& p) {
    bool front = false, back = false;
    for (const V3& v : p.pts) {
        double d = pl.distance(v);
        if (d > kPlaneEpsilon) front = true;
        if (d < -kPlaneEpsilon) back = true;
    }
    if (front && back) return Side::Straddle;
    if (front) return Side::Front;
    if (back) return Side::Back;
    return Side::Coplanar;
}

// Walks the edges once and hands each corner to its side, keeping the corner order in both halves.
// front and back must come in empty, as corners are only appended.
void split(const Plane& pl, const Poly& p, Poly& front, Poly& back) {
    front.face = back.face = p.face;
    std::size_t n = p.pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        V3 a = p.pts[i], b = p.pts[(i + 1) % n];
        double da = pl.distance(a), db = pl.distance(b);
        // A corner within the epsilon goes to both halves, since the cut runs through it; that is
        // why the test below adds a new point only when both ends are clear of the plane.
        if (da >= -kPlaneEpsilon) front.pts.push_back(a);
        if (da <= kPlaneEpsilon) back.pts.push_back(a);
        if ((da > kPlaneEpsilon && db < -kPlaneEpsilon) || (da < -kPlaneEpsilon && db > kPlaneEpsilon)) {
            // With da = 3 and db = -1 the cut lies 3 / 4 of the way from a to b. The ends are over
            // 0.02 apart in distance here, so the divisor can't come near zero.
            V3 c = snapToPlane(pl, a + (b - a) * (da / (da - db)));
            front.pts.push_back(c);
            back.pts.push_back(c);
        }
    }
}

class BspBuilder {
public:
    explicit BspBuilder(const Model& m) : model_(m) {}

    // Returns the index of the subtree's head node. The set must not be empty. The splitter stays
    // out of both child sets, so each is at least one polygon smaller than this set and the
    // recursion ends.
    int build(std::vector<Poly> set) {
        std::size_t pick = chooseSplitter(set);
        Poly splitter = set[pick];
        Plane pl{model_.faces[splitter.face].normal, 0};
        pl.d = dot(pl.n, splitter.pts[0]);

        std::vector<Poly> front, back, same, opposite;
        for (std::size_t i = 0; i < set.size(); ++i) {
            if (i == pick) continue;
            const Poly& p = set[i];
            switch (classify(pl, p)) {
            case Side::Front: front.push_back(p); break;
            case Side::Back: back.push_back(p); break;
            case Side::Coplanar:
                (dot(model_.faces[p.face].normal, pl.n) > 0 ? same : opposite).push_back(p);
                break;
            case Side::Straddle: {
                Poly f, b;
                split(pl, p, f, b);
                // Pieces with fewer than three corners or next to no area are dropped, as they
                // would cost a node and make poor splitters.
                if (f.pts.size() >= 3 && area(f.pts) > 1e-3) front.push_back(f);
                if (b.pts.size() >= 3 && area(b.pts) > 1e-3) back.push_back(b);
                break;
            }
            }
        }

        // The head is added before its children, which makes the first call's head node 0, the
        // root.
        int head = addNode(splitter, pl, 0);
        int last = head;
        // Coplanar polygons facing the same way hang off the head through frontList, those facing
        // the other way through backList. Both kinds record the splitter's plane, so the normal in
        // a back chain's node is opposed to that of its own face.
        for (const Poly& p : same) {
            int k = addNode(p, pl, 0);
            out_.nodes[last].frontList = k;
            last = k;
        }
        last = -1;
        for (const Poly& p : opposite) {
            int k = addNode(p, pl, 1);
            (last < 0 ? out_.nodes[head] : out_.nodes[last]).backList = k;
            last = k;
        }
        if (!front.empty()) {
            // The recursion appends to out_.nodes and may move its records, so nodes are linked by
            // index; a reference held across this call would dangle.
            int t = build(std::move(front));
            out_.nodes[head].frontTree = t;
        }
        if (!back.empty()) {
            int t = build(std::move(back));
            out_.nodes[head].backTree = t;
        }
        return head;
    }

    std::vector<Poly> polys;     // polygon i of node i, not welded yet
    std::vector<int> chainKind;  // 0: node of a front chain (or a head), 1: of a back chain
    CompiledModel out_;

private:
    // Priority polygons first (they split nothing); otherwise the candidate that splits fewest
    // polygons and, among those, divides the rest most evenly, from a fixed sample of the set.
    std::size_t chooseSplitter(const std::vector<Poly>& set) {
        for (std::size_t i = 0; i < set.size(); ++i)
            if (model_.faces[set[i].face].priority) return i;
        // Up to 159 polygons all are tried; 800 give a step of 10 and so 80 candidates. Each
        // candidate is still measured against the whole set.
        std::size_t step = std::max<std::size_t>(1, set.size() / 80);
        std::size_t best = 0;
        long bestScore = -1;
        for (std::size_t i = 0; i < set.size(); i += step) {
            Plane pl{model_.faces[set[i].face].normal, 0};
            pl.d = dot(pl.n, set[i].pts[0]);
            long splits = 0, front = 0, back = 0;
            for (const Poly& p : set) {
                switch (classify(pl, p)) {
                case Side::Front: ++front; break;
                case Side::Back: ++back; break;
                case Side::Straddle: ++splits; break;
                case Side::Coplanar: break;
                }
            }
            // One split weighs as much as an imbalance of 12: one split with 10 against 8 scores
            // 14 and beats no split with 20 against 5, which scores 15. On a tie the earlier
            // candidate stays.
            long score = 12 * splits + std::labs(front - back);
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                best = i;
            }
        }
        return best;
    }

    // Appends to all three arrays at once, which keeps a node's index equal to its polygon's.
    int addNode(const Poly& p, const Plane& pl, int kind) {
        BspRecord r;
        r.polygon = static_cast<int>(out_.nodes.size());
        r.normal = pl.n;
        r.distance = pl.d;
        out_.nodes.push_back(r);
        polys.push_back(p);
        chainKind.push_back(kind);
        return r.polygon;
    }

    const Model& model_;
};

// Gives corners that round to the same thousandth in x, y and z one shared index; the first of
// them sets the stored coordinates. It holds a reference to the point list, which must outlive it.
struct Welder {
    std::map<std::tuple<long long, long long, long long>, int> index;
    std::vector<V3>& points;
    int add(V3 p) {
        auto key = std::make_tuple(std::llround(p.x * 1000), std::llround(p.y * 1000), std::llround(p.z * 1000));
        auto it = index.find(key);
        if (it != index.end()) return it->second;
        points.push_back(p);
        int k = static_cast<int>(points.size()) - 1;
        index.emplace(key, k);
        return k;
    }
};

// Adds every point that lies inside an edge of a polygon as a corner of that polygon.
void closeTJunctions(CompiledModel& m) {
    // Needs the complete point list, so it runs after all polygons are welded. It adds no points,
    // only indices of existing ones, and the new corners lie along the edge, so the outline keeps
    // its shape.
    for (CompiledPolygon& poly : m.polygons) {
        std::vector<int> result;
        std::size_t n = poly.corners.size();
        for (std::size_t i = 0; i < n; ++i) {
            int ia = poly.corners[i], ib = poly.corners[(i + 1) % n];
            V3 a = m.points[ia], b = m.points[ib];
            V3 d = b - a;
            double len2 = dot(d, d);
            result.push_back(ia);
            // An edge of almost no length has no usable direction, and dividing by len2 below
            // would blow up.
            if (len2 < 1e-12) continue;
            std::vector<std::pair<double, int>> inside;
            for (std::size_t k = 0; k < m.points.size(); ++k) {
                if (static_cast<int>(k) == ia || static_cast<int>(k) == ib) continue;
                V3 p = m.points[k];
                // A cheap box test that spares most points the projection; the margin of 0.01
                // matches the distance allowed from the edge below.
                if (p.x < std::min(a.x, b.x) - 0.01 || p.x > std::max(a.x, b.x) + 0.01) continue;
                if (p.y < std::min(a.y, b.y) - 0.01 || p.y > std::max(a.y, b.y) + 0.01) continue;
                if (p.z < std::min(a.z, b.z) - 0.01 || p.z > std::max(a.z, b.z) + 0.01) continue;
                // t is the place along the edge, 0 at a and 1 at b; points at the ends are no
                // inner corners. The limit of 1e-4 is a squared distance, so a point may lie up to
                // 0.01 off the line.
                double t = dot(p - a, d) / len2;
                if (t <= 1e-6 || t >= 1 - 1e-6) continue;
                V3 off = p - (a + d * t);
                if (dot(off, off) > 1e-4) continue;
                inside.push_back({t, static_cast<int>(k)});
            }
            // The points were found in index order but must follow the edge from a to b: finds at
            // t = 0.7 and 0.3 go in as 0.3, then 0.7.
            std::sort(inside.begin(), inside.end());
            for (auto& [t, k] : inside) result.push_back(k);
        }
        poly.corners = std::move(result);
    }
}

}  // namespace

CompiledModel compile(const Model& model) {
    BspBuilder builder(model);
    builder.build(model.polys);
    // Only the nodes move out; builder.polys and builder.chainKind are still needed below.
    CompiledModel out = std::move(builder.out_);
    Welder welder{{}, out.points};
    for (const Poly& p : builder.polys) {
        CompiledPolygon cp;
        cp.face = p.face;
        for (const V3& v : p.pts) {
            int k = welder.add(v);
            // Welding can make neighbouring corners one point, and a repeated index would be an
            // edge without length: 5, 5, 7, 9, 5 becomes 5, 7, 9.
            if (cp.corners.empty() || (cp.corners.back() != k && cp.corners.front() != k)) cp.corners.push_back(k);
        }
        out.polygons.push_back(cp);
    }
    closeTJunctions(out);

    // Polygons with too many corners are cut in two along a diagonal; the second half joins the
    // first half's chain, so the tree draws both where it drew the one.
    for (std::size_t i = 0; i < out.polygons.size(); ++i) {
        // With 41 corners half is 20: the first part keeps corners 0 to 20, the second takes 20 to
        // 40 and then 0, so both own the diagonal. The outer loop reads the size anew and so
        // reaches the appended parts too.
        while (out.polygons[i].corners.size() > static_cast<std::size_t>(kMaxCorners)) {
            // Taken anew on each pass, because the push_back at the end of the loop may move the
            // polygons.
            std::vector<int>& c = out.polygons[i].corners;
            std::size_t half = c.size() / 2;
            CompiledPolygon second;
            second.face = out.polygons[i].face;
            second.corners.assign(c.begin() + static_cast<long>(half), c.end());
            second.corners.push_back(c[0]);
            c.resize(half + 1);
            // The copy keeps the plane and the link to the rest of the chain, so putting it right
            // after node i loses no follower. Subtrees and the other chain stay with node i alone,
            // or they would be drawn twice.
            BspRecord r = out.nodes[i];
            r.polygon = static_cast<int>(out.nodes.size());
            r.frontTree = r.backTree = -1;
            if (builder.chainKind[i] == 0) {
                r.backList = -1;
                out.nodes[i].frontList = r.polygon;
            } else {
                r.frontList = -1;
                out.nodes[i].backList = r.polygon;
            }
            out.nodes.push_back(r);
            builder.chainKind.push_back(builder.chainKind[i]);
            out.polygons.push_back(second);
        }
    }

    // Comes last so that the nodes added by the cuts get boxes too. A box spans the node's own
    // polygon, not its subtree.
    for (std::size_t i = 0; i < out.nodes.size(); ++i) {
        V3 lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
        for (int k : out.polygons[i].corners) {
            V3 p = out.points[k];
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        out.nodes[i].boxMin = lo;
        out.nodes[i].boxMax = hi;
    }
    return out;
}

namespace {

// The game's grid bounds: whole cells reaching past the model's extent.
int gridMin(double v, int cs) {
    // The cast drops the fraction towards zero, so negatives need one cell more: with cells of
    // 100, -5 gives -100 and 250 gives 200. An exact -100 gives -200.
    int t = static_cast<int>(v);
    return v < 0 ? cs * (t / cs - 1) : cs * (t / cs);
}
// The mirror of gridMin: 250 gives 300, an exact 300 gives 400, and -150 gives -100.
int gridMax(double v, int cs) {
    int t = static_cast<int>(v);
    return v >= 0 ? cs * (t / cs + 1) : cs * (t / cs);
}

// Whether v is more than 0.01 from every cell line. The remainder is tested at both ends, as
// 199.995 with cells of 100 leaves 99.995.
bool offGrid(double v, int cs) {
    double r = std::fmod(std::fabs(v), cs);
    return r > 0.01 && r < cs - 0.01;
}

}  // namespace

// Expects at least one point, since the extent starts from the first.
void checkRules(const Model& model, const CompiledModel& c) {
    if (c.points.size() > 2000) fail(model, "more than 2000 points", double(c.points.size()));
    if (c.polygons.size() > 2000) fail(model, "more than 2000 polygons", double(c.polygons.size()));
    if (c.nodes.size() > 2000) fail(model, "more than 2000 BSP nodes", double(c.nodes.size()));

    // Floors and ceilings, as the game classifies faces, enter the collision grid.
    const double cos45 = std::cos(45 * 3.1415926535 / 180), cos85 = std::cos(85 * 3.1415926535 / 180);
    // The extent is taken in floats, the precision in which the game reads the points, so that the
    // cells come out of the same rounded values.
    float minX = float(c.points[0].x), maxX = minX, minZ = float(c.points[0].z), maxZ = minZ;
    for (const V3& p : c.points) {
        minX = std::min(minX, float(p.x));
        maxX = std::max(maxX, float(p.x));
        minZ = std::min(minZ, float(p.z));
        maxZ = std::max(maxZ, float(p.z));
    }
    int cs = model.cellSize;
    int gx0 = gridMin(minX, cs), gx1 = gridMax(maxX, cs), gz0 = gridMin(minZ, cs), gz1 = gridMax(maxZ, cs);
    int cols = (gx1 - gx0) / cs, rows = (gz1 - gz0) / cs;
    std::vector<int> cellCount(static_cast<std::size_t>(cols) * rows, 0);

    for (const CompiledPolygon& poly : c.polygons) {
        const FaceDef& f = model.faces[poly.face];
        if (std::fabs(length(f.normal) - 1) > 1e-6) fail(model, "normal not of unit length");
        std::size_t n = poly.corners.size();
        if (n > 50) fail(model, "polygon with more than 50 corners", double(n));
        for (int k : poly.corners) {
            V3 p = c.points[k];
            if (std::fabs(dot(f.normal, p - c.points[poly.corners[0]])) > 0.02)
                fail(model, "corner off its face's plane", p.x, p.z);
        }
        for (std::size_t i = 0; i < n; ++i) {
            V3 a = c.points[poly.corners[i]], b = c.points[poly.corners[(i + 1) % n]],
               d = c.points[poly.corners[(i + 2) % n]];
            // Each turn must go the way of the face's normal. Corners added along an edge give a
            // cross product near zero, which the tolerance lets pass.
            if (dot(cross(b - a, d - b), f.normal) < -1e-6) fail(model, "polygon not convex", a.x, a.z);
        }
        double ny = f.normal.y;
        // Floors tilt less than 45 degrees from level (ny above about 0.707); ceilings are all
        // faces that look down by more than about 5 degrees (ny below about -0.087).
        bool collides = ny > cos45 || ny < -cos85;
        if (!collides) continue;
        double x0 = 1e30, x1 = -1e30, z0 = 1e30, z1 = -1e30;
        for (std::size_t i = 0; i < n; ++i) {
            V3 a = c.points[poly.corners[i]], b = c.points[poly.corners[(i + 1) % n]];
            x0 = std::min(x0, a.x), x1 = std::max(x1, a.x), z0 = std::min(z0, a.z), z1 = std::max(z1, a.z);
            // Only edges parallel to an axis can run along a cell line: with cells of 100, one at
            // x = 200.005 is refused and one at 200.5 passes.
            if (std::fabs(a.x - b.x) < 1e-6 && !offGrid(a.x, cs)) fail(model, "floor edge on a cell line x", a.x, a.z);
            if (std::fabs(a.z - b.z) < 1e-6 && !offGrid(a.z, cs)) fail(model, "floor edge on a cell line z", a.x, a.z);
        }
        // A polygon counts in every cell its bounding rectangle touches, even where its own
        // outline doesn't reach. With gx0 = -100 and cells of 100, x from -50 to 150 covers
        // columns 0 to 2.
        int c0 = int((float(x0) - gx0) / cs), c1 = int((float(x1) - gx0) / cs);
        int r0 = int((float(z0) - gz0) / cs), r1 = int((float(z1) - gz0) / cs);
        for (int r = r0; r <= std::min(r1, rows - 1); ++r)
            for (int col = c0; col <= std::min(c1, cols - 1); ++col)
                if (++cellCount[static_cast<std::size_t>(r) * cols + col] > 100)
                    fail(model, "more than 100 floor and ceiling polygons in one grid cell",
                         gx0 + col * cs, gz0 + r * cs);
    }
}

}  // namespace modelbuild
