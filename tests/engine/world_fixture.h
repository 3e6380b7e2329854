// Small model files for the tests of the store, the doors, the movement and the robots: flat
// polygons, each its own face, in a BSP tree that is a plain chain of nodes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/mat3.h"
#include "engine/object3d.h"
#include "engine/span_buffer.h"
#include "engine/vec3.h"
#include "game/globals.h"
#include "platform/kit/mgl.h"

inline const Mat3 IDENTITY(1, 0, 0, 0, 1, 0, 0, 0, 1);

struct FixturePolygon {
    std::vector<Vec3> corners;
    Vec3 normal;
    int colour = 7;
};

// A floor (normal up) or ceiling (normal down) over x0..x1, z0..z1 at height y.
inline FixturePolygon floorQuad(float x0, float x1, float z0, float z1, float y) {
    return {{Vec3(x0, y, z0), Vec3(x1, y, z0), Vec3(x1, y, z1), Vec3(x0, y, z1)},
            Vec3(0, 1, 0),
            7};
}
// Both wind the same way round in x-z: a cell whose corner only touches the outline of a
// polygon wound the other way would count as wholly inside it.
inline FixturePolygon ceilingQuad(float x0, float x1, float z0, float z1, float y) {
    return {{Vec3(x0, y, z0), Vec3(x1, y, z0), Vec3(x1, y, z1), Vec3(x0, y, z1)},
            Vec3(0, -1, 0),
            7};
}
// An upright quad at depth z over x0..x1 and y0..y1, facing −z, in a flat colour.
inline FixturePolygon wallQuad(float x0, float x1, float y0, float y1, float z, int colour) {
    return {{Vec3(x0, y0, z), Vec3(x1, y0, z), Vec3(x1, y1, z), Vec3(x0, y1, z)},
            Vec3(0, 0, -1),
            colour};
}

// The text of a model file ("#BSP V1.1 ascii") holding the polygons, flat-filled.
inline std::string modelText(const std::vector<FixturePolygon>& polygons) {
    auto real = [](float v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
        return std::string(buffer);
    };
    auto triple = [&](const Vec3& v) { return real(v.x) + ", " + real(v.y) + ", " + real(v.z); };
    std::size_t pointCount = 0;
    for (const auto& p : polygons) pointCount += p.corners.size();
    const std::string n = std::to_string(polygons.size());

    std::string t = "#BSP V1.1 ascii\n#numberOfPoints\n" + std::to_string(pointCount) +
                    "\n#numberOfPolygons\n" + n + "\n#numberOfFaces\n" + n +
                    "\n#numberOfBspNodes\n" + n + "\n\n#vertices\n";
    for (const auto& p : polygons)
        for (const auto& c : p.corners) t += triple(c) + "\n";
    t += "\n#polygons\n";
    std::size_t next = 1;
    for (const auto& p : polygons) {
        std::string line;
        for (std::size_t i = 0; i < p.corners.size(); ++i)
            line += (i ? ", " : "") + std::to_string(next++);
        t += line + "\n";
    }
    t += "\n#faces\n";
    for (std::size_t k = 1; k <= polygons.size(); ++k) t += std::to_string(k) + "\n";
    t += "\n#textures\n\n#facenormals\n";
    for (const auto& p : polygons) t += triple(p.normal) + "\n";
    t += "\n#faceproperties\n";
    for (const auto& p : polygons) t += "0, " + std::to_string(p.colour) + "\n";
    t += "\n#correspondences\n#bsptree\n";
    for (std::size_t k = 1; k <= polygons.size(); ++k) {
        t += std::to_string(k) + " polygon " + std::to_string(k);
        if (k < polygons.size()) t += " fronttree " + std::to_string(k + 1);
        t += "\n";
    }
    t += "\n#pointnormals\n";
    for (std::size_t i = 0; i < pointCount; ++i) t += "!!\n";
    return t;
}

// A row of square tiles along x, 100 units each from x = 100·k, spanning z 0 to 100: each tile
// may hold a floor and a ceiling at its own height.
struct Tile {
    bool hasFloor;
    float floor;
    bool hasCeiling;
    float ceiling;
};

inline std::vector<FixturePolygon> tileRow(const std::vector<Tile>& tiles) {
    std::vector<FixturePolygon> polygons;
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        const float x0 = 100.0f * static_cast<float>(k);
        if (tiles[k].hasFloor) polygons.push_back(floorQuad(x0, x0 + 100, 0, 100, tiles[k].floor));
        if (tiles[k].hasCeiling)
            polygons.push_back(ceilingQuad(x0, x0 + 100, 0, 100, tiles[k].ceiling));
    }
    return polygons;
}

// The centre line of tile k, away from every cell and tile boundary: x = 100·k + 40, z = 40.
inline float tileX(int k) { return 100.0f * static_cast<float>(k) + 40.0f; }
constexpr float TILE_Z = 40.0f;

// The tile row of the movement and robot tests, by tile:
//  0 floor 0 (the start)        4 floor 0, ceiling 60    8 floor −10
//  1 floor 35                   5 floor −200             9 floor 10
//  2 floor 35.01                6 floor −201            10 a ceiling at 50, no floor
//  3 floor 0, ceiling 59        7 nothing               11 floor 0
inline std::string tileWorldText() {
    return modelText(tileRow({{true, 0, false, 0},
                              {true, 35, false, 0},
                              {true, 35.01f, false, 0},
                              {true, 0, true, 59},
                              {true, 0, true, 60},
                              {true, -200, false, 0},
                              {true, -201, false, 0},
                              {false, 0, false, 0},
                              {true, -10, false, 0},
                              {true, 10, false, 0},
                              {false, 0, true, 50},
                              {true, 0, false, 0}}));
}

// The tile row as a world: written to "world.qvd" in the working folder (a test's own) and
// loaded with a grid of 50-unit cells.
inline std::unique_ptr<Object3D> loadTileWorld() {
    std::ofstream("world.qvd", std::ios::binary) << tileWorldText();
    return std::make_unique<Object3D>("WORLD", "world.qvd", IDENTITY, Vec3(), nullptr, 0, 50,
                                      Vec3(), Vec3());
}

// A cleared 640 × 480 world frame: a memory surface made current (lines are drawn into it) and
// the renderer's target, the depth buffer at 0.0 and every span-buffer row one free span.
class WorldFrame {
public:
    WorldFrame() : dc_(MGL_createMemoryDC(640, 480)) {
        MGL_makeCurrentDC(dc_);
        MGL_setPenDimensions(3, 3);
        frameBuffer = dc_->surface;
        clear();
    }
    ~WorldFrame() {
        frameBuffer = nullptr;
        MGL_makeCurrentDC(nullptr);
        MGL_destroyDC(dc_);
    }
    WorldFrame(const WorldFrame&) = delete;
    WorldFrame& operator=(const WorldFrame&) = delete;

    void clear() {
        std::fill(dc_->surface, dc_->surface + 640 * 480, std::uint8_t{0});
        std::fill(zBuffer, zBuffer + 640 * 480, 0.0f);
        resetSpanBuffer();
    }
    int pixel(int x, int y) const { return dc_->surface[y * 640 + x]; }
    // How many pixels hold the colour, and the rows they lie in.
    int count(int colour, int* firstRow = nullptr, int* lastRow = nullptr) const {
        int n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (pixel(x, y) == colour) {
                    if (n++ == 0 && firstRow) *firstRow = y;
                    if (lastRow) *lastRow = y;
                }
        return n;
    }

private:
    MGL_dc* dc_;
};
