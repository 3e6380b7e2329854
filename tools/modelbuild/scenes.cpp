// The scenes. Every x and z of a cell edge ends in 5, so no floor edge lies on a line of the
// collision grid (cells of 40 in the city, 30 in the houses). Stairs rise 25 a step with treads
// 40 deep; buildings are blocks too high to climb, with no ground under them.
#include "tools/modelbuild/scenes.h"

#include <string>

#include "tools/modelbuild/layout.h"

namespace modelbuild {
namespace {

// How far behind the faces of the houses' rooms their backings stand.
constexpr double kBacking = 4;

std::pair<double, bool> textureScale(const std::string& t) {
    if (t == "door" || t == "haus1" || t == "haus2" || t == "entrance" || t == "lift") return {0, true};
    if (t == "asphalt") return {256, false};
    if (t == "stairs" || t == "tiles") return {64, false};
    return {128, false};
}

Cell block(double x0, double x1, double z0, double z1, double height, const std::string& side,
           const std::string& top = "roof") {
    Cell c;
    c.x0 = x0, c.x1 = x1, c.z0 = z0, c.z1 = z1;
    c.floor = height;
    c.floorTexture = top;
    c.sideTexture = side;
    return c;
}

// A straight flight of treads, 25 higher each, from just above `from` up to just below `to`.
// The first tread lies next to the upper end; `dx`, `dz` point down the flight.
void stairs(Layout& l, double x0, double x1, double z0, double z1, double dx, double dz,
            double from, double to) {
    int treads = int((to - from) / 25) - 1;
    for (int k = 1; k <= treads; ++k) {
        double ox = dx * 40 * (k - 1), oz = dz * 40 * (k - 1);
        l.add(block(x0 + ox, x1 + ox, z0 + oz, z1 + oz, to - 25 * k, "concrete", "stairs"));
    }
}

// A box of sky around the city, inside the far plane from everywhere in the city; the sky
// texture's horizon lies at the city's ground. Its polygons come first in the tree: they split
// nothing, since everything else lies inside.
void addSky(Model& m) {
    const double x0 = -995, x1 = 2995, z0 = -3395, z1 = 995, y0 = -805, y1 = 1095;
    m.textured({{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}, {0, -1, 0}, "skytop", 1000, false, true);
    auto wall = [&](std::vector<V3> pts, V3 n) {
        m.textured(std::move(pts), n, "sky", 1000, false, true);
        FaceDef& f = m.faces.back();
        f.vScale = y1 - y0;  // the picture once from top to bottom, repeating along the wall
        f.anchor = V3{0, y1, 0};
    };
    wall({{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, {0, 0, -1});
    wall({{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}, {0, 0, 1});
    wall({{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}, {1, 0, 0});
    wall({{x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}}, {-1, 0, 0});
}

Cell room(double x0, double x1, double z0, double z1, double floor, double height,
          const std::string& floorTex, const std::string& wall, int layer = 0) {
    Cell c;
    c.x0 = x0, c.x1 = x1, c.z0 = z0, c.z1 = z1;
    c.floor = floor;
    c.ceiling = floor + height;
    c.floorTexture = floorTex;
    c.ceilingTexture = "ceiling";
    c.sideTexture = wall;
    c.layer = layer;
    return c;
}

}  // namespace

Model buildCity() {
    Layout l;
    // The university along the north edge; the start looks at its entrance.
    l.add(block(5, 45, 45, 165, 240, "facade"));
    l.add(block(45, 155, 45, 165, 150, "entrance"));
    l.add(block(155, 705, 45, 165, 240, "facade"));
    l.add(block(705, 1305, 45, 165, 200, "brick"));
    l.add(block(1305, 1995, 45, 165, 260, "window"));

    // Three rows of four blocks between the streets.
    l.add(block(345, 645, -705, -345, 160, "brick"));
    l.add(block(745, 1045, -705, -345, 220, "facade"));
    l.add(block(1145, 1445, -705, -345, 180, "window"));
    l.add(block(1545, 1845, -705, -345, 200, "brick"));
    l.add(block(345, 645, -1165, -805, 200, "window"));
    // House 1 and house 2, each with its door on the street.
    l.add(block(845, 945, -845, -805, 120, "haus1"));
    l.add(block(745, 845, -845, -805, 210, "facade"));
    l.add(block(945, 1045, -845, -805, 210, "facade"));
    l.add(block(745, 1045, -1165, -845, 210, "facade"));
    l.add(block(1245, 1345, -845, -805, 120, "haus2"));
    l.add(block(1145, 1245, -845, -805, 170, "brick"));
    l.add(block(1345, 1445, -845, -805, 170, "brick"));
    l.add(block(1145, 1445, -1165, -845, 170, "brick"));
    l.add(block(1545, 1845, -1165, -805, 240, "window"));
    l.add(block(345, 645, -1625, -1265, 180, "facade"));
    l.add(block(745, 1045, -1625, -1265, 150, "brick"));
    l.add(block(1145, 1445, -1625, -1265, 260, "window"));
    l.add(block(1545, 1845, -1625, -1265, 170, "facade"));
    // Lower buildings in the south, among the platforms.
    l.add(block(425, 645, -1905, -1725, 130, "window"));
    l.add(block(1145, 1445, -1985, -1725, 140, "brick"));
    l.add(block(745, 1045, -2345, -2145, 140, "facade"));
    l.add(block(1805, 1965, -2345, -2045, 220, "window"));

    // The tower by the start (big health object at 400) and its flight from the south.
    l.add(block(185, 305, -265, -145, 400, "concrete", "pavement"));
    stairs(l, 215, 275, -305, -265, 0, -1, 0, 400);
    // The terrace of the mathematics terminal (100), its flight from the east.
    l.add(block(15, 155, -1495, -1365, 100, "concrete", "pavement"));
    stairs(l, 155, 195, -1465, -1405, 1, 0, 0, 100);
    // In the south-west: a platform at 300 (small health object) and one at 100 (algorithms).
    l.add(block(245, 375, -2325, -2195, 300, "concrete", "pavement"));
    stairs(l, 245, 295, -2195, -2155, 0, 1, 0, 300);
    l.add(block(425, 615, -2355, -2125, 100, "concrete", "pavement"));
    stairs(l, 470, 530, -2125, -2085, 0, 1, 0, 100);
    // In the south-east: the platform at 300 of the electrical engineering terminal.
    l.add(block(1585, 1735, -2245, -2095, 300, "concrete", "pavement"));
    stairs(l, 1545, 1585, -2205, -2145, -1, 0, 0, 300);

    // Grass in two parks, pavement on the square before the university, asphalt elsewhere.
    Cell grass = block(0, 0, 0, 0, 0, "", "grass");
    l.fill({745, 1045, -2045, -1725}, grass);
    l.fill({1545, 1845, -1985, -1725}, grass);
    l.fill({5, 1995, -305, 45}, block(0, 0, 0, 0, 0, "", "pavement"));
    l.fill({5, 1995, -2395, 45}, block(0, 0, 0, 0, 0, "", "asphalt"));

    Model m;
    m.name = "city";
    m.cellSize = 40;
    addSky(m);
    l.emit(m, textureScale);
    return m;
}

Model buildHouse1() {
    Layout l;
    // Ground floor: entrance room, corridor, the hall with a pillar; door niches to the street
    // and to the lift.
    l.add(room(45, 405, -405, -45, 0, 150, "wood", "plaster"));
    l.add(room(195, 255, -425, -405, 0, 100, "wood", "door"));
    l.add(room(405, 605, -285, -165, 0, 110, "tiles", "plaster"));
    l.fill({605, 1405, -905, -105}, room(0, 0, 0, 0, 0, 200, "tiles", "plaster"), {{965, 1045, -505, -425}});
    l.add(room(1315, 1385, -925, -905, 0, 110, "tiles", "lift"));
    // Upper floor at 500: a gallery with a room off it and the lift's niche.
    l.add(room(245, 1235, -845, -665, 500, 150, "carpet", "wallpaper", 1));
    l.add(room(545, 845, -665, -455, 500, 150, "carpet", "wallpaper", 1));
    l.add(room(1165, 1225, -865, -845, 500, 110, "carpet", "lift", 1));

    Model m;
    m.name = "house1";
    m.cellSize = 30;
    l.emit(m, textureScale, kBacking);
    return m;
}

Model buildHouse2() {
    Layout l;
    l.add(room(65, 405, -505, -65, 0, 150, "tiles", "plaster"));
    l.add(room(45, 65, -335, -275, 0, 100, "tiles", "door"));
    l.add(room(205, 305, -665, -505, 0, 110, "tiles", "plaster"));
    l.add(room(205, 1405, -865, -665, 0, 150, "wood", "wallpaper"));
    l.add(room(505, 605, -1105, -865, 0, 110, "tiles", "plaster"));
    l.add(room(405, 705, -1405, -1105, 0, 150, "carpet", "wallpaper"));
    l.add(room(1105, 1205, -965, -865, 0, 110, "tiles", "plaster"));
    l.add(room(1005, 1305, -1205, -965, 0, 150, "carpet", "wallpaper"));

    Model m;
    m.name = "house2";
    m.cellSize = 30;
    l.emit(m, textureScale, kBacking);
    return m;
}

std::vector<DoorDef> buildDoors() {
    return {
        {"Eingang Haus 1", "LAB", {895, 30, -780}, "LAB2", {225, 30, -150}},
        {"Ausgang Haus 1", "LAB2", {225, 30, -390}, "LAB", {895, 30, -740}},
        {"Eingang Haus 2", "LAB", {1295, 30, -780}, "LAB3", {255, 30, -150}},
        {"Ausgang Haus 2", "LAB3", {80, 30, -305}, "LAB", {1295, 30, -740}},
        {"Aufzug nach oben", "LAB2", {1350, 30, -890}, "LAB2", {1150, 530, -700}},
        {"Aufzug nach unten", "LAB2", {1195, 530, -830}, "LAB2", {1300, 30, -700}},
    };
}

}  // namespace modelbuild
