// The collision grid: its bounds, how polygons enter the cells, and the height probe.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/angles.h"
#include "engine/collision_grid.h"
#include "tests/support/fatal_error.h"

namespace {

// A model's geometry as the grid borrows it: points, polygons and one face per polygon.
class GridModel {
public:
    explicit GridModel(int capacity) : polygons_(new Polygon[capacity]), faces_(new Face[capacity]) {
        points_.reserve(4 * capacity);  // the grid keeps a pointer to the points
    }
    ~GridModel() {
        delete[] polygons_;
        delete[] faces_;
    }

    // Adds a polygon through the given (x, y, z) corners whose face has the given normal;
    // returns its index.
    int add(std::initializer_list<Vec3> corners, Vec3 normal = Vec3(0, 1, 0)) {
        const int index = count_++;
        std::vector<int> indices;
        for (const Vec3& c : corners) {
            indices.push_back(static_cast<int>(points_.size()));
            points_.push_back(c);
        }
        polygons_[index].setVertices(static_cast<int>(indices.size()), indices.data());
        polygons_[index].faceId = index;
        faces_[index].setNormal(normal);
        return index;
    }
    // A horizontal square of the given side with its low corner at (x, z), at height y. Corners
    // run so that the inside is on the positive side of every edge.
    int square(float x, float z, float side, float y, Vec3 normal = Vec3(0, 1, 0)) {
        return add({Vec3(x, y, z), Vec3(x + side, y, z), Vec3(x + side, y, z + side),
                    Vec3(x, y, z + side)},
                   normal);
    }

    CollisionGrid grid(float minX, float maxX, float minZ, float maxZ, int cellSize) const {
        return CollisionGrid(minX, maxX, minZ, maxZ, cellSize, points_.data(), polygons_,
                             faces_);
    }
    Polygon* polygon(int i) { return &polygons_[i]; }
    Face& face(int i) { return faces_[i]; }

private:
    std::vector<Vec3> points_;
    Polygon* polygons_;
    Face* faces_;
    int count_ = 0;
};

class CollisionGridTest : public ::testing::Test {
protected:
    void SetUp() override { fillAngleTables(); }
};

const GridCell& cellAt(const CollisionGrid& g, int column, int row) {
    return g.cells[row * g.columns + column];
}

struct Probe {
    int result;
    float floorOffset;
    float ceilingDistance;
};

// Probes with both outputs preset to -7, so an untouched output shows.
Probe probe(const CollisionGrid& g, float x, float y, float z) {
    Probe p{0, -7.0f, -7.0f};
    p.result = g.probeHeights(Vec3(x, y, z), &p.floorOffset, &p.ceilingDistance);
    return p;
}

TEST_F(CollisionGridTest, BoundsForCellSizeForty) {
    struct Case {
        float extent;
        int asMinimum;
        int asMaximum;
    } const cases[] = {
        {95.3f, 80, 120}, {40.0f, 40, 80},    {39.9f, 0, 40},     {0.0f, 0, 40},
        {-0.5f, -40, 0},  {-39.9f, -40, 0},   {-40.0f, -80, -40}, {-45.0f, -80, -40},
    };
    GridModel m(1);
    for (const Case& c : cases) {
        const CollisionGrid low = m.grid(c.extent, 200.0f, c.extent, 200.0f, 40);
        EXPECT_EQ(low.minX, c.asMinimum) << c.extent;
        EXPECT_EQ(low.minZ, c.asMinimum) << c.extent;
        EXPECT_EQ(low.columns, (240 - c.asMinimum) / 40) << c.extent;
        const CollisionGrid high = m.grid(-200.0f, c.extent, -200.0f, c.extent, 40);
        EXPECT_EQ(high.maxX, c.asMaximum) << c.extent;
        EXPECT_EQ(high.maxZ, c.asMaximum) << c.extent;
        EXPECT_EQ(high.rows, (c.asMaximum + 240) / 40) << c.extent;
        for (int i = 0; i < high.columns * high.rows; ++i) EXPECT_EQ(high.cells[i].count, 0);
    }
}

TEST_F(CollisionGridTest, GridCoversFromMinimumUpToButNotIncludingMaximum) {
    GridModel m(1);
    m.square(-90, -90, 140, 5);  // reaches past the whole grid below
    CollisionGrid g = m.grid(-45.0f, 39.9f, -45.0f, 39.9f, 40);
    ASSERT_EQ(g.minX, -80);
    ASSERT_EQ(g.maxX, 40);
    g.addPolygon(m.polygon(0), 0);

    EXPECT_EQ(probe(g, -80.0f, 0, 0).result, 1);  // on minX: column 0
    EXPECT_EQ(probe(g, 0, 0, -80.0f).result, 1);  // on minZ: row 0
    EXPECT_EQ(probe(g, 40.0f, 0, 0).result, 0);   // on maxX: outside
    EXPECT_EQ(probe(g, 0, 0, 40.0f).result, 0);   // on maxZ: outside
    EXPECT_EQ(probe(g, -80.01f, 0, 0).result, 0);
    EXPECT_EQ(probe(g, NAN, 0, 0).result, 0);
    // Just below maxX, x − minX rounds up to the grid's width; the point still lands in the
    // last column, not past the cells.
    const Probe edge = probe(g, std::nextafter(40.0f, 0.0f), 0, std::nextafter(40.0f, 0.0f));
    EXPECT_EQ(edge.result, 1);
    EXPECT_EQ(edge.floorOffset, 5.0f);
}

TEST_F(CollisionGridTest, NegativeMultipleMaximumKeepsPolygonsInsideTheCells) {
    GridModel m(1);
    const int p = m.square(-120, -120, 80, 0);  // reaches x = z = −40, the grid's end
    CollisionGrid g = m.grid(-120.0f, -40.0f, -120.0f, -40.0f, 40);  // −160 .. −40
    ASSERT_EQ(g.maxX, -40);
    ASSERT_EQ(g.columns, 3);
    g.addPolygon(m.polygon(p), p);  // ASan shows any write past the cell array
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(cellAt(g, c, r).count, c >= 1 && r >= 1 ? 1 : 0) << c << "," << r;
}

TEST_F(CollisionGridTest, SmallPolygonEntersItsOneCellIntersected) {
    GridModel m(1);
    const int p = m.add({Vec3(50, 0, 50), Vec3(70, 0, 50), Vec3(60, 0, 70)});
    CollisionGrid g = m.grid(0.0f, 119.0f, 0.0f, 119.0f, 40);
    g.addPolygon(m.polygon(p), p);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c)
            EXPECT_EQ(cellAt(g, c, r).count, c == 1 && r == 1 ? 1 : 0) << c << "," << r;
    EXPECT_EQ(cellAt(g, 1, 1).polygon[0], p);
    EXPECT_EQ(cellAt(g, 1, 1).state[0], INTERSECTED);
}

