// The model builder's pieces: the BSP compiler, the closing of T-junctions, the cell layout, the
// rule check and the writer, on small models and on the game's own scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/angles.h"
#include "engine/object3d.h"
#include "engine/texture_manager.h"
#include "tests/support/temp_dir.h"
#include "tests/world/game_folder.h"
#include "tools/modelbuild/compile.h"
#include "tools/modelbuild/layout.h"
#include "tools/modelbuild/qvd_writer.h"
#include "tools/modelbuild/scenes.h"

using namespace modelbuild;

namespace {

// Every polygon below a node's front tree lies on the side its normal points to, every one
// below its back tree on the other side, and every polygon of its chains in its plane.
void expectTreeOrdersSpace(const Model& m, const CompiledModel& c) {
    std::function<void(int, std::vector<std::pair<int, int>>&)> collect = [&](int node, auto& out) {
        if (node < 0) return;
        const BspRecord& r = c.nodes[node];
        for (int k = node; k >= 0; k = c.nodes[k].frontList) out.push_back({k, 0});
        for (int k = r.backList; k >= 0; k = c.nodes[k].backList) out.push_back({k, 0});
        collect(r.frontTree, out);
        collect(r.backTree, out);
    };
    for (std::size_t n = 0; n < c.nodes.size(); ++n) {
        const BspRecord& r = c.nodes[n];
        if (r.frontTree < 0 && r.backTree < 0) continue;
        V3 normal = m.faces[c.polygons[n].face].normal, p0 = c.points[c.polygons[n].corners[0]];
        for (int side = 0; side < 2; ++side) {
            std::vector<std::pair<int, int>> below;
            collect(side == 0 ? r.frontTree : r.backTree, below);
            for (auto [k, unused] : below)
                for (int corner : c.polygons[k].corners) {
                    double d = dot(normal, c.points[corner] - p0);
                    if (side == 0) EXPECT_GE(d, -0.02) << m.name << " node " << n << " polygon " << k;
                    else EXPECT_LE(d, 0.02) << m.name << " node " << n << " polygon " << k;
                }
        }
    }
}

// No point of the model lies inside an edge of a polygon: neighbours share their edges whole.
void expectNoTJunctions(const CompiledModel& c) {
    for (std::size_t i = 0; i < c.polygons.size(); ++i) {
        const std::vector<int>& k = c.polygons[i].corners;
        for (std::size_t e = 0; e < k.size(); ++e) {
            V3 a = c.points[k[e]], b = c.points[k[(e + 1) % k.size()]], d = b - a;
            for (std::size_t p = 0; p < c.points.size(); ++p) {
                double t = dot(c.points[p] - a, d) / dot(d, d);
                if (t <= 1e-6 || t >= 1 - 1e-6) continue;
                V3 off = c.points[p] - (a + d * t);
                EXPECT_GT(dot(off, off), 1e-4) << "point " << p << " inside an edge of polygon " << i;
            }
        }
    }
}

TEST(ModelBuilder, CrossingWallsAreSplitAndTheTreeOrdersThem) {
    Model m;
    m.name = "cross";
    m.textured({{0, 0, -10}, {0, 0, 10}, {0, 10, 10}, {0, 10, -10}}, {1, 0, 0}, "brick", 128);
    m.textured({{-10, 0, 0}, {10, 0, 0}, {10, 10, 0}, {-10, 10, 0}}, {0, 0, 1}, "brick", 128);
    CompiledModel c = compile(m);
    EXPECT_EQ(c.polygons.size(), 3u);  // one of the two is cut in half by the other's plane
    EXPECT_EQ(c.nodes.size(), c.polygons.size());
    expectTreeOrdersSpace(m, c);
}

TEST(ModelBuilder, APointOnANeighboursEdgeBecomesACornerOfIt) {
    Model m;
    m.name = "floor";
    m.textured({{0, 0, 0}, {20, 0, 0}, {20, 0, 10}, {0, 0, 10}}, {0, 1, 0}, "tiles", 64);
    m.textured({{0, 0, 10}, {10, 0, 10}, {10, 0, 20}, {0, 0, 20}}, {0, 1, 0}, "tiles", 64);
    m.textured({{10, 0, 10}, {20, 0, 10}, {20, 0, 20}, {10, 0, 20}}, {0, 1, 0}, "tiles", 64);
    CompiledModel c = compile(m);
    expectNoTJunctions(c);
    std::size_t corners = 0;
    for (const CompiledPolygon& p : c.polygons) corners += p.corners.size();
    EXPECT_EQ(corners, 13u);  // the long floor gains the corner (10, 0, 10) of its neighbours
}

TEST(ModelBuilder, TheGamesModelsHaveOrderedTreesAndNoTJunctions) {
    for (const Model& m : {buildCity(), buildHouse1(), buildHouse2(), buildRobot(), buildPlayer()}) {
        CompiledModel c = compile(m);
        expectTreeOrdersSpace(m, c);
        expectNoTJunctions(c);
    }
}

TEST(ModelBuilder, CellsGetFloorCeilingClosingWallsAndTheLintelOverALowerNeighbour) {
    Layout l;
    Cell room;
    room.x0 = 5, room.x1 = 105, room.z0 = -105, room.z1 = -5;
    room.ceiling = 150;
    room.floorTexture = "wood", room.ceilingTexture = "ceiling", room.sideTexture = "plaster";
    Cell door = room;
    door.x0 = 105, door.x1 = 125, door.z0 = -75, door.z1 = -35;
    door.ceiling = 100;
    door.sideTexture = "door";
    l.add(room);
    l.add(door);
    Model m;
    l.emit(m, [](const std::string&) { return std::pair<double, bool>{128, false}; });
    int floors = 0, ceilings = 0, lintels = 0, walls = 0;
    for (const Poly& p : m.polys) {
        V3 n = m.faces[p.face].normal;
        if (n.y > 0.5) ++floors;
        else if (n.y < -0.5) ++ceilings;
        else {
            ++walls;
            double lo = 1e9;
            for (const V3& v : p.pts) lo = std::min(lo, v.y);
            if (lo == 100 && n.x < -0.5) ++lintels;  // above the niche, facing into the room
        }
    }
    EXPECT_EQ(floors, 2);
    EXPECT_EQ(ceilings, 2);
    EXPECT_EQ(lintels, 1);
    // The room: west, north, south and the two pieces of the east side beside the niche, plus
    // the lintel; the niche: its north, south and east sides.
    EXPECT_EQ(walls, 6 + 3);
}

TEST(ModelBuilder, AFloorEdgeOnALineOfTheCollisionGridStopsTheBuild) {
    Model m;
    m.name = "bad";
    m.cellSize = 40;
    m.textured({{0, 0, -35}, {45, 0, -35}, {45, 0, -5}, {0, 0, -5}}, {0, 1, 0}, "tiles", 64);
    CompiledModel c = compile(m);
    EXPECT_EXIT(checkRules(m, c), ::testing::ExitedWithCode(1), "floor edge on a cell line");
}

TEST(ModelBuilder, AWrittenModelLoadsWithTheGamesReaderWithItsTextureTheRightWayRound) {
    ScopedTempDir dir;
    setenv("MGL_ROOT", ORVAN_GAME_DIR, 1);
    fillAngleTables();
    Model m;
    m.name = "wall";
    // A wall facing -z, seen by a viewer looking along +z (the start's view): texture u runs to
    // the viewer's right, which is world -x; v runs down.
    m.textured({{-128, 0, 50}, {0, 0, 50}, {0, 128, 50}, {-128, 128, 50}}, {0, 0, -1}, "brick", 128);
    m.textured({{0, 0, 0}, {64, 0, 0}, {64, 0, -64}, {0, 0, -64}}, {0, 1, 0}, "tiles", 128);
    CompiledModel c = compile(m);
    writeModelFile(m, c, (dir.path() / "small.qvd").string());
    TextureManager textures(TEXTURE_LIST_CAPACITY);
    Object3D model("SMALL", (dir.path() / "small.qvd").c_str(), Mat3(1, 0, 0, 0, 1, 0, 0, 0, 1), Vec3(),
                   &textures, 0, 20, Vec3(), Vec3());
    ASSERT_EQ(model.loadFailed, 0);
    ASSERT_EQ(model.numberOfPolygons, int(c.polygons.size()));
    for (int i = 0; i < model.numberOfPolygons; ++i) {
        const Polygon& p = model.polygons[i];
        auto corner = [&](float x, float y, float z) {
            for (int k = 0; k < p.vertexCount; ++k) {
                Vec3 v = model.points[p.vertexIndices[k]];
                if (v.x == x && v.y == y && v.z == z) return k;
            }
            return -1;
        };
        if (model.faces[p.faceId].normal.z < -0.5f) {
            int left = corner(0, 128, 50), right = corner(-128, 128, 50), bottom = corner(0, 0, 50);
            ASSERT_GE(left, 0);
            EXPECT_FLOAT_EQ(p.texCoords[right].u - p.texCoords[left].u, 256.0f);
            EXPECT_FLOAT_EQ(p.texCoords[bottom].v - p.texCoords[left].v, 256.0f);
        } else {
            int origin = corner(0, 0, 0), far = corner(64, 0, -64);
            ASSERT_GE(origin, 0);
            EXPECT_FLOAT_EQ(p.texCoords[far].u - p.texCoords[origin].u, 128.0f);
            EXPECT_FLOAT_EQ(p.texCoords[far].v - p.texCoords[origin].v, 128.0f);
        }
    }
}

}  // namespace
