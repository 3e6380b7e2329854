// The sections after "#faces": textures, face normals and properties, correspondences, the BSP
// tree and the point normals.
#include <gtest/gtest.h>

#include <string>

#include "engine/object3d.h"
#include "tests/engine/model_files.h"
#include "tests/support/fatal_error.h"

namespace {

// Loads model texts, each the textured or triangle fixture with at most a few pieces replaced, and
// checks what the loader made of the sections after the faces. SetUp reads both fixtures afresh
// and writes the bitmap file they name, so a test only has to edit a copy and pass it to loadText.
// The outcomes fall into three kinds: a loaded model whose fields are compared, a refused one with
// loadFailed set, and a fatal error whose message is caught.
class ModelSectionsTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The fixture's texture lines for both "floor" and "ceiling" name this one file, so it
        // must exist before a test loads the textured model.
        dir.write("floor.bmp", textureBitmap());
        textured = modelFixture("textured.qvd");
        triangle = modelFixture("triangle.qvd");
    }
    std::string textured, triangle;
};

// Coordinates are in 256ths of a texture width, so a file value of 1 is expected as 256. The
// tolerance allows for the rounding of the float mapping.
void expectTexCoord(const TexCoord& t, float u, float v) {
    EXPECT_NEAR(t.u, u, 0.01f);
    EXPECT_NEAR(t.v, v, 0.01f);
}

TEST_F(ModelSectionsTest, TexturedFacesGetTheirBitmapsAndCornerCoordinates) {
    const Object3D* m = loadText(textured);
    ASSERT_EQ(m->loadFailed, 0);
    // An ASSERT, because the next lines read entries[1]. That entry comes from the line
    // "1/2,\tceiling\tfloor.bmp", hence the numbers 1 and 2.
    ASSERT_EQ(textures.count, 2);
    EXPECT_EQ(textures.entries[1]->firstNumber, 1);
    EXPECT_EQ(textures.entries[1]->secondNumber, 2);
    EXPECT_NE(m->faces[0].texture, nullptr);
    EXPECT_EQ(m->faces[0].texture, textures.findTexture("floor"));
    EXPECT_EQ(m->faces[1].texture, textures.findTexture("ceiling"));
    EXPECT_EQ(m->faces[0].fillingType, AFFTEX_SHAD);
    EXPECT_EQ(m->faces[1].fillingType, PERSPTEX_SHAD);
    EXPECT_EQ(m->faces[0].colour, 7);
    EXPECT_EQ(m->faces[1].slopeClass, FLAT_CEILING);
    // Seven lines a textured face: the second face's head line, which looks like "#bsptree",
    // is skipped, and its six lines give T0 = (0.5, 0.5).
    const Polygon& floor = m->polygons[0];
    expectTexCoord(floor.texCoords[1], 256, 0);
    expectTexCoord(floor.texCoords[2], 256, 256);
    const Polygon& ceiling = m->polygons[1];
    // 384 is 1.5 texture widths (1.5 * 256): coordinates beyond one width are kept and not wrapped
    // back into 0 to 256.
    expectTexCoord(ceiling.texCoords[0], 128, 384);
    expectTexCoord(ceiling.texCoords[3], 128, 128);
    // The file counts nodes and polygons from 1, the loaded model from 0: "backlist 2" becomes 1,
    // and "polygon 2" in the second node becomes 1.
    EXPECT_EQ(m->bspNodes[0].backList, 1);
    EXPECT_EQ(m->bspNodes[1].polygon, 1);
}

TEST_F(ModelSectionsTest, TextureDeclaredBeforeKeepsItsBitmapAndNumbers) {
    dir.write("other.bmp", textureBitmap());
    // This must come before the load: the name is then already taken when the model's own "floor"
    // line, with 256/256 and floor.bmp, is read, and the earlier entry wins.
    textures.addTexture(9, 9, "floor", "other.bmp");
    MGL_Bitmap* first = textures.findTexture("floor");
    const Object3D* m = loadText(textured);
    ASSERT_EQ(m->loadFailed, 0);
    EXPECT_EQ(m->faces[0].texture, first);
    EXPECT_EQ(textures.entries[0]->firstNumber, 9);
}