TEST_F(CollisionGridTest, CellsWhollyInsideALargeFloorHoldItInside) {
    GridModel m(1);
    const int p = m.square(-10, -10, 140, 3);
    CollisionGrid g = m.grid(-10.0f, 130.0f, -10.0f, 130.0f, 40);  // −40 .. 160
    g.addPolygon(m.polygon(p), p);
    // Columns and rows 1 to 3 lie wholly inside; the outer ring holds the edges.
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) {
            const bool inner = c >= 1 && c <= 3 && r >= 1 && r <= 3;
            ASSERT_EQ(cellAt(g, c, r).count, 1);
            EXPECT_EQ(cellAt(g, c, r).state[0], inner ? INSIDE : INTERSECTED) << c << "," << r;
        }
    const Probe hit = probe(g, 60, 1, 60);
    EXPECT_EQ(hit.result, 1);
    EXPECT_EQ(hit.floorOffset, 2.0f);
    EXPECT_EQ(hit.ceilingDistance, 1e15f);
}

// Square 0..120 aligned with the cells, corners running so that its inside has s <= 0.
TEST_F(CollisionGridTest, EdgesOnCellBoundaries) {
    GridModel m(1);
    const int p = m.add({Vec3(0, 0, 0), Vec3(0, 0, 120), Vec3(120, 0, 120), Vec3(120, 0, 0)});
    CollisionGrid g = m.grid(0.0f, 120.0f, 0.0f, 120.0f, 40);
    g.addPolygon(m.polygon(p), p);
    // The box ends on a boundary, so it also takes the column and row that begin at 120.
    for (int r = 0; r <= 3; ++r)
        for (int c = 0; c <= 3; ++c) EXPECT_EQ(cellAt(g, c, r).count, 1) << c << "," << r;
    // The edge of constant x on x = 0 survives in no column: the cell's corner decides.
    EXPECT_EQ(cellAt(g, 0, 1).state[0], INSIDE);
    // The edge of constant z on z = 0 survives in row 0 of every column it crosses.
    EXPECT_EQ(cellAt(g, 0, 0).state[0], INTERSECTED);
    EXPECT_EQ(cellAt(g, 1, 0).state[0], INTERSECTED);
    EXPECT_EQ(cellAt(g, 2, 0).state[0], INTERSECTED);
    // z = 120 lies on the end of row 2 and the start of row 3: it survives in both.
    EXPECT_EQ(cellAt(g, 1, 2).state[0], INTERSECTED);
    EXPECT_EQ(cellAt(g, 1, 3).state[0], INTERSECTED);
    EXPECT_EQ(cellAt(g, 1, 1).state[0], INSIDE);
    // The edge on x = 120, the end of column 2, survives there no more than on its start.
    EXPECT_EQ(cellAt(g, 2, 1).state[0], INSIDE);
    // Column 3 begins on x = 120. Its corner (120, 40) lies on the square's edge, which counts
    // as inside, so the cell holds the square as INSIDE, and a probe there takes the square
    // untested although the point lies beyond it.
    EXPECT_EQ(cellAt(g, 3, 1).state[0], INSIDE);
    const Probe beyond = probe(g, 140, 5, 60);
    EXPECT_EQ(beyond.result, 1);
    EXPECT_EQ(beyond.floorOffset, -5.0f);
}

