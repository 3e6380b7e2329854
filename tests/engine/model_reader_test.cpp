// The model reader: the file's layout (header, counts, geometry sections, where each search
// starts), what a load leaves in the model, and the faults it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/collision_grid.h"
#include "engine/object3d.h"
#include "tests/engine/model_files.h"

namespace {

using Check = std::function<void(const Object3D&)>;

// The comparison is exact, without a tolerance, so expected values should be ones that the
// reader's float holds exactly, such as 0.5, 0.25 and 0.125. Failures are reported at these lines,
// which is why callers that loop set a trace naming the case.
void expectPoint(const Vec3& p, float x, float y, float z) {
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, z);
}

void expectCorners(const Polygon& p, std::vector<int> corners) {
    // The count is asserted first because the loop indexes corners by the polygon's own count. A
    // failure leaves only this helper; the calling test goes on.
    ASSERT_EQ(p.vertexCount, static_cast<int>(corners.size()));
    for (int k = 0; k < p.vertexCount; ++k) EXPECT_EQ(p.vertexIndices[k], corners[k]) << k;
}

// The one triangle of triangle.qvd, read in full.
void expectTriangle(const Object3D& m) {
    EXPECT_EQ(m.numberOfPoints, 3);
    EXPECT_EQ(m.numberOfPolygons, 1);
    EXPECT_EQ(m.numberOfFaces, 1);
    EXPECT_EQ(m.numberOfBspNodes, 1);
    expectPoint(m.points[1], 10.0f, 0.0f, 0.0f);
    expectPoint(m.points[2], 0.0f, 0.0f, 10.0f);
    // The file's polygon line is "1, 2, 3": point numbers count from 1 there and from 0 in memory.
    expectCorners(m.polygons[0], {0, 1, 2});
    EXPECT_EQ(m.polygons[0].faceId, 0);
    EXPECT_EQ(m.faces[0].colour, 42);
    // The file gives no slope class; it follows from the face normal (0, 1, 0).
    EXPECT_EQ(m.faces[0].slopeClass, FLAT_FLOOR);
    EXPECT_EQ(m.bspNodes[0].polygon, 0);
    // The file has "!!" in this point's place. Such a line uses up its point and leaves the normal
    // at zero, so the line after it belongs to point 2.
    expectPoint(m.pointNormals[1], 0.0f, 0.0f, 0.0f);
    expectPoint(m.pointNormals[2], 0.0f, 1.0f, 0.0f);
}

struct LayoutCase {
    const char* file;
    bool loads;
    Check check;
};

class ModelLayoutTest : public ModelTest {};

