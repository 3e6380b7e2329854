// The debug dumps: "bspbaum.txt" and "collPoly.txt" of a small model, line for line.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/object3d.h"
#include "tests/engine/model_files.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    // Splitting drops the line breaks, so a text with a final break and one without give the same
    // lines. Tests that care about the last break compare the whole text as well.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class ModelDumpsTest : public ModelTest {
protected:
    void SetUp() override {
        // This override hides the base class's, so the angle tables are filled only through this
        // call. The bitmaps have to be in the folder before a test loads a model that names them.
        ModelTest::SetUp();
        dir.write("tile.bmp", textureBitmap());
        dir.write("brick.bmp", textureBitmap());
    }
};

TEST_F(ModelDumpsTest, BothDumpsOfASmallModelLineForLine) {
    // The texture list is shared by all loads of a test, and the listing shows entries that
    // earlier models left in it.
    textures.addTexture(256, 128, "brick", "brick.bmp");  // declared by an earlier model
    ASSERT_EQ(load(modelFixturePath("dump.qvd"))->loadFailed, 0);
    const std::string bsp = dir.read("bspbaum.txt"), coll = dir.read("collPoly.txt");
    EXPECT_EQ(linesOf(bsp), linesOf(modelFixture("dump_bspbaum.txt")));
    EXPECT_EQ(linesOf(coll), linesOf(modelFixture("dump_collPoly.txt")));
    // Every line ends with its line break, the last one too.
    EXPECT_EQ(bsp, modelFixture("dump_bspbaum.txt"));
    EXPECT_EQ(coll, modelFixture("dump_collPoly.txt"));
}

// The face and node lines the small model does not show: the other filling types' names, and
// a node with a list.
TEST_F(ModelDumpsTest, FaceLinesOfEveryFillingTypeAndNodeListsInTheirOrder) {
    dir.write("floor.bmp", textureBitmap());
    // An empty from means that the fixture is loaded unchanged. The edits alter a face's filling
    // type, and the line expected is the one with that type's name. The exponent in "1e-005" is
    // written with three digits, where C's printf needs only two.
    struct Case {
        const char* fixture;
        const char* from;
        const char* to;
        const char* line;
    } const cases[] = {
        {"dump.qvd", "0,\t3\n", "1,\t3\n", "FLAT_SHAD (3, 3, 3)\tnorm(1, 0, 0)"},
        {"dump.qvd", "5,\ttile\n", "3,\ttile\n", "AFFTEX_SHAD\tnorm(1e-005, 1, 0)"},
        {"dump.qvd", "5,\ttile\n", "4,\ttile\n", "PERSPTEX_SHAD\tnorm(1e-005, 1, 0)"},
        {"textured.qvd", "", "", "poly(0)\tFrontList(-1)\tBackList(1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text = modelFixture(c.fixture);
        // edited() must not get an empty from: an empty string is found at every position, so its
        // check for a single occurrence would fail.
        ASSERT_EQ(loadText(*c.from ? edited(text, c.from, c.to) : text)->loadFailed, 0);
        const std::vector<std::string> lines = linesOf(dir.read("bspbaum.txt"));
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
    }
}

TEST_F(ModelDumpsTest, NodesWithoutPolygonAreListedWithPolygonMinusOne) {
    // "polygon 0" in the file: the root and the root of its front subtree have no polygon.
    ASSERT_EQ(load(modelFixturePath("nodes_without_polygon.qvd"))->loadFailed, 0);
    const std::vector<std::string> bsp = linesOf(dir.read("bspbaum.txt"));
    const auto tree = std::find(bsp.begin(), bsp.end(), "#bsptree");
    // Without "#bsptree" the distance is 0 and the test stops here, before tree + 14 could pass
    // the end. The 14 lines are the heading, two nodes of six lines and the first line of a third.
    ASSERT_GE(bsp.end() - tree, 14);
    const std::vector<std::string> firstNodes(tree, tree + 14);
    // The dump prints the indices held in memory, which count from 0 with -1 for none, while the
    // file counts from 1 with 0 for none.
    const std::vector<std::string> expected = {
        "#bsptree",
        ";-----------------------------\tnode 0",
        "poly(-1)\tFrontList(-1)\tBackList(-1)",
        "FrontTree(1)\tBackTree(6)\tPlaneDistance(-10)",
        "planeNormal(0, 0, 1)",
        "boundingBoxMin(-30, -10, 0)",
        "boundingBoxMax(30, 10, 20)",
        ";-----------------------------\tnode 1",
        "poly(-1)\tFrontList(8)\tBackList(-1)",
        "FrontTree(2)\tBackTree(4)\tPlaneDistance(0)",
        "planeNormal(0, 0, 0)",
        "boundingBoxMin(0, 0, 0)",
        "boundingBoxMax(0, 0, 0)",
        ";-----------------------------\tnode 2",
    };
    EXPECT_EQ(firstNodes, expected);
    EXPECT_EQ(bsp.end() - tree, 1 + 6 * 9 + 2);  // nine nodes, an empty line and "#eof"
}

TEST_F(ModelDumpsTest, AllWallModelLeavesAnEmptyCellList) {
    // The old text shows that a grid without entries still rewrites the file, leaving it empty.
    dir.write("collPoly.txt", "earlier\n");
    // The normal now points along x, which makes the only face a wall. The following heading
    // belongs to the search text because the same three numbers occur again among the point
    // normals.
    const std::string text = edited(modelFixture("triangle.qvd"), "0.0,\t1.0,\t0.0\n\n#faceprop",
                                    "1.0,\t0.0,\t0.0\n\n#faceprop");
    ASSERT_EQ(loadText(text)->loadFailed, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "collPoly.txt"));
    EXPECT_EQ(dir.read("collPoly.txt"), "");
}

TEST_F(ModelDumpsTest, SecondLoadReplacesBothDumps) {
    ASSERT_EQ(load(modelFixturePath("dump.qvd"))->loadFailed, 0);
    ASSERT_EQ(load(modelFixturePath("triangle.qvd"))->loadFailed, 0);
    EXPECT_EQ(dir.read("collPoly.txt"), "\nPolygon 0:\n\nCell[0]: INTERSECTED\n");
    const std::vector<std::string> bsp = linesOf(dir.read("bspbaum.txt"));
    ASSERT_GE(bsp.size(), 4u);
    EXPECT_EQ(bsp[0], "#numberOfPoints: 3");
    EXPECT_EQ(bsp[3], "0,\t0,\t0\t; 0");
    // Had the second load written over the first listing without truncating it, the rest of a
    // longer one could follow "#eof".
    EXPECT_EQ(bsp.back(), "#eof");
    // The texture list keeps what the first model declared.
    EXPECT_NE(dir.read("bspbaum.txt").find("64/32,\ttile\t; 0\n"), std::string::npos);
}

}  // namespace