// Edges z = 20 + (x − 20)/4, x + z = 240 and x = 20 + (z − 20)/4, each cutting through cells at
// a slant. A cell is INSIDE only when no edge part lies in it and its corner is inside.
TEST_F(CollisionGridTest, StatesOfEveryCellOfASlantedTrianglesBox) {
    GridModel m(1);
    const int p = m.add({Vec3(20, 0, 20), Vec3(180, 0, 60), Vec3(60, 0, 180)});
    CollisionGrid g = m.grid(0.0f, 199.0f, 0.0f, 199.0f, 40);
    ASSERT_EQ(g.columns, 5);
    ASSERT_EQ(g.rows, 5);
    g.addPolygon(m.polygon(p), p);
    // Row by row along z; I for INSIDE, X for INTERSECTED. Cell (2, 2) meets the edge
    // x + z = 240 only at its far corner (120, 120): a single point does not count.
    const char* const states[5] = {"XXXXX", "XIXXX", "XXIXX", "XXXXX", "XXXXX"};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            ASSERT_EQ(cellAt(g, c, r).count, 1) << c << "," << r;
            EXPECT_EQ(cellAt(g, c, r).state[0], states[r][c] == 'I' ? INSIDE : INTERSECTED)
                << c << "," << r;
        }
}

// The edge from (50, 30) to (120, 55) starts inside column 1 and enters row 1 only between
// x = 78 and 80, the column's end: cell (1, 1) must still hold the floor as INTERSECTED, or a
// probe there would take the floor beyond that edge.
TEST_F(CollisionGridTest, EdgeJustCuttingACellsCornerKeepsTheCellIntersected) {
    GridModel m(1);
    const int p = m.add({Vec3(50, 0, 30), Vec3(120, 0, 55), Vec3(120, 0, 150), Vec3(0, 0, 150),
                         Vec3(0, 0, 20)});
    CollisionGrid g = m.grid(0.0f, 120.0f, 0.0f, 150.0f, 40);
    g.addPolygon(m.polygon(p), p);
    ASSERT_EQ(cellAt(g, 1, 1).count, 1);
    EXPECT_EQ(cellAt(g, 1, 1).state[0], INTERSECTED);
    EXPECT_EQ(probe(g, 79.5f, 0, 40.2f).result, 0);  // just below the edge, outside the floor
    EXPECT_EQ(probe(g, 60, 0, 60).result, 1);
}

TEST_F(CollisionGridTest, FarCellOfATrianglesBoxHoldsItButAProbeThereDoesNotTakeIt) {
    GridModel m(1);
    const int p = m.add({Vec3(0, 0, 0), Vec3(120, 0, 0), Vec3(0, 0, 120)});
    CollisionGrid g = m.grid(0.0f, 120.0f, 0.0f, 120.0f, 40);
    g.addPolygon(m.polygon(p), p);
    ASSERT_EQ(cellAt(g, 2, 2).count, 1);
    EXPECT_EQ(cellAt(g, 2, 2).state[0], INTERSECTED);
    const Probe far = probe(g, 100, 0, 100);
    EXPECT_EQ(far.result, 0);
    EXPECT_EQ(far.floorOffset, -7.0f);  // the caller's values stay
    EXPECT_EQ(far.ceilingDistance, -7.0f);
    const Probe near = probe(g, 90, 0, 20);  // same column, inside the triangle
    EXPECT_EQ(near.result, 1);
    EXPECT_EQ(near.floorOffset, 0.0f);
}