TEST_F(ModelLayoutTest, FixtureFilesLoadOrFailAsTheirLayoutSays) {
    // The table pairs fixtures just inside a rule with ones just outside it. A count of letters
    // reads as 0 and loads, while a blank count line is refused.
    const LayoutCase cases[] = {
        {"triangle.qvd", true, expectTriangle},
        {"triangle_crlf.qvd", true, expectTriangle},
        {"junk_before_header.qvd", true, expectTriangle},
        {"header_last_line.qvd", false, nullptr},
        {"count_letters.qvd", true, [](const Object3D& m) { EXPECT_EQ(m.numberOfBspNodes, 0); }},
        {"count_2000.qvd", true,
         [](const Object3D& m) {
             // The arrays follow the count, not the number of lines: only the first points are
             // listed, and the others up to 1999 stay at zero.
             EXPECT_EQ(m.numberOfPoints, 2000);
             expectPoint(m.points[2], 0.0f, 0.0f, 10.0f);
             expectPoint(m.points[1999], 0.0f, 0.0f, 0.0f);
         }},
        {"count_2001.qvd", false, nullptr},
        {"count_minus_one.qvd", false, nullptr},
        {"count_blank_line.qvd", false, nullptr},
        {"polygon_comma_tab.qvd", true,
         [](const Object3D& m) { expectCorners(m.polygons[0], {2, 0, 1}); }},
        // "3,1,2": the reader skips the 1 with the comma and reads no point from ",2".
        {"polygon_commas_alone.qvd", false, nullptr},
        {"polygon_blank_before_comma.qvd", true,
         [](const Object3D& m) { expectCorners(m.polygons[0], {0, 1, 2}); }},
        {"fewer_lines.qvd", true,
         [](const Object3D& m) {
             // The counts promise more than the sections list. What has no line keeps its
             // defaults: a point at zero, a polygon without corners or face, a node without
             // polygon. That is accepted as long as drawing does not reach such a polygon.
             EXPECT_EQ(m.numberOfPoints, 5);
             expectPoint(m.points[4], 0.0f, 0.0f, 0.0f);
             EXPECT_EQ(m.polygons[1].vertexCount, 0);
             EXPECT_EQ(m.polygons[1].faceId, -1);
             EXPECT_EQ(m.faces[1].colour, 7);
             EXPECT_EQ(m.faces[1].fillingType, FLAT_SHAD);
             EXPECT_EQ(m.bspNodes[1].polygon, -1);
         }},
        {"line_254.qvd", true,
         [](const Object3D& m) { expectPoint(m.points[1], 10.0f, 0.0f, 0.0f); }},
        // The empty line after a 255-character line ends "#vertices" after its first point.
        {"line_255.qvd", true,
         [](const Object3D& m) { expectPoint(m.points[1], 0.0f, 0.0f, 0.0f); }},
        // "#textures" runs to the end of the file, so the search for "#facenormals" fails.
        {"textures_last.qvd", false, nullptr},
        {"facenormals_first.qvd", true, expectTriangle},
        {"pointnormals_at_end.qvd", true,
         [](const Object3D& m) { expectPoint(m.pointNormals[2], 0.5f, 0.25f, 0.125f); }},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.file);
        const Object3D* m = load(modelFixturePath(c.file));
        // This has to stop the test on a mismatch, since a failed model has null arrays that the
        // check would read through.
        ASSERT_EQ(m->loadFailed, c.loads ? 0 : 1);
        if (c.check) c.check(*m);
    }
}