TEST_F(ModelSectionsTest, UndeclaredTextureLeavesTheFaceWithoutBitmapButWithCoordinates) {
    const Object3D* m = loadText(edited(textured, "3,\tfloor", "3,\tnowhere"));
    ASSERT_EQ(m->loadFailed, 0);
    // A name that is not found is no load error. The coordinates come from the correspondences
    // alone, so they are still worked out.
    EXPECT_EQ(m->faces[0].texture, nullptr);
    expectTexCoord(m->polygons[0].texCoords[2], 256, 256);
}

TEST_F(ModelSectionsTest, FlatColourIsKeptWhole) {
    struct Case {
        const char* line;
        // 0x1A5 is 421, chosen above 255 so that a colour cut to one byte would show up as 165.
        int colour;
        int fillingType;
    } const cases[] = {
        {"2,\t421", 0x1A5, GOURAUD_SHAD},
        // Exactly two characters follow the type unread: here the comma and the 4.
        {"0,421", 21, NO_SHAD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Object3D* m = loadText(edited(triangle, "1,\t42", c.line));
        ASSERT_EQ(m->loadFailed, 0);
        EXPECT_EQ(m->faces[0].colour, c.colour);
        EXPECT_EQ(m->faces[0].fillingType, c.fillingType);
        EXPECT_EQ(m->faces[0].texture, nullptr);
    }
}

TEST_F(ModelSectionsTest, PointNormalOfTwoExclamationMarksIsZero) {
    // Whatever follows the two marks is not read, numbers included.
    for (const char* line : {"!! none", "!! 1, 2, 3"}) {
        SCOPED_TRACE(line);
        // The first round replaces the text by itself and so checks the fixture unchanged.
        const Object3D* m = loadText(edited(textured, "!! none", line));
        ASSERT_EQ(m->loadFailed, 0);
        EXPECT_EQ(m->pointNormals[0].x, 0.0f);
        EXPECT_EQ(m->pointNormals[0].y, 0.0f);
        EXPECT_EQ(m->pointNormals[0].z, 0.0f);
    }
}

TEST_F(ModelSectionsTest, CorrespondenceNumbersAreSeparatedByAnyRunOfCommasAndBlanks) {
    for (const char* line : {"10, 0, 0", "10 0 0", "10,0,0", " 10 ,, 0 ,0", "\t10,\t0, 0"}) {
        SCOPED_TRACE(line);
        // The line break is part of the replaced text, so the new numbers end their line and
        // nothing of the old line is left behind them.
        const Object3D* m = loadText(edited(textured, "10, 0, 0\n", std::string(line) + "\n"));
        ASSERT_EQ(m->loadFailed, 0);
        // P1 = (10, 0, 0) with T1 = (1, 0): the floor's second corner lies one width along u.
        expectTexCoord(m->polygons[0].texCoords[1], 256, 0);
        expectTexCoord(m->polygons[0].texCoords[2], 256, 256);
    }
}

TEST_F(ModelSectionsTest, BspEntriesInAnyOrderMissingOnesKeepNone) {
    // The count has to grow with the entries: the replacement below describes nodes 1 to 3.
    std::string text = edited(triangle, "#numberOfBspNodes\n1\n", "#numberOfBspNodes\n3\n");
    // Node 3 names a polygon because node 2 lists it in its front chain, and a chain node without
    // a valid polygon makes the load fail.
    text = edited(text, "1: polygon 1 plane 0 1 0 0 boundingbox 0 0 0 10 0 10\n",
                  "1: fronttree 2 polygon 1\n2 boundingbox 1 2 3 4 5 6 polygon 1 plane 0 1 0 9 "
                  "plane 1 0 0 -2.5 frontlist 3\n3: polygon 1\n");
    const Object3D* m = loadText(text);
    ASSERT_EQ(m->loadFailed, 0);
    const BspNode& root = m->bspNodes[0];
    EXPECT_EQ(root.polygon, 0);
    EXPECT_EQ(root.frontTree, 1);
    // Links the line does not mention stay at -1. Zero could not mean "none", since it is the
    // index of the first node.
    EXPECT_EQ(root.frontList, -1);
    EXPECT_EQ(root.backList, -1);
    EXPECT_EQ(root.backTree, -1);
    const BspNode& second = m->bspNodes[1];
    EXPECT_EQ(second.planeNormal.x, 1.0f);  // the repeated entry overwrites
    EXPECT_EQ(second.planeDistance, -2.5f);
    // The six numbers are the minimum's x, y, z and then the maximum's: 1 2 3 and 4 5 6, so min.z
    // is 3 and max.x is 4.
    EXPECT_EQ(second.boundingBoxMin.z, 3.0f);
    EXPECT_EQ(second.boundingBoxMax.x, 4.0f);
    EXPECT_EQ(second.frontList, 2);
    EXPECT_EQ(second.backList, -1);
}

// One edit of the textured fixture that must make the load fail. The text in "from" has to occur
// in the fixture exactly, tabs and line breaks included.
struct SectionFault {
    const char* what;
    const char* from;
    const char* to;
};

TEST_F(ModelSectionsTest, RefusesFaultySections) {
    // The start of the first node's line. Rows that use it change only this part and leave the
    // plane and bounding box behind it intact.
    const char* const bspLine = "1: polygon 1 backlist 2";
    // Each row should break a single rule, so that a failing row points to one check. Filling
    // types -1 and 6 lie outside the accepted range, and polygon 0 is invalid because the file
    // counts from 1.
    const SectionFault cases[] = {
        {"texture line without file", "1/2,\tceiling\tfloor.bmp", "1/2,\tceiling"},
        {"texture line without name", "1/2,\tceiling\tfloor.bmp", "1/2,\t"},
        {"filling type 6", "4,\tceiling", "6,\tceiling"},
        {"filling type -1", "4,\tceiling", "-1,\tceiling"},
        {"textured type without name", "4,\tceiling", "4,\t"},
        {"empty line among the correspondences", "1.5, 0.5, 9\n", "\n"},
        {"correspondence line cut short", "1.5, 0.5, 9\n", "1.5, 0.5\n"},
        {"BSP line with a tab", bspLine, "1:\tpolygon 1 backlist 2"},
        {"BSP keyword in another case", bspLine, "1: Polygon 1 backlist 2"},
        {"BSP keyword unknown", bspLine, "1: polygon 1 sidelist 2"},
        {"BSP node number wrong", bspLine, "2: polygon 1 backlist 2"},
        {"BSP lines out of order", "2:polygon:2", "3:polygon:2"},
        {"back chain node without polygon", "2:polygon:2", "2:plane 0 -1 0 0"},
        {"front chain node of polygon 0", "1: polygon 1 backlist 2 plane 0 1 0 0 "
         "boundingbox 0 0 0 10 0 10\n2:polygon:2", "1: polygon 1 frontlist 2\n2:polygon:0"},
        // The floor's u at this corner is -1e29 texture widths.
        {"texture coordinate beyond range", "10.0,\t0.0,\t0.0\n10.0,\t0.0,\t10.0",
         "-1e30,\t0.0,\t0.0\n10.0,\t0.0,\t10.0"},
    };
    for (const SectionFault& c : cases) {
        SCOPED_TRACE(c.what);
        // The edit starts from the untouched fixture each round, so faults do not add up.
        const Object3D* m = loadText(edited(textured, c.from, c.to), -1);
        EXPECT_EQ(m->loadFailed, 1);
        // A refused model is still an object that can be queried, but it holds no faces, even when
        // the fault comes in a section after them.
        EXPECT_EQ(m->faces, nullptr);
    }
}

TEST_F(ModelSectionsTest, MissingTextureFileEndsTheProgram) {
    // The new line is well formed and only its file is absent. That ends the program, whereas a
    // malformed texture line merely sets loadFailed.
    const std::string text = edited(textured, "256/256, floor, floor.bmp", "1/1, wall, wall.bmp");
    EXPECT_EQ(fatalMessageOf([&] { loadText(text); }), "Cannot find specified texture file!");
}

TEST_F(ModelSectionsTest, CorrespondencesOnALineEndTheProgram) {
    // Moving the point (0, 0, 10) to (20, 0, 0) puts it in line with (10, 0, 0). The points then
    // span no plane, and the matrix that maps positions to texture coordinates cannot be inverted.
    const std::string text = edited(textured, "10,0,0\n 0, 0, 10\n", "10,0,0\n 20, 0, 0\n");
    EXPECT_EQ(fatalMessageOf([&] { loadText(text); }), "NO INVERSE POSSIBLE!");
}

}  // namespace
