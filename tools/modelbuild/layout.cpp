#include "tools/modelbuild/layout.h"

#include <algorithm>
#include <cmath>

namespace modelbuild {
namespace {

constexpr double kTouch = 1e-6;

using Intervals = std::vector<std::pair<double, double>>;

// The parts of [a, b] that none of the intervals covers.
Intervals subtract(double a, double b, Intervals cover) {
    std::sort(cover.begin(), cover.end());
    Intervals out;
    double at = a;
    for (auto [c0, c1] : cover) {
        if (c1 <= at + kTouch) continue;
        if (c0 >= b - kTouch) break;
        if (c0 > at + kTouch) out.push_back({at, c0});
        at = std::max(at, c1);
    }
    if (at < b - kTouch) out.push_back({at, b});
    return out;
}

}  // namespace

void Layout::fill(const Rect& r, const Cell& pattern, const std::vector<Rect>& holes) {
    std::vector<Rect> blocked;
    std::vector<double> cuts = {r.x0, r.x1};
    auto block = [&](const Rect& c) {
        if (c.x1 <= r.x0 || c.x0 >= r.x1 || c.z1 <= r.z0 || c.z0 >= r.z1) return;
        blocked.push_back(c);
        if (c.x0 > r.x0) cuts.push_back(c.x0);
        if (c.x1 < r.x1) cuts.push_back(c.x1);
    };
    for (const Cell& c : cells_)
        if (c.layer == pattern.layer) block({c.x0, c.x1, c.z0, c.z1});
    for (const Rect& h : holes) block(h);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    // Free z intervals per slab between two cuts; neighbouring slabs with the same intervals merge.
    std::vector<std::pair<Rect, Intervals>> slabs;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        double xa = cuts[i], xb = cuts[i + 1];
        Intervals cover;
        for (const Rect& b : blocked)
            if (b.x0 < xb - kTouch && b.x1 > xa + kTouch) cover.push_back({b.z0, b.z1});
        Intervals free = subtract(r.z0, r.z1, cover);
        if (!slabs.empty() && slabs.back().second == free && std::fabs(slabs.back().first.x1 - xa) < kTouch)
            slabs.back().first.x1 = xb;
        else
            slabs.push_back({{xa, xb, 0, 0}, free});
    }
    for (auto& [slab, free] : slabs)
        for (auto [z0, z1] : free) {
            Cell c = pattern;
            c.x0 = slab.x0;
            c.x1 = slab.x1;
            c.z0 = z0;
            c.z1 = z1;
            cells_.push_back(c);
        }
}