TEST_F(ModelLayoutTest, MissingFileFails) {
    EXPECT_EQ(load("missing.qvd")->loadFailed, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing.qvd"));
}

TEST_F(ModelLayoutTest, LoadStoresItsPlacementAndAllocatesTheWorkArrays) {
    // This quarter turn about y is not symmetric: a transposed copy would have m02 and m20 with
    // their signs exchanged. The model is constructed directly because load() passes only default
    // placements and scene 0.
    const Mat3 turned(0, 0, 1, 0, 1, 0, -1, 0, 0);
    Object3D m("city", modelFixturePath("triangle.qvd").c_str(), turned, Vec3(1, 2, 3), &textures,
               2, 40, Vec3(4, 5, 6), Vec3(7, 8, 9));
    ASSERT_EQ(m.loadFailed, 0);
    EXPECT_STREQ(m.name, "city");
    EXPECT_EQ(m.sceneId, 2);
    EXPECT_EQ(m.orientation.m02, 1.0f);
    EXPECT_EQ(m.orientation.m20, -1.0f);
    expectPoint(m.position, 1, 2, 3);
    expectPoint(m.startPosition, 4, 5, 6);
    expectPoint(m.shotOrigin, 7, 8, 9);
    // The model keeps the address of the caller's texture list and makes no copy, so the list has
    // to outlive it.
    EXPECT_EQ(m.textures, &textures);
    ASSERT_NE(m.cameraPoints, nullptr);
    ASSERT_NE(m.screenPoints, nullptr);
    ASSERT_NE(m.pointTransformed, nullptr);
    ASSERT_NE(m.pointProjected, nullptr);
    ASSERT_NE(m.generatedVertices, nullptr);
    ASSERT_NE(m.generatedFlagsA, nullptr);
    ASSERT_NE(m.generatedFlagsB, nullptr);
    ASSERT_NE(m.workPolygonA, nullptr);
    ASSERT_NE(m.workPolygonB, nullptr);
    // The work polygons start without corners but already own their index arrays, ready for
    // clipping to fill.
    EXPECT_EQ(m.workPolygonA->vertexCount, 0);
    EXPECT_NE(m.workPolygonB->vertexIndices, nullptr);
    EXPECT_EQ(m.generatedCount, 0);
    ASSERT_NE(m.collisionGrid, nullptr);
    EXPECT_EQ(m.collisionGrid->cellSize, 40);
    // The triangle spans 0 to 10 in x and z, so it lies in a single cell of size 40.
    EXPECT_EQ(m.collisionGrid->cells[0].count, 1);
}

TEST_F(ModelLayoutTest, NameIsCutTo31Characters) {
    const std::string longName(40, 'n');
    const Object3D* m = load(modelFixturePath("triangle.qvd"), 40, longName.c_str());
    // Building a string from the name relies on its terminator, so this also shows that the cut
    // name is still terminated.
    EXPECT_EQ(std::string(m->name), std::string(31, 'n'));
}

void expectReleased(const Object3D& m) {
    EXPECT_EQ(m.loadFailed, 1);
    // The counts go to 0 together with the arrays, so a loop bounded by a count does not touch a
    // null array.
    EXPECT_EQ(m.numberOfPoints + m.numberOfPolygons + m.numberOfFaces + m.numberOfBspNodes, 0);
    const void* arrays[] = {m.points,           m.pointNormals,     m.polygons,
                            m.faces,            m.bspNodes,         m.cameraPoints,
                            m.screenPoints,     m.pointTransformed, m.pointProjected,
                            m.workPolygonA,     m.workPolygonB,     m.generatedFlagsA,
                            m.generatedFlagsB,  m.generatedVertices, m.collisionGrid};
    for (const void* p : arrays) EXPECT_EQ(p, nullptr);
}

TEST_F(ModelLayoutTest, FailedLoadKeepsItsNameAndThePreviousDumps) {
    ASSERT_EQ(load(modelFixturePath("triangle.qvd"))->loadFailed, 0);
    const std::string bsp = dir.read("bspbaum.txt"), coll = dir.read("collPoly.txt");
    // Both dumps must have content at this point, or the comparisons after the failed load could
    // pass on two empty strings.
    ASSERT_NE(bsp, "");
    ASSERT_NE(coll, "");
    const Object3D* failed = load(modelFixturePath("count_2001.qvd"), 40, "LAB2");
    expectReleased(*failed);
    // The name and scene number are set even though the load fails, so a failed model can still be
    // told apart by name.
    EXPECT_STREQ(failed->name, "LAB2");
    EXPECT_EQ(failed->sceneId, 0);
    EXPECT_EQ(dir.read("bspbaum.txt"), bsp);
    EXPECT_EQ(dir.read("collPoly.txt"), coll);
}

TEST_F(ModelLayoutTest, WithoutGridOnlyTheListingIsRewritten) {
    dir.write("collPoly.txt", "earlier\n");
    // A cell size of -1 asks for no grid. The model loads all the same, and the old collPoly.txt
    // is left alone.
    const Object3D* m = load(modelFixturePath("triangle.qvd"), -1);
    ASSERT_EQ(m->loadFailed, 0);
    EXPECT_EQ(m->collisionGrid, nullptr);
    EXPECT_EQ(dir.read("collPoly.txt"), "earlier\n");
    // rfind with start 0 can match only at the very beginning, so this tests what the listing
    // starts with.
    EXPECT_EQ(dir.read("bspbaum.txt").rfind("#numberOfPoints: 3\n", 0), 0u);
}

TEST_F(ModelLayoutTest, FaceLinesListPolygonsInAnyOrderAndTheLaterFaceWins) {
    // Face 0 now lists polygons 1 and 0, in that order, and face 1 lists polygon 0 again. Polygon
    // 0 therefore goes first to face 0 and then to face 1, which keeps it.
    std::string text = edited(modelFixture("fewer_lines.qvd"), "#faces\n1\n\n",
                              "#faces\n2,\t1\n1\n\n");
    const Object3D* m = loadText(text);
    ASSERT_EQ(m->loadFailed, 0);
    EXPECT_EQ(m->polygons[0].faceId, 1);
    EXPECT_EQ(m->polygons[1].faceId, 0);
}

// Faults the file format leaves open, each refused as a failed load.
struct FaultCase {
    const char* what;
    std::string from;
    std::string to;
};

TEST_F(ModelLayoutTest, RefusesFaultyFiles) {
    const std::string base = modelFixture("triangle.qvd");
    // The string holds 51 numbers, the first "1" and 50 more. They run 1, 2, 3, 1 and so on, so as
    // corners each names an existing point and only their number is at fault.
    const std::string fifty = [] {
        std::string s = "1";
        for (int i = 1; i < 51; ++i) s += ",\t" + std::to_string(i % 3 + 1);
        return s;
    }();
    // Links and corners count from 1 here. With three points, corners 0 and 4 are both out of
    // range, and "backtree 1" makes node 1 its own child. The entries that remove a polygon or
    // face line leave the node that draws polygon 1 in place, which is what makes them faults.
    const FaultCase cases[] = {
        {"more vertex lines than points", "0.0,\t0.0,\t10.0\n\n", "0.0,\t0.0,\t10.0\n1,\t1,\t1\n\n"},
        {"more polygon lines than polygons", "1,\t2,\t3\n\n", "1,\t2,\t3\n1,\t2,\t3\n\n"},
        {"more face lines than faces", "#faces\n1\n\n", "#faces\n1\n1\n\n"},
        {"more face normals than faces", "0.0,\t1.0,\t0.0\n\n#faceproperties",
         "0.0,\t1.0,\t0.0\n0.0,\t1.0,\t0.0\n\n#faceproperties"},
        {"more face properties than faces", "1,\t42\n", "1,\t42\n1,\t42\n"},
        {"more BSP lines than nodes", "0 10 0 10\n\n", "0 10 0 10\n2: polygon 1\n\n"},
        {"more point normals than points", "!!\n0.0,\t1.0,\t0.0\n", "!!\n0.0,\t1.0,\t0.0\n!!\n"},
        {"polygon of 51 numbers", "1,\t2,\t3\n", fifty + "\n"},
        {"face of 51 numbers", "#faces\n1\n", "#faces\n" + fifty + "\n"},
        {"corner 0", "1,\t2,\t3\n", "0,\t2,\t3\n"},
        {"corner -1", "1,\t2,\t3\n", "1,\t-1,\t3\n"},
        {"corner beyond the points", "1,\t2,\t3\n", "1,\t2,\t4\n"},
        {"face of polygon 0", "#faces\n1\n", "#faces\n0\n"},
        {"face of a polygon beyond the count", "#faces\n1\n", "#faces\n2\n"},
        {"node of a polygon beyond the count", "1: polygon 1", "1: polygon 2"},
        {"front tree beyond the nodes", "1: polygon 1", "1: polygon 1 fronttree 2"},
        {"negative back list", "1: polygon 1", "1: polygon 1 backlist -1"},
        {"node drawing a polygon without corners", "1,\t2,\t3\n\n", "\n"},
        {"node drawing a polygon of no face", "#faces\n1\n\n", "#faces\n\n"},
        {"tree cycle", "1: polygon 1", "1: polygon 1 backtree 1"},
        {"list cycle", "1: polygon 1", "1: polygon 1 frontlist 1"},
        {"vertex line cut short", "10.0,\t0.0,\t0.0\n", "10.0,\t0.0\n"},
        {"polygon line ending in a comma", "1,\t2,\t3\n", "1,\t2,\t3,\n"},
        {"count value line blank", "#numberOfFaces\n1\n", "#numberOfFaces\n \n"},
        {"face properties without colour", "1,\t42\n", "1,\t\n"},
        {"face properties cut after the type", "1,\t42\n", "1\n"},
        {"node keyword without its value", "1: polygon 1", "1: polygon 1 fronttree"},
        {"node line of separators only", "1: polygon 1 plane 0 1 0 0 boundingbox 0 0 0 10 0 10",
         " : :"},
        {"plane cut short", "plane 0 1 0 0 boundingbox 0 0 0 10 0 10", "plane 0 1 0"},
        {"vertex nan", "10.0,\t0.0,\t0.0\n", "nan,\t0.0,\t0.0\n"},
        {"face normal inf", "0.0,\t1.0,\t0.0\n\n#faceproperties", "0.0,\tinf,\t0.0\n\n#faceproperties"},
        {"point normal beyond float", "!!\n", "1e39,\t0,\t0\n"},
        {"plane beyond float", "plane 0 1 0 0", "plane 0 1 0 -1e300"},
        // Each count line must begin with its whole keyword.
        {"points keyword cut short", "#numberOfPoints\n", "#numberOfPoint\n"},
        {"polygons keyword cut short", "#numberOfPolygons\n", "#numberOfPolygon\n"},
        {"faces keyword cut short", "#numberOfFaces\n", "#numberOfFace\n"},
        {"nodes keyword cut short", "#numberOfBspNodes\n", "#numberOfBspNode\n"},
        {"filling type 6", "1,\t42\n", "6,\t42\n"},
        {"filling type -1", "1,\t42\n", "-1,\t42\n"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Object3D* m = loadText(edited(base, c.from, c.to));
        expectReleased(*m);
        // The folder starts without a listing, so it stays empty only if none of the refused files
        // so far got as far as writing one.
        EXPECT_EQ(dir.read("bspbaum.txt"), "");
    }
}

TEST_F(ModelLayoutTest, NodesThatDrawingNeverReachesMayLackPolygons) {
    // Only the count is raised. The second node gets no line and keeps polygon -1, which would be
    // refused if drawing reached it.
    const std::string twoNodes = edited(modelFixture("triangle.qvd"), "#numberOfBspNodes\n1\n",
                                        "#numberOfBspNodes\n2\n");
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        // Node 2 has no line, so no polygon; node 1 does not lead to it.
        {"node linked from nowhere", twoNodes},
        // A tree node without a polygon draws only its subtrees, never the chains it lists.
        {"chain of a tree node without polygon",
         edited(twoNodes, "1: polygon 1", "1: polygon 0 frontlist 2 backlist 1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Object3D* m = loadText(c.text);
        ASSERT_EQ(m->loadFailed, 0);
        // Index 1 is the file's node 2. In the second case node 1 names it as front list and
        // itself as back list; both links are accepted because node 1 has no polygon, so neither
        // chain is followed.
        EXPECT_EQ(m->bspNodes[1].polygon, -1);
    }
}

TEST_F(ModelLayoutTest, PolygonOfNoFaceLoadsWhenNoNodeDrawsIt) {
    std::string text = edited(modelFixture("triangle.qvd"), "#numberOfPolygons\n1\n",
                              "#numberOfPolygons\n2\n");
    // The second polygon gets corners but no face line names it, so its face stays -1. The only
    // node draws the first polygon, which keeps the file acceptable.
    text = edited(text, "1,\t2,\t3\n\n", "1,\t2,\t3\n3,\t2,\t1\n\n");
    const Object3D* m = loadText(text);
    ASSERT_EQ(m->loadFailed, 0);
    EXPECT_EQ(m->polygons[1].faceId, -1);
    EXPECT_EQ(m->collisionGrid->cells[0].count, 1);  // only the floor of face 1
}

TEST_F(ModelLayoutTest, ModelWithoutPointsGetsNoGrid) {
    const Object3D* m = loadText(
        "#BSP V1.1 ascii\n#numberOfPoints\n0\n#numberOfPolygons\n0\n#numberOfFaces\n0\n"
        "#numberOfBspNodes\n0\n#vertices\n\n#polygons\n\n#faces\n\n#textures\n\n"
        "#facenormals\n\n#faceproperties\n\n#correspondences\n#bsptree\n\n#pointnormals\n");
    ASSERT_EQ(m->loadFailed, 0);
    // The default cell size of 40 does ask for a grid, but without points there is no extent to
    // divide. This is not a failure: the load succeeds and the listing is written.
    EXPECT_EQ(m->collisionGrid, nullptr);
    EXPECT_NE(dir.read("bspbaum.txt"), "");
}

TEST_F(ModelLayoutTest, GridTooLargeOrWithoutCellSizeFailsTheLoad) {
    const std::string base = modelFixture("triangle.qvd");
    // Cell size 0 is refused, unlike -1, which means that no grid is wanted.
    expectReleased(*loadText(base, 0));
    // 1e9 is a valid float, so the point itself can be read. The grid is what fails: with cells of
    // 40 it would need 25 million of them along x alone.
    expectReleased(*loadText(edited(base, "10.0,\t0.0,\t0.0\n", "1e9,\t0.0,\t0.0\n"), 40));
    // The grid comes before the listing, so a model whose grid fails leaves no listing.
    EXPECT_EQ(dir.read("bspbaum.txt"), "");
}

// Floors and ceilings, level or sloped, enter the grid; walls do not.
TEST_F(ModelLayoutTest, EveryFloorAndCeilingClassEntersTheGrid) {
    // The class follows the normal's y: 1 is a level floor, 0.8 a sloped one, negative values are
    // the matching ceilings and 0 is a wall. The sloped normals have length 1, as 0.36 + 0.64 = 1.
    struct Case {
        const char* normal;
        int slopeClass;
        int entries;
    } const cases[] = {
        {"0.0,\t1.0,\t0.0", FLAT_FLOOR, 1},     {"0.6,\t0.8,\t0.0", SLOPED_FLOOR, 1},
        {"0.0,\t-1.0,\t0.0", FLAT_CEILING, 1},  {"0.6,\t-0.8,\t0.0", SLOPED_CEILING, 1},
        {"1.0,\t0.0,\t0.0", WALL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.normal);
        const Object3D* m = loadText(edited(modelFixture("triangle.qvd"),
                                            "0.0,\t1.0,\t0.0\n\n#faceprop",
                                            std::string(c.normal) + "\n\n#faceprop"));
        ASSERT_EQ(m->loadFailed, 0);
        EXPECT_EQ(m->faces[0].slopeClass, c.slopeClass);
        // The wall's model has a grid too, only with nothing in its cell.
        ASSERT_NE(m->collisionGrid, nullptr);
        EXPECT_EQ(m->collisionGrid->cells[0].count, c.entries);
    }
}

// After x and after y exactly two characters are skipped, whatever they are; white space before
// the next number is allowed and text after z is ignored.
TEST_F(ModelLayoutTest, PointLinesSkipTwoCharactersAfterXAndAfterY) {
    // In "10,\t\t20" the comma and the first tab are the two skipped characters, and the second
    // tab is white space before the number. Numbers may have exponents, so 1e1 reads as 10.
    struct Case {
        const char* line;
        float x, y, z;
    } const cases[] = {
        {"10, 20, 30", 10, 20, 30},
        {"10,\t\t20,\t 30", 10, 20, 30},
        {"1e1,\t2e1,\t3e1 and a remark", 10, 20, 30},
        // ",2" and ",3" are skipped: y and z are read from "0,30" and "0".
        {"10,20,30", 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Object3D* m = loadText(edited(modelFixture("triangle.qvd"), "10.0,\t0.0,\t0.0\n",
                                            std::string(c.line) + "\n"));
        ASSERT_EQ(m->loadFailed, 0);
        expectPoint(m->points[1], c.x, c.y, c.z);
    }
}

}  // namespace
