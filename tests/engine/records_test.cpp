// The model records: defaults, corners and the slope classes of face normals.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/angles.h"
#include "engine/bsp_node.h"
#include "engine/face.h"
#include "engine/polygon.h"
#include "game/globals.h"

namespace {

// Pins down the state that polygons, faces and BSP nodes have when new, and what their setters
// leave behind. Each test builds its own records on the stack, so the angle tables are the only
// state the tests share. The tables are filled before each test body because the slope test takes
// its limits from cosTable. Enum values are compared with plain numbers, so renumbering one fails
// here.
class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override { fillAngleTables(); }
};

TEST_F(RecordsTest, SetVerticesCopiesCornersAndReplacesEarlierArrays) {
    Polygon p;
    EXPECT_EQ(p.faceId, -1);
    EXPECT_EQ(p.vertexCount, 0);
    EXPECT_EQ(p.vertexIndices, nullptr);
    EXPECT_EQ(p.texCoords, nullptr);

    int first[] = {4, 5, 6, 7};
    p.setVertices(4, first);
    first[0] = 99;  // the caller keeps its array; the polygon has its own copy
    ASSERT_EQ(p.vertexCount, 4);
    EXPECT_EQ(p.vertexIndices[0], 4);
    EXPECT_EQ(p.vertexIndices[3], 7);
    // Changes corner 1 from its default, so that the loop after the second call shows that
    // setVertices resets texture coordinates to (0, 0, 1) as well as replacing the indices.
    p.texCoords[1] = TexCoord(3.0f, 4.0f, 5.0f);

    const int second[] = {1, 2, 3};
    p.setVertices(3, second);
    ASSERT_EQ(p.vertexCount, 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(p.vertexIndices[k], second[k]);
        EXPECT_EQ(p.texCoords[k].u, 0.0f);
        EXPECT_EQ(p.texCoords[k].v, 0.0f);
        EXPECT_EQ(p.texCoords[k].w, 1.0f);
    }

    // A count of zero is accepted even with a non-null array, and leaves the polygon with no
    // corners.
    p.setVertices(0, second);
    EXPECT_EQ(p.vertexCount, 0);
}

TEST_F(RecordsTest, WorkPolygonHasRoomForAHundredCornersAndNoneInUse) {
    // This constructor takes a capacity, not a corner count: the arrays exist at once while
    // vertexCount stays 0 until corners are put in.
    Polygon work(WORK_POLYGON_CAPACITY);
    EXPECT_EQ(work.faceId, -1);
    EXPECT_EQ(work.vertexCount, 0);
    ASSERT_NE(work.vertexIndices, nullptr);
    ASSERT_NE(work.texCoords, nullptr);
    for (int k = 0; k < WORK_POLYGON_CAPACITY; ++k) {
        work.vertexIndices[k] = k;  // all 100 corners are writable (checked under ASan)
        EXPECT_EQ(work.texCoords[k].u, 0.0f);
        EXPECT_EQ(work.texCoords[k].v, 0.0f);
        EXPECT_EQ(work.texCoords[k].w, 1.0f);
    }
}

TEST_F(RecordsTest, NewFaceIsAnUntexturedFlatFaceInColourSevenThatIsAWall) {
    const Face f;
    EXPECT_EQ(f.texture, nullptr);
    EXPECT_EQ(f.colour, 7);
    EXPECT_EQ(f.fillingType, FLAT_SHAD);
    EXPECT_EQ(f.normal.x, 0.0f);
    EXPECT_EQ(f.normal.y, 0.0f);
    EXPECT_EQ(f.normal.z, 0.0f);
    EXPECT_EQ(f.originOffset.x, 0.0f);
    EXPECT_EQ(f.originTexCoord.u, 0.0f);
    EXPECT_EQ(f.originTexCoord.v, 0.0f);
    EXPECT_EQ(f.originTexCoord.w, 0.0f);
    // Walks the matrix as nine consecutive floats, which relies on m00 coming first and on no
    // other member lying between the elements.
    const float* m = &f.textureMatrix.m00;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], 0.0f);
    EXPECT_EQ(f.slopeClass, WALL);
}

