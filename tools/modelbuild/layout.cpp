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

void Layout::emit(Model& model, const TextureScale& scale) const {
    auto surface = [&](std::vector<V3> pts, V3 n, const std::string& tex) {
        auto [s, fit] = scale(tex);
        model.textured(std::move(pts), n, tex, s, fit);
    };
    for (const Cell& a : cells_) {
        surface({{a.x0, a.floor, a.z0}, {a.x1, a.floor, a.z0}, {a.x1, a.floor, a.z1}, {a.x0, a.floor, a.z1}},
                {0, 1, 0}, a.floorTexture);
        if (a.ceiling < kOpenSky)
            surface({{a.x0, a.ceiling, a.z0}, {a.x1, a.ceiling, a.z0}, {a.x1, a.ceiling, a.z1},
                     {a.x0, a.ceiling, a.z1}},
                    {0, -1, 0}, a.ceilingTexture);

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
        for (const Side& sd : sides) {
            auto wall = [&](double s0, double s1, double y0, double y1, const std::string& tex) {
                if (y1 - y0 < 1e-6 || s1 - s0 < 1e-6) return;
                std::vector<V3> pts;
                if (sd.alongZ)
                    pts = {{sd.fixed, y0, s0}, {sd.fixed, y0, s1}, {sd.fixed, y1, s1}, {sd.fixed, y1, s0}};
                else
                    pts = {{s0, y0, sd.fixed}, {s1, y0, sd.fixed}, {s1, y1, sd.fixed}, {s0, y1, sd.fixed}};
                surface(pts, sd.inward, tex);
            };
            Intervals touched;
            for (const Cell& b : cells_) {
                if (&b == &a || b.layer != a.layer) continue;
                // b lies on the other side of this side when its opposite edge is on the line.
                double bEdge = sd.alongZ ? (sd.inward.x > 0 ? b.x1 : b.x0) : (sd.inward.z > 0 ? b.z1 : b.z0);
                if (std::fabs(bEdge - sd.fixed) > kTouch) continue;
                double b0 = sd.alongZ ? b.z0 : b.x0, b1 = sd.alongZ ? b.z1 : b.x1;
                double s0 = std::max(sd.s0, b0), s1 = std::min(sd.s1, b1);
                if (s1 - s0 < kTouch) continue;
                touched.push_back({s0, s1});
                if (b.floor > a.floor) wall(s0, s1, a.floor, std::min(b.floor, a.ceiling), b.sideTexture);
                if (b.ceiling < a.ceiling && a.ceiling < kOpenSky)
                    wall(s0, s1, std::max(b.ceiling, a.floor), a.ceiling, a.sideTexture);
            }
            if (a.ceiling < kOpenSky)
                for (auto [s0, s1] : subtract(sd.s0, sd.s1, touched)) wall(s0, s1, a.floor, a.ceiling, a.sideTexture);
        }
    }
}

}  // namespace modelbuild