void Layout::emit(Model& model, const TextureScale& scale, double backing) const {
    auto surface = [&](std::vector<V3> pts, V3 n, const std::string& tex) {
        auto [s, fit] = scale(tex);
        model.textured(std::move(pts), n, tex, s, fit);
    };
    for (const Cell& a : cells_) {
        // The four sides: the fixed coordinate, the range along the side, the normal into the cell.
        struct Side {
            bool alongZ;  // the side runs along z (x is fixed)
            double fixed, s0, s1;
            V3 inward;
        };
        const Side sides[4] = {{true, a.x0, a.z0, a.z1, {1, 0, 0}},
                               {true, a.x1, a.z0, a.z1, {-1, 0, 0}},
                               {false, a.z0, a.x0, a.x1, {0, 0, 1}},
                               {false, a.z1, a.x0, a.x1, {0, 0, -1}}};
        struct Touch {
            const Cell* b;
            double s0, s1;
        };
        std::vector<Touch> touching[4];
        for (int i = 0; i < 4; ++i) {
            const Side& sd = sides[i];
            for (const Cell& b : cells_) {
                if (&b == &a || b.layer != a.layer) continue;
                // b lies on the other side of this side when its opposite edge is on the line.
                double bEdge = sd.alongZ ? (sd.inward.x > 0 ? b.x1 : b.x0) : (sd.inward.z > 0 ? b.z1 : b.z0);
                if (std::fabs(bEdge - sd.fixed) > kTouch) continue;
                double b0 = sd.alongZ ? b.z0 : b.x0, b1 = sd.alongZ ? b.z1 : b.x1;
                double s0 = std::max(sd.s0, b0), s1 = std::min(sd.s1, b1);
                if (s1 - s0 < kTouch) continue;
                touching[i].push_back({&b, s0, s1});
            }
        }
        // Whether the space goes on past side i at the point s along it (a neighbour with the same
        // floor and ceiling reaches that point): there a wall of the cell ends at an open edge.
        auto openAt = [&](int i, double s) {
            for (const Touch& t : touching[i])
                if (t.b->floor == a.floor && t.b->ceiling == a.ceiling && s >= t.s0 - kTouch && s <= t.s1 + kTouch)
                    return true;
            return false;
        };

        // Floor and ceiling. Their backings reach under (over) the walls that rise (drop) from
        // their edges, and not past an edge where the space goes on lower (higher).
        auto flat = [&](double y, V3 n, const std::string& tex, bool isFloor) {
            surface({{a.x0, y, a.z0}, {a.x1, y, a.z0}, {a.x1, y, a.z1}, {a.x0, y, a.z1}}, n, tex);
            if (backing <= 0) return;
            double grow[4];
            for (int i = 0; i < 4; ++i) {
                bool hidden = true;
                for (const Touch& t : touching[i])
                    if (isFloor ? t.b->floor < a.floor : t.b->ceiling > a.ceiling) hidden = false;
                grow[i] = hidden ? backing : 0;
            }
            double by = y - n.y * backing;
            surface({{a.x0 - grow[0], by, a.z0 - grow[2]}, {a.x1 + grow[1], by, a.z0 - grow[2]},
                     {a.x1 + grow[1], by, a.z1 + grow[3]}, {a.x0 - grow[0], by, a.z1 + grow[3]}},
                    n, tex);
        };
        flat(a.floor, {0, 1, 0}, a.floorTexture, true);
        if (a.ceiling < kOpenSky) flat(a.ceiling, {0, -1, 0}, a.ceilingTexture, false);

        for (int i = 0; i < 4; ++i) {
            const Side& sd = sides[i];
            // The sides that meet this one at its two ends.
            int before = sd.alongZ ? 2 : 0, after = sd.alongZ ? 3 : 1;
            auto wall = [&](double s0, double s1, double y0, double y1, const std::string& tex) {
                if (y1 - y0 < 1e-6 || s1 - s0 < 1e-6) return;
                auto quad = [&](double f, double t0, double t1, double ya, double yb) {
                    if (sd.alongZ) return std::vector<V3>{{f, ya, t0}, {f, ya, t1}, {f, yb, t1}, {f, yb, t0}};
                    return std::vector<V3>{{t0, ya, f}, {t1, ya, f}, {t1, yb, f}, {t0, yb, f}};
                };
                surface(quad(sd.fixed, s0, s1, y0, y1), sd.inward, tex);
                if (backing <= 0) return;
                // The backing stands behind the wall and reaches past its edges where another
                // face of the cell meets it in a hollow corner, so that a pixel the rasteriser
                // leaves between two faces shows the backing instead of nothing.
                bool floorCorner = std::fabs(y0 - a.floor) < kTouch, ceilingCorner = std::fabs(y1 - a.ceiling) < kTouch;
                bool startCorner = std::fabs(s0 - sd.s0) < kTouch && !openAt(before, sd.fixed);
                bool endCorner = std::fabs(s1 - sd.s1) < kTouch && !openAt(after, sd.fixed);
                double behind = sd.fixed - (sd.alongZ ? sd.inward.x : sd.inward.z) * backing;
                surface(quad(behind, s0 - (startCorner ? backing : 0), s1 + (endCorner ? backing : 0),
                             y0 - (floorCorner ? backing : 0), y1 + (ceilingCorner ? backing : 0)),
                        sd.inward, tex);
            };
            Intervals touched;
            for (const Touch& t : touching[i]) {
                const Cell& b = *t.b;
                touched.push_back({t.s0, t.s1});
                if (b.floor > a.floor) wall(t.s0, t.s1, a.floor, std::min(b.floor, a.ceiling), b.sideTexture);
                if (b.ceiling < a.ceiling && a.ceiling < kOpenSky)
                    wall(t.s0, t.s1, std::max(b.ceiling, a.floor), a.ceiling, a.sideTexture);
            }
            if (a.ceiling < kOpenSky)
                for (auto [s0, s1] : subtract(sd.s0, sd.s1, touched)) wall(s0, s1, a.floor, a.ceiling, a.sideTexture);
        }
    }
}

}  // namespace modelbuild