TEST_F(RecordsTest, NewBspNodeHasNoPolygonListsOrSubtrees) {
    // Index 0 can name a real polygon or node, so "none" has to be -1 in all five index fields.
    const BspNode n;
    EXPECT_EQ(n.polygon, -1);
    EXPECT_EQ(n.frontList, -1);
    EXPECT_EQ(n.backList, -1);
    EXPECT_EQ(n.frontTree, -1);
    EXPECT_EQ(n.backTree, -1);
    EXPECT_EQ(n.planeDistance, 0.0f);
    EXPECT_EQ(n.boundingBoxMax.y, 0.0f);
}

TEST_F(RecordsTest, FillingAndSlopeValues) {
    EXPECT_EQ(NO_SHAD, 0);
    EXPECT_EQ(GOURAUD_SHAD, 2);
    EXPECT_EQ(AFFTEX_SHAD, 3);
    EXPECT_EQ(IPOL1TEX_SHAD, 5);
    // Tries both ends of the textured range: 3 and 5 are inside, their outer neighbours 2 and 6
    // are not.
    EXPECT_FALSE(isTexturedFilling(GOURAUD_SHAD));
    EXPECT_TRUE(isTexturedFilling(AFFTEX_SHAD));
    EXPECT_TRUE(isTexturedFilling(IPOL1TEX_SHAD));
    EXPECT_FALSE(isTexturedFilling(6));
    EXPECT_EQ(FLAT_FLOOR, 0);
    EXPECT_EQ(SLOPED_CEILING, 3);
    EXPECT_EQ(WALL, 4);
}

// The bands are strict at their limits and the normal is never normalised.
TEST_F(RecordsTest, SetNormalClassifiesByTheCosineBands) {
    const float c5 = cosTable[5];
    const float c45 = cosTable[45];
    const float c85 = cosTable[85];
    // Each limit is tried exactly and one float further from zero; the exact value belongs to the
    // band nearer zero, so c45 is still a wall and the next float up is a sloped floor.
    struct Case {
        float y;
        int slope;
    } const cases[] = {
        {2.0f, FLAT_FLOOR},
        {1.0f, FLAT_FLOOR},
        {std::nextafter(c5, 2.0f), FLAT_FLOOR},
        {c5, SLOPED_FLOOR},
        {std::nextafter(c45, 2.0f), SLOPED_FLOOR},
        {c45, WALL},
        {0.5f, WALL},
        {0.0f, WALL},
        {-c85, WALL},
        {std::nextafter(-c85, -2.0f), SLOPED_CEILING},
        {-c5, SLOPED_CEILING},
        {std::nextafter(-c5, -2.0f), FLAT_CEILING},
        {-2.0f, FLAT_CEILING},
    };
    for (const Case& c : cases) {
        Face f;
        // The nonzero x and z would change if setNormal scaled the vector to unit length.
        f.setNormal(Vec3(0.25f, c.y, -0.5f));
        EXPECT_EQ(f.slopeClass, c.slope) << "y = " << c.y;
        EXPECT_EQ(f.normal.x, 0.25f);
        EXPECT_EQ(f.normal.y, c.y);
        EXPECT_EQ(f.normal.z, -0.5f);
    }
    // The three normals of the table, as vectors.
    Face f;
    f.setNormal(Vec3(0, 2, 0));
    EXPECT_EQ(f.slopeClass, FLAT_FLOOR);
    f.setNormal(Vec3(0, 0.5f, 0));
    EXPECT_EQ(f.slopeClass, WALL);
    // A zero normal has y = 0, between -c85 and c45, and so counts as a wall.
    f.setNormal(Vec3(0, 0, 0));
    EXPECT_EQ(f.slopeClass, WALL);
}

}  // namespace
