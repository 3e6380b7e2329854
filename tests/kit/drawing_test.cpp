// Rectangles, pen lines, bevel borders and bitmap copies, pixel for pixel on small surfaces.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "platform/kit/mgl.h"
#include "tests/kit/surface_picture.h"

namespace {

// Draws on surfaces a few pixels wide and compares the whole surface with a picture written as
// text, so stray pixels show up as well as missing ones. A legend such as this one maps pixel
// values to characters for pictureOf. Most drawing calls name no surface and work on the current
// one with the current colour and pen, so each test creates its TestSurface before it draws; the
// bitmap calls are handed s.dc. The last tests cover state instead of pixels: lock counting, a
// missing current surface and the result code.
const std::map<int, char> inkOnly{{0, '.'}, {5, '#'}};

TEST(FillRectangle, RightAndBottomAreExclusiveAndTheSurfaceClips) {
    TestSurface s(6, 5);
    MGL_setDrawColor(5);
    // Covers columns 1 to 3 and rows 1 to 2, since 4 and 3 are the first ones left out.
    MGL_fillRectangle(1, 1, 4, 3);
    MGL_fillRectangle(-3, 4, 2, 99);   // cut at the left and bottom edges
    MGL_fillRectangle(5, -2, 50, 1);   // cut at the top and right edges
    MGL_fillRectangle(3, 3, 3, 5);     // no width: nothing
    MGL_fillRectangle(4, 4, 2, 2);     // reversed: nothing
    EXPECT_EQ(pictureOf(s.dc, inkOnly), rows(".....#",
                                             ".###..",
                                             ".###..",
                                             "......",
                                             "##...."));
}

struct LineCase {
    const char* name;
    int penWidth, penHeight;
    int x1, y1, x2, y2;
    std::string expected;
};
// Shows the case's name in failure messages instead of its raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class DrawLine : public testing::TestWithParam<LineCase> {};

TEST_P(DrawLine, PaintsThePenAtEachPointClippedToTheSurface) {
    const LineCase& c = GetParam();
    TestSurface s(8, 6);
    MGL_setDrawColor(5);
    // Set for each case, so the size does not depend on the case that ran before.
    MGL_setPenDimensions(c.penWidth, c.penHeight);
    MGL_drawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(pictureOf(s.dc, inkOnly), c.expected);
}

// The pen reaches right and down from each point: 3 × 3 at (4, 3) covers columns 4 to 6 and rows 3
// to 5. In WhollyOutside it covers rows -3 to -1 and just misses the surface. On the shallow slope
// x = 2 lies at y = 0.5, which goes to row 1. From INT_MIN to INT_MAX there are 2^32 - 1 steps,
// more than an int can hold, so both the difference and the clipping need wider arithmetic, and
// only the few visible steps may be walked.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawLine,
    testing::Values(
        LineCase{"PenCutAtRightAndBottom", 3, 3, 4, 3, 9, 3,
                 rows("........", "........", "........", "....####", "....####", "....####")},
        LineCase{"DiagonalPenFromAboveTheTopLeft", 3, 3, -2, -2, 2, 2,
                 rows("###.....", "####....", "#####...", ".####...", "..###...", "........")},
        LineCase{"ShallowSlopeRoundsToNearestRow", 1, 1, 0, 0, 4, 1,
                 rows("##......", "..###...", "........", "........", "........", "........")},
        LineCase{"SteepLineDrawnBackwards", 1, 1, 1, 5, 0, 0,
                 rows("#.......", "#.......", "#.......", ".#......", ".#......", ".#......")},
        LineCase{"SinglePoint", 2, 1, 6, 2, 6, 2,
                 rows("........", "........", "......##", "........", "........", "........")},
        LineCase{"HugeLineCostsOnlyTheVisibleSteps", 1, 1, INT_MIN, 3, INT_MAX, 3,
                 rows("........", "........", "........", "########", "........", "........")},
        LineCase{"CornerToCornerOfIntRange", 1, 1, INT_MIN, INT_MIN, INT_MAX, INT_MAX,
                 rows("#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..")},
        LineCase{"WhollyOutside", 3, 3, -10, -3, 20, -3,
                 rows("........", "........", "........", "........", "........", "........")}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(BevelBorder, RaisedIsLightTopLeftDarkBottomRightAndSunkIsTheReverse) {
    const std::map<int, char> legend{{0, '.'}, {MGL_BEVEL_LIGHT, 'L'}, {MGL_BEVEL_DARK, 'D'}};
    TestSurface s(8, 6);
    MGL_setDrawColor(5);
    // Two nested rings, each one pixel thick. The light edges own the top-right and bottom-left
    // corner pixels of their ring, which gives the slanted joint: (7, 0) is light and (7, 1) dark,
    // then (6, 1) light and (6, 2) dark.
    MGL_drawBevelBorder(0, 0, 8, 6, 1, 2);
    EXPECT_EQ(pictureOf(s.dc, legend), rows("LLLLLLLL",
                                            "LLLLLLLD",
                                            "LL....DD",
                                            "LL....DD",
                                            "LLDDDDDD",
                                            "LDDDDDDD"));
    EXPECT_EQ(s.dc->color, 5);  // the border colours are the kit's own

    s.clear(0);
    // Right and bottom are exclusive here too: the frame fills columns 1 to 5 and rows 1 to 4. The
    // dark edges now own the shared corners.
    MGL_drawBevelBorder(1, 1, 6, 5, 0, 1);
    EXPECT_EQ(pictureOf(s.dc, legend), rows("........",
                                            ".DDDDD..",
                                            ".D...L..",
                                            ".D...L..",
                                            ".DLLLL..",
                                            "........"));
}

TEST(BevelBorder, IsClippedAtTheSurfaceEdges) {
    const std::map<int, char> legend{{0, '.'}, {MGL_BEVEL_LIGHT, 'L'}, {MGL_BEVEL_DARK, 'D'}};
    TestSurface s(4, 3);
    // The left edge at column -1 and the bottom edge at row 9 fall outside, so only the top edge
    // and one pixel of the right edge remain.
    MGL_drawBevelBorder(-1, 1, 3, 10, 1, 1);
    EXPECT_EQ(pictureOf(s.dc, legend), rows("....", "LLL.", "..D."));
}

// A 3 × 3 bitmap whose pixels of value 9 are transparent.
struct SmallBitmap {
    std::vector<std::uint8_t> pixels{1, 9, 2,
                                     9, 3, 9,
                                     4, 9, 5};
    // Points into pixels of the same object, so pixels has to be declared first, and a copied
    // SmallBitmap would still point at the original's data.
    MGL_Bitmap bitmap{3, 3, 8, 3, pixels.data(), nullptr};
};

// Includes 9, so that a transparent pixel copied by mistake shows up in the picture.
const std::map<int, char> digits{{0, '.'}, {1, '1'}, {2, '2'}, {3, '3'},
                                 {4, '4'}, {5, '5'}, {9, '9'}};

struct PlacementCase {
    const char* name;
    int x, y;
    std::string expected;
};
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class TransparentBitmap : public testing::TestWithParam<PlacementCase> {};

TEST_P(TransparentBitmap, SkipsTheTransparentColourAndIsClipped) {
    const PlacementCase& c = GetParam();
    TestSurface s(5, 5);
    SmallBitmap b;
    MGL_drawBitmapTransparent(s.dc, c.x, c.y, &b.bitmap, 9, 1);
    EXPECT_EQ(pictureOf(s.dc, digits), c.expected);
}

// The position is that of the bitmap's top-left pixel and may be negative. At (-2, -2) only the
// bitmap's last pixel, 5, lands on the surface, at (0, 0); at x = 5 the bitmap starts just past
// the last column.
INSTANTIATE_TEST_SUITE_P(
    Edges, TransparentBitmap,
    testing::Values(
        PlacementCase{"Inside", 1, 1, rows(".....", ".1.2.", "..3..", ".4.5.", ".....")},
        PlacementCase{"Left", -1, 1, rows(".....", ".2...", "3....", ".5...", ".....")},
        PlacementCase{"Right", 3, 1, rows(".....", "...1.", "....3", "...4.", ".....")},
        PlacementCase{"Top", 1, -1, rows("..3..", ".4.5.", ".....", ".....", ".....")},
        PlacementCase{"Bottom", 1, 3, rows(".....", ".....", ".....", ".1.2.", "..3..")},
        PlacementCase{"TopLeftCorner", -2, -2, rows("5....", ".....", ".....", ".....", ".....")},
        PlacementCase{"Outside", 5, 0, rows(".....", ".....", ".....", ".....", ".....")}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST(DrawBitmap, CopiesEveryPixelUnchangedAndIsClipped) {
    TestSurface s(4, 3);
    SmallBitmap b;
    // Only the bitmap's first two columns and rows fit, and their 9s are copied like other values.
    MGL_drawBitmap(s.dc, 2, 1, &b.bitmap, 0);
    EXPECT_EQ(pictureOf(s.dc, digits), rows("....", "..19", "..93"));
}

TEST(SurfaceLock, NestedLocksAreCountedAndAStrayUnlockIsIgnored) {
    // The count keeps growing across tests and is not lowered by unlocking, so only the difference
    // is checked; the depth is compared directly and must be 0 on entry.
    long before = MGL_lockCount();
    MGL_lockSurface();
    MGL_lockSurface();
    EXPECT_EQ(MGL_lockDepth(), 2);
    MGL_unlockSurface();
    MGL_unlockSurface();
    // One unlock more than there were locks; the depth has to stay at 0 and not become -1.
    MGL_unlockSurface();
    EXPECT_EQ(MGL_lockDepth(), 0);
    EXPECT_EQ(MGL_lockCount() - before, 2);
}

TEST(Surface, DrawingWithoutACurrentSurfaceDoesNothing) {
    // No surface is put back afterwards, so a later test that draws has to create its own.
    MGL_makeCurrentDC(nullptr);
    MGL_setDrawColor(3);
    MGL_fillRectangle(0, 0, 10, 10);
    MGL_drawLine(0, 0, 10, 10);
    MGL_drawBevelBorder(0, 0, 10, 10, 1, 2);
    EXPECT_EQ(MGL_getCurrentDC(), nullptr);
}

TEST(ResultCodes, TakingTheLastFailureResetsItAndEachCodeHasItsOwnText) {
    MGL_setResult(grBadFile);
    EXPECT_EQ(MGL_takeResult(), grBadFile);
    EXPECT_EQ(MGL_takeResult(), grOK);
    std::set<std::string> texts;
    for (int code = grOK; code <= grFailed; ++code) texts.insert(MGL_resultMessage(code));
    // The set drops repeated texts, so two codes sharing a message make it too small. The count
    // works only while the codes run without gaps from grOK = 0 to grFailed; a new code has to go
    // before grFailed.
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(grFailed + 1));
    // A number outside the known codes still has to give some text.
    EXPECT_STRNE(MGL_resultMessage(9999), "");
}

}  // namespace
