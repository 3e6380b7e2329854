// The six object models: flat-coloured, origin at the foot. Colours are indices of the game's
// palette, 36 * blue + 6 * green + red with each level 0 to 5.
#include <cmath>

#include "tools/modelbuild/scenes.h"

namespace modelbuild {
namespace {

constexpr int colour(int r, int g, int b) { return 36 * b + 6 * g + r; }

// A convex outline of n corners around the y axis, radius r, turned by half a corner.
std::vector<V3> ring(int n, double r) {
    std::vector<V3> pts;
    for (int i = 0; i < n; ++i) {
        double a = (i + 0.5) * 2 * 3.14159265358979 / n;
        pts.push_back({r * std::cos(a), 0, r * std::sin(a)});
    }
    return pts;
}

// A frustum over a ring: radius r0 at y0, r1 at y1, with both caps.
void frustum(Model& m, int n, double r0, double y0, double r1, double y1, int c) {
    std::vector<V3> lo = ring(n, r0), hi = ring(n, r1), top, bottom;
    for (int i = 0; i < n; ++i) {
        V3 a0{lo[i].x, y0, lo[i].z}, b0{lo[(i + 1) % n].x, y0, lo[(i + 1) % n].z};
        V3 a1{hi[i].x, y1, hi[i].z}, b1{hi[(i + 1) % n].x, y1, hi[(i + 1) % n].z};
        V3 out{(lo[i].x + lo[(i + 1) % n].x) / 2, 0, (lo[i].z + lo[(i + 1) % n].z) / 2};
        m.flat({a0, b0, b1, a1}, c, out);
        top.push_back(a1);
        bottom.push_back(a0);
    }
    m.flat(top, c, {0, 1, 0});
    m.flat(bottom, c, {0, -1, 0});
}

// A plate: a convex outline in x and y (z of the outline ignored) from z0 to z1.
void plate(Model& m, const std::vector<V3>& outline, double z0, double z1, int c) {
    std::vector<V3> front, back;
    V3 centre;
    for (const V3& p : outline) {
        front.push_back({p.x, p.y, z1});
        back.push_back({p.x, p.y, z0});
        centre = centre + V3{p.x, p.y, 0} * (1.0 / outline.size());
    }
    m.flat(front, c, {0, 0, 1});
    m.flat(back, c, {0, 0, -1});
    for (std::size_t i = 0; i < outline.size(); ++i) {
        V3 a = outline[i], b = outline[(i + 1) % outline.size()];
        V3 mid{(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
        m.flat({{a.x, a.y, z0}, {b.x, b.y, z0}, {b.x, b.y, z1}, {a.x, a.y, z1}}, c, mid - centre);
    }
}

// A bar of the given thickness from (x0, y0) to (x1, y1) in the x-y plane.
void bar(Model& m, double x0, double y0, double x1, double y1, double w, double z0, double z1, int c) {
    double dx = x1 - x0, dy = y1 - y0, l = std::sqrt(dx * dx + dy * dy);
    double nx = -dy / l * w / 2, ny = dx / l * w / 2;
    plate(m, {{x0 + nx, y0 + ny, 0}, {x1 + nx, y1 + ny, 0}, {x1 - nx, y1 - ny, 0}, {x0 - nx, y0 - ny, 0}}, z0, z1, c);
}

void pedestal(Model& m) {
    m.box({-7, 0, -7}, {7, 3, 7}, colour(0, 0, 2));
    frustum(m, 6, 3, 3, 2.5, 32, colour(3, 3, 3));
    m.box({-6.5, 32, -1.5}, {6.5, 34, 1.5}, colour(1, 1, 2));
}

}  // namespace

Model buildRobot() {
    Model m;
    m.name = "robot";
    m.cellSize = 20;
    const int shell = colour(4, 4, 5), dark = colour(1, 1, 1), blue = colour(0, 1, 5);
    m.box({-3, 0, 5}, {3, 10, 9}, colour(3, 3, 3));
    m.box({-3, 0, -9}, {3, 10, -5}, colour(3, 3, 3));
    frustum(m, 8, 8, 8, 8, 25, shell);
    frustum(m, 8, 8, 25, 4, 33, blue);
    m.box({5, 17, -3}, {9, 21, 3}, blue);         // the panel at the front (+x)
    // The gun points ahead just below the beam's start (8, 30, 0), where it stays out of the
    // middle of the view from the robot (its eye is 30 above its foot), and a red lamp on top.
    m.box({6, 24.5, -1}, {13, 26.5, 1}, dark);
    m.box({-1.2, 33, -1.2}, {1.2, 35, 1.2}, colour(5, 0, 0));
    return m;
}

Model buildTerminal(bool answered) {
    Model m;
    m.name = answered ? "tick" : "question";
    m.cellSize = 20;
    pedestal(m);
    if (!answered) {
        // A question mark standing on the pedestal.
        const int yellow = colour(5, 5, 0);
        bar(m, -6, 58, -1, 63, 3, -1.5, 1.5, yellow);
        bar(m, -1, 63, 5, 60, 3, -1.5, 1.5, yellow);
        bar(m, 5, 60, 6, 54, 3, -1.5, 1.5, yellow);
        bar(m, 6, 54, 1, 48, 3, -1.5, 1.5, yellow);
        bar(m, 1, 48, 1, 42, 3, -1.5, 1.5, yellow);
        m.box({-0.5, 36, -1.5}, {2.5, 39, 1.5}, yellow);
    } else {
        // A tick.
        const int green = colour(0, 5, 0);
        bar(m, -7, 48, -2, 40, 3.5, -1.5, 1.5, green);
        bar(m, -2, 40, 9, 60, 3.5, -1.5, 1.5, green);
    }
    return m;
}

Model buildHealth(double s) {
    Model m;
    m.name = s > 0.8 ? "health30" : "health15";
    m.cellSize = 50;
    const int white = colour(5, 5, 5), red = colour(5, 0, 0);
    m.box({-9 * s, 0, -9 * s}, {9 * s, 13 * s, 9 * s}, white);
    // A red cross on the lid and on each side.
    m.box({-6 * s, 13 * s, -1.8 * s}, {6 * s, 14 * s, 1.8 * s}, red);
    m.box({-1.8 * s, 13 * s, -6 * s}, {1.8 * s, 14 * s, 6 * s}, red);
    m.box({-9.6 * s, 5 * s, -1.4 * s}, {9.6 * s, 8 * s, 1.4 * s}, red);
    m.box({-1.4 * s, 5 * s, -9.6 * s}, {1.4 * s, 8 * s, 9.6 * s}, red);
    return m;
}

Model buildPlayer() {
    Model m;
    m.name = "player";
    m.cellSize = 20;
    const int jeans = colour(0, 1, 3), shirt = colour(5, 1, 0), skin = colour(5, 4, 3);
    m.box({-5, 0, -2.5}, {-1, 15, 2.5}, jeans);
    m.box({1, 0, -2.5}, {5, 15, 2.5}, jeans);
    m.box({-1.5, 0, 2.5}, {-4.5, 2, 5}, colour(1, 1, 1));  // the shoes point forward (+z)
    m.box({1.5, 0, 2.5}, {4.5, 2, 5}, colour(1, 1, 1));
    m.box({-6, 15, -3}, {6, 32, 3}, shirt);
    m.box({-9, 17, -2}, {-6, 31, 2}, shirt);
    m.box({6, 17, -2}, {9, 31, 2}, shirt);
    m.box({-3.5, 32, -3.5}, {3.5, 41, 3.5}, skin);
    m.box({-3.7, 39, -3.7}, {3.7, 42, 3.1}, colour(2, 1, 0));  // hair
    m.box({-0.7, 35, 3.5}, {0.7, 37, 4.7}, skin);               // the nose, forward
    return m;
}

}  // namespace modelbuild