TEST_F(CollisionGridTest, EdgeTestUsesTheClosingEdgeAsReferenceAndAToleranceOnTheOthers) {
    GridModel m(1);
    // Inside positive; the closing edge runs from (0, 40) to (0, 0).
    const int p = m.square(0, 0, 40, 0);
    CollisionGrid g = m.grid(-1.0f, 79.0f, -1.0f, 79.0f, 40);  // −40 .. 80
    g.addPolygon(m.polygon(p), p);
    struct Case {
        float x, z;
        int covered;
    } const cases[] = {
        {20.0f, 20.0f, 1},    // inside
        {0.0f, 20.0f, 0},     // on the closing edge
        {20.0f, 0.0f, 1},     // on the first edge
        {40.0f, 20.0f, 1},    // on the second edge
        {40.001f, 20.0f, 1},  // outside the second edge by s = −0.04
        {40.0015f, 20.0f, 0}, // by s = −0.06
        {41.0f, 20.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(probe(g, c.x, 0, c.z).result, c.covered) << c.x << "," << c.z;
}

TEST_F(CollisionGridTest, EntriesAreOrderedByFirstVertexHeightWithEqualHeightsFirst) {
    GridModel m(3);
    // Only the first vertex's height counts: the other corners would order them c, a, b.
    const int a = m.add({Vec3(50, 5, 50), Vec3(60, 0, 50), Vec3(55, 0, 60)});
    const int b = m.add({Vec3(50, 0, 50), Vec3(60, 9, 50), Vec3(55, 9, 60)});
    const int c = m.add({Vec3(51, 5, 51), Vec3(61, -3, 51), Vec3(56, -3, 61)});
    CollisionGrid g = m.grid(0.0f, 100.0f, 0.0f, 100.0f, 40);
    g.addPolygon(m.polygon(a), a);
    g.addPolygon(m.polygon(b), b);
    g.addPolygon(m.polygon(c), c);
    const GridCell& cell = cellAt(g, 1, 1);
    ASSERT_EQ(cell.count, 3);
    EXPECT_EQ(cell.polygon[0], b);
    EXPECT_EQ(cell.polygon[1], c);
    EXPECT_EQ(cell.polygon[2], a);
}

TEST_F(CollisionGridTest, ProbeReportsTheNearestFloorAndTheLowestCeilingAbove) {
    const Vec3 up(0, 1, 0), down(0, -1, 0);
    struct Case {
        const char* what;
        std::vector<std::pair<float, Vec3>> squares;  // height and normal of each square
        float floorOffset;
        float ceilingDistance;
    } const cases[] = {
        {"equal distances: the earlier (lower) floor stays", {{-10, up}, {10, up}}, -10, 1e15f},
        {"nearest floor above the point", {{-10, up}, {4, up}}, 4, 1e15f},
        {"ceiling at the point's height ignored", {{0, down}, {20, down}}, 1e15f, 20},
        {"lowest ceiling above", {{-5, down}, {30, down}, {25, down}}, 1e15f, 25},
        {"equal ceilings", {{-3, up}, {25, down}, {25, down}}, -3, 25},
        {"only ceilings below", {{-5, down}}, 1e15f, 1e15f},
    };
    for (const Case& c : cases) {
        GridModel m(static_cast<int>(c.squares.size()));
        CollisionGrid g = m.grid(0.0f, 79.0f, 0.0f, 79.0f, 40);
        for (const auto& [height, normal] : c.squares) {
            const int p = m.square(0, 0, 79, height, normal);
            g.addPolygon(m.polygon(p), p);
        }
        const Probe r = probe(g, 30, 0, 30);
        EXPECT_EQ(r.result, 1) << c.what;
        EXPECT_EQ(r.floorOffset, c.floorOffset) << c.what;
        EXPECT_EQ(r.ceilingDistance, c.ceilingDistance) << c.what;
    }
}

// A face classed flat is taken at the height of its first vertex, not from its plane, though
// its corners rise by one unit along x and its normal tilts to match.
TEST_F(CollisionGridTest, FlatFacesAreTakenAtTheirFirstVertexHeight) {
    struct Case {
        float y;  // the first vertex's height; the far corners lie one higher
        Vec3 normal;
        int slopeClass;
        float floorOffset, ceilingDistance;
    } const cases[] = {
        {2, Vec3(-0.025f, 1, 0), FLAT_FLOOR, 2, 1e15f},
        {20, Vec3(0.025f, -1, 0), FLAT_CEILING, 1e15f, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        GridModel m(1);
        const int p = m.add({Vec3(0, c.y, 0), Vec3(40, c.y + 1, 0), Vec3(40, c.y + 1, 40),
                             Vec3(0, c.y, 40)},
                            c.normal);
        ASSERT_EQ(m.face(p).slopeClass, c.slopeClass);
        CollisionGrid g = m.grid(0.0f, 39.0f, 0.0f, 39.0f, 40);
        g.addPolygon(m.polygon(p), p);
        const Probe r = probe(g, 30, 0, 20);
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.floorOffset, c.floorOffset);
        EXPECT_EQ(r.ceilingDistance, c.ceilingDistance);
    }
}

TEST_F(CollisionGridTest, SlopedFaceHeightsComeFromTheirPlane) {
    GridModel m(2);
    // Floor rising along x: y = 10 + 0.75·x (normal (−0.6, 0.8, 0)); first vertex at x = 0.
    const int floor = m.add({Vec3(0, 10, 0), Vec3(40, 40, 0), Vec3(40, 40, 40), Vec3(0, 10, 40)},
                            Vec3(-0.6f, 0.8f, 0));
    // Ceiling falling along z: y = 100 − z·(0.5/0.5); normal (0, −0.5, −0.5) is below −cos 85°.
    const int ceiling =
        m.add({Vec3(0, 100, 0), Vec3(0, 60, 40), Vec3(40, 60, 40), Vec3(40, 100, 0)},
              Vec3(0, -0.5f, -0.5f));
    ASSERT_EQ(m.face(floor).slopeClass, SLOPED_FLOOR);
    ASSERT_EQ(m.face(ceiling).slopeClass, SLOPED_CEILING);
    CollisionGrid g = m.grid(0.0f, 39.0f, 0.0f, 39.0f, 40);
    g.addPolygon(m.polygon(floor), floor);
    g.addPolygon(m.polygon(ceiling), ceiling);
    const Probe r = probe(g, 20, 5, 10);
    EXPECT_EQ(r.result, 1);
    EXPECT_FLOAT_EQ(r.floorOffset, 10 + 0.75f * 20 - 5);
    EXPECT_FLOAT_EQ(r.ceilingDistance, 100 - 10 - 5);
}

TEST_F(CollisionGridTest, HundredAndFirstPolygonOfACellEndsTheProgram) {
    GridModel m(101);
    CollisionGrid g = m.grid(0.0f, 39.0f, 0.0f, 39.0f, 40);
    for (int i = 0; i < 100; ++i) {
        const int p = m.add({Vec3(10, float(i), 10), Vec3(20, 0, 10), Vec3(15, 0, 20)});
        g.addPolygon(m.polygon(p), p);
    }
    EXPECT_EQ(cellAt(g, 0, 0).count, 100);
    const int last = m.add({Vec3(10, 0, 10), Vec3(20, 0, 10), Vec3(15, 0, 20)});
    EXPECT_EQ(fatalMessageOf([&] { g.addPolygon(m.polygon(last), last); }),
              "Couldn't finish creation of collision detection data structure since too many "
              "polygons exist in one grid cell!");
    EXPECT_EQ(cellAt(g, 0, 0).count, 100);
}

TEST_F(CollisionGridTest, CandidateWithoutAFloorOrCeilingClassEndsTheProgram) {
    GridModel m(1);
    const int p = m.square(0, 0, 39, 0);
    CollisionGrid g = m.grid(0.0f, 39.0f, 0.0f, 39.0f, 40);
    g.addPolygon(m.polygon(p), p);
    m.face(p).setNormal(Vec3(1, 0, 0));
    EXPECT_EQ(fatalMessageOf([&] { probe(g, 20, 0, 20); }),
              "Not defined kind of polygon in collision detection object!");
}

TEST_F(CollisionGridTest, FitsRefusesExtentsNoModelHas) {
    EXPECT_TRUE(CollisionGrid::fits(-1000, 1000, -1000, 1000, 40));
    EXPECT_TRUE(CollisionGrid::fits(0, 0, 0, 0, 1));
    EXPECT_FALSE(CollisionGrid::fits(0, 1000, 0, 1000, 0));
    EXPECT_FALSE(CollisionGrid::fits(0, INFINITY, 0, 1000, 40));
    EXPECT_FALSE(CollisionGrid::fits(NAN, 10, 0, 10, 40));
    EXPECT_FALSE(CollisionGrid::fits(-3e9f, 10, 0, 10, 40));
    EXPECT_FALSE(CollisionGrid::fits(0, 100000, 0, 100000, 40));  // 2500 × 2500 cells
}

}  // namespace
