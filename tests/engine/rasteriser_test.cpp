// The two triangle rasterisers and the span buffer: exact frames of small scenes, the span
// walk's cases, the set-up's rejections and the limit of 40 span records a row.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

#include "engine/face.h"
#include "engine/filling_type.h"
#include "engine/projection.h"
#include "engine/renderer.h"
#include "engine/span_buffer.h"
#include "tests/engine/render_fixture.h"
#include "tests/support/fatal_error.h"

namespace {

using Spans = std::vector<std::pair<int, int>>;

// The free spans of row y, in list order.
Spans freeList(int y) {
    Spans spans;
    for (int i = firstFreeSpan[y]; i != -1; i = freeSpans[y][i].next)
        spans.emplace_back(freeSpans[y][i].first, freeSpans[y][i].last);
    return spans;
}

ScreenVertex corner(int x, int y, float oneOverZ = 0.5f, float u = 0.0f, float v = 0.0f) {
    ScreenVertex s;
    s.x = x;
    s.y = y;
    s.oneOverZ = oneOverZ;
    s.uOverZ = u * oneOverZ;
    s.vOverZ = v * oneOverZ;
    return s;
}

// Camera-space corners of a quad with their texture coordinates, drawn as the fan (0, 1, 2),
// (0, 2, 3) of one face.
void drawQuad(const Vec3 (&p)[4], const TexCoord (&t)[4], const Face& face) {
    ScreenVertex s[4];
    for (int i = 0; i < 4; ++i) {
        Vec3 screen;
        project(p[i], screen);
        s[i] = toScreenVertex(screen, t[i]);
    }
    drawScreenTriangle(s[0], s[1], s[2], face);
    drawScreenTriangle(s[0], s[2], s[3], face);
}

const Vec3 kFrontQuad[4] = {{-0.75f, -1, 2}, {0.75f, -1, 2}, {0.75f, 1, 2}, {-0.75f, 1, 2}};
const TexCoord kFrontQuadTex[4] = {{0, 0, 1}, {240, 0, 1}, {240, 240, 1}, {0, 240, 1}};

Face texturedFace(MGL_Bitmap* texture) {
    Face f;
    f.fillingType = PERSPTEX_SHAD;
    f.texture = texture;
    return f;
}

Face flatFace(int colour, int fillingType = FLAT_SHAD) {
    Face f;
    f.fillingType = fillingType;
    f.colour = colour;
    return f;
}

using Rasteriser = RenderTest;

TEST_F(Rasteriser, FrontoParallelTexturedQuadIsExact) {
    // Texels that name their own column, then their own row (+1, so that none is black).
    for (int pass = 0; pass < 2; ++pass) {
        clearFrame();
        TestTexture texture([pass](int c, int r) { return (pass == 0 ? c : r) + 1; });
        const Face face = texturedFace(texture.bitmap());
        drawQuad(kFrontQuad, kFrontQuadTex, face);

        EXPECT_EQ(paintedBox(), (std::vector<int>{200, 120, 440, 359}));
        EXPECT_EQ(paintedCount(), 241u * 240u);
        for (int y = 120; y < 360; ++y) {
            EXPECT_EQ(usedSpanRecords[y], 2) << "row " << y;
            EXPECT_EQ(freeList(y), (Spans{{0, 199}, {441, 639}})) << "row " << y;
            for (int x = 200; x <= 440; ++x) {
                const int expected = (pass == 0 ? x - 200 : y - 120) + 1;
                ASSERT_EQ(pixel(x, y), expected) << "pass " << pass << " at " << x << "," << y;
                ASSERT_EQ(depth(x, y), 0.5f) << x << "," << y;
            }
        }
        EXPECT_EQ(usedSpanRecords[119], 1);
        EXPECT_EQ(usedSpanRecords[360], 1);
    }
}

TEST_F(Rasteriser, FrontoParallelFlatQuadEndsBeforeItsRightColumn) {
    drawQuad(kFrontQuad, kFrontQuadTex, flatFace(0x1A5, GOURAUD_SHAD));
    EXPECT_EQ(paintedBox(), (std::vector<int>{200, 120, 439, 359}));
    EXPECT_EQ(paintedCount(), 240u * 240u);
    EXPECT_EQ(pixel(300, 200), 0xA5);  // the colour's low byte
    EXPECT_EQ(depth(439, 359), 0.5f);
    EXPECT_EQ(depth(440, 359), 0.0f);
    for (int y = 0; y < 480; ++y) ASSERT_EQ(usedSpanRecords[y], 1);  // no span claimed
}

TEST_F(Rasteriser, TextureCoordinatesWrapAlsoBelowZero) {
    TestTexture texture([](int c, int r) { return (c ^ r) | 1; });
    const TexCoord shifted[4] = {{-512, -300, 1}, {-272, -300, 1}, {-272, -60, 1}, {-512, -60, 1}};
    drawQuad(kFrontQuad, shifted, texturedFace(texture.bitmap()));
    for (int y = 120; y < 360; y += 7)
        for (int x = 200; x <= 440; x += 3) {
            const int c = (x - 200 - 512) & 255;
            const int r = (y - 120 - 300) & 255;
            ASSERT_EQ(pixel(x, y), (c ^ r) | 1) << x << "," << y;
        }
}

TEST_F(Rasteriser, PerspectiveIsExactAtTheStartOfEachRunOfSixteen) {
    // Row 100 runs from column 100 (1/z 0.5, u 0) to column 500 (1/z 0.1, u 250): u/z and 1/z
    // are linear in the column, u = (u/z) / (1/z) is not. Runs start at 100, 116, 132, ...
    TestTexture texture([](int c, int) { return c + 1; });
    drawScreenTriangle(corner(100, 100, 0.5f, 0), corner(500, 100, 0.1f, 250),
                       corner(100, 300, 0.5f, 0), texturedFace(texture.bitmap()));
    for (int x = 100; x <= 500; x += 16) {
        const double t = (x - 100) / 400.0;
        const double u = (25.0 * t) / (0.5 - 0.4 * t);
        EXPECT_NEAR(pixel(x, 100) - 1, std::floor(u), 1.0) << "column " << x;
    }
    // Within a run the texture is stepped affinely toward the next run's start: never exact
    // in the middle of this row, but never off by more than the run's own bend.
    const double mid = (25.0 * (108 - 100) / 400.0) / (0.5 - 0.4 * (108 - 100) / 400.0);
    EXPECT_NEAR(pixel(108, 100) - 1, mid, 2.0);
}

TEST_F(Rasteriser, ARowIsExactEverySixteenPixelsAndAffineBetween) {
    // The top row, columns 100 to 132: 1/z falls from 1 by 1/64 a column and u/z rises by 2.25,
    // so u = (u/z) / (1/z) is 0, 48 and 144 at columns 100, 116 and 132 (exact in 16.16), 20.6
    // at column 108. The rasteriser steps 3 texels a column from 100 and 6 from 116, and the
    // depth by −1/64 a column from 1. Further down the right side comes in by half a column a
    // row with u/z and 1/z in step: rows 116 and 132 are the first 25 and 17 columns of row 100,
    // with a last run of 9 and of 1 pixel. The same with v along the rows, in a second pass.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "u along the row" : "v along the row");
        clearFrame();
        TestTexture texture([pass](int c, int r) { return (pass == 0 ? c : r) + 1; });
        const float u = pass == 0 ? 144.0f : 0.0f;
        const float v = pass == 0 ? 0.0f : 144.0f;
        drawScreenTriangle(corner(100, 100, 1.0f), corner(132, 100, 0.5f, u, v),
                           corner(100, 164, 1.0f), texturedFace(texture.bitmap()));
        for (int y : {100, 116, 132}) {
            for (int d = 0; d <= 32 - (y - 100) / 2; ++d) {
                const int texel = d < 16 ? 3 * d : d < 32 ? 48 + 6 * (d - 16) : 144;
                EXPECT_EQ(pixel(100 + d, y), texel + 1) << "column " << 100 + d << ", row " << y;
                EXPECT_EQ(depth(100 + d, y), 1.0f - static_cast<float>(d) / 64.0f)
                    << "column " << 100 + d << ", row " << y;
            }
        }
        EXPECT_EQ(pixel(99, 100), 0);
        EXPECT_EQ(pixel(133, 100), 0);
        EXPECT_EQ(pixel(125, 116), 0);
        EXPECT_EQ(pixel(117, 132), 0);
    }
}

TEST_F(Rasteriser, APieceAfterPaintedColumnsKeepsItsPlaceInTheTexture) {
    // Columns 200 to 300 of every row already painted: the quad's texels, which name their own
    // column from 200 on, show from column 301 as if it had been drawn whole.
    for (int y = 0; y < 480; ++y) claimSpans(y, 200, 300, [](int, int) {});
    TestTexture texture([](int c, int) { return c + 1; });
    drawQuad(kFrontQuad, kFrontQuadTex, texturedFace(texture.bitmap()));
    for (int y = 120; y < 360; y += 17) {
        EXPECT_EQ(pixel(300, y), 0) << "row " << y;
        for (int x = 301; x <= 440; ++x) ASSERT_EQ(pixel(x, y), x - 200 + 1) << x << "," << y;
    }
}

TEST_F(Rasteriser, SetUpRejectsTrianglesWithoutAreaOrHeight) {
    TestTexture texture([](int, int) { return 9; });
    struct Case {
        const char* name;
        ScreenVertex a, b, c;
    };
    const Case cases[] = {
        {"one row", corner(10, 50), corner(30, 50), corner(90, 50)},
        {"one line", corner(10, 10), corner(20, 20), corner(40, 40)},
        {"one point", corner(7, 7), corner(7, 7), corner(7, 7)},
    };
    for (const Case& c : cases) {
        for (const Face& face : {texturedFace(texture.bitmap()), flatFace(5)}) {
            const long locks = MGL_lockCount();
            drawScreenTriangle(c.a, c.b, c.c, face);
            EXPECT_EQ(MGL_lockCount(), locks) << c.name;
            EXPECT_EQ(paintedCount(), 0u) << c.name;
        }
    }
    for (int y = 0; y < 480; ++y) ASSERT_EQ(usedSpanRecords[y], 1);
}

TEST_F(Rasteriser, EachDrawnTriangleLocksOnceAndUnlocks) {
    TestTexture texture([](int, int) { return 9; });
    for (const Face& face : {texturedFace(texture.bitmap()), flatFace(5)}) {
        const long locks = MGL_lockCount();
        drawScreenTriangle(corner(10, 10), corner(100, 10), corner(50, 90), face);
        EXPECT_EQ(MGL_lockCount(), locks + 1);
        EXPECT_EQ(MGL_lockDepth(), 0);
    }
}

TEST_F(Rasteriser, TopRowIsFilledAndBottomRowIsNot) {
    struct Case {
        const char* name;
        ScreenVertex a, b, c;
        std::vector<int> box;  // painted {minX, minY, maxX, maxY}; flat: right end exclusive
    };
    const Case cases[] = {
        // top.y = mid.y: the short side starts with its second segment.
        {"flat top", corner(10, 20), corner(30, 20), corner(10, 40), {10, 20, 29, 39}},
        // mid.y = bot.y: the triangle ends with its long side.
        // A pointed top has no width in its first row.
        {"flat bottom", corner(10, 20), corner(10, 40), corner(30, 40), {10, 21, 28, 39}},
        {"general", corner(50, 100), corner(10, 150), corner(90, 200), {10, 101, 88, 199}},
    };
    for (const Case& c : cases) {
        clearFrame();
        drawScreenTriangle(c.a, c.b, c.c, flatFace(3));
        EXPECT_EQ(paintedBox(), c.box) << c.name;
    }
}

TEST_F(Rasteriser, FlatRowPaintsFromLeftUpToButExcludingRight) {
    // Rows 0..9 of a rectangle from column 10 to 20.
    drawScreenTriangle(corner(10, 0), corner(20, 0), corner(20, 10), flatFace(4));
    drawScreenTriangle(corner(10, 0), corner(20, 10), corner(10, 10), flatFace(4));
    for (int y = 0; y < 10; ++y) {
        std::vector<int> expected;
        for (int x = 10; x < 20; ++x) expected.push_back(x);
        EXPECT_EQ(paintedColumns(y), expected) << "row " << y;
    }
    EXPECT_TRUE(paintedColumns(10).empty());
}

TEST_F(Rasteriser, FlatDepthTestIsStrict) {
    // A nearer flat triangle, then one at equal depth, then one farther, then one nearer still.
    const ScreenVertex a = corner(0, 0, 0.5f), b = corner(100, 0, 0.5f), c = corner(0, 100, 0.5f);
    drawScreenTriangle(a, b, c, flatFace(1));
    drawScreenTriangle(a, b, c, flatFace(2));  // equal depth: left alone
    EXPECT_EQ(pixel(10, 10), 1);
    drawScreenTriangle(corner(0, 0, 0.25f), corner(100, 0, 0.25f), corner(0, 100, 0.25f),
                       flatFace(3));
    EXPECT_EQ(pixel(10, 10), 1);
    drawScreenTriangle(corner(0, 0, 0.75f), corner(100, 0, 0.75f), corner(0, 100, 0.75f),
                       flatFace(4));
    EXPECT_EQ(pixel(10, 10), 4);
    EXPECT_EQ(depth(10, 10), 0.75f);
}

TEST_F(Rasteriser, FlatRowStepsItsDepthAndTestsEachPixel) {
    // The top row, columns 100 to 131: 1/z falls from 1 by 1/64 a column. Over a surface at 1/z
    // 0.75 the row shows up to column 115; column 116 has the same depth and stays. Further down
    // the right side comes in by half a column a row with 1/z in step: rows 124 and 132 are the
    // first 20 and 16 columns of row 100.
    std::fill(zBuffer + 100 * 640, zBuffer + 101 * 640, 0.75f);
    drawScreenTriangle(corner(100, 100, 1.0f), corner(132, 100, 0.5f), corner(100, 164, 1.0f),
                       flatFace(5));
    for (int d = 0; d < 32; ++d) {
        const float w = 1.0f - static_cast<float>(d) / 64.0f;
        EXPECT_EQ(pixel(100 + d, 100), d < 16 ? 5 : 0) << "column " << 100 + d;
        EXPECT_EQ(depth(100 + d, 100), d < 16 ? w : 0.75f) << "column " << 100 + d;
    }
    EXPECT_EQ(pixel(132, 100), 0);
    for (int y : {124, 132}) {
        const int count = 32 - (y - 100) / 2;
        for (int d = 0; d < count; ++d)
            EXPECT_EQ(depth(100 + d, y), 1.0f - static_cast<float>(d) / 64.0f)
                << "column " << 100 + d << ", row " << y;
        EXPECT_EQ(pixel(100 + count - 1, y), 5) << "row " << y;
        EXPECT_EQ(pixel(100 + count, y), 0) << "row " << y;
    }
}

TEST_F(Rasteriser, FlatFillPaintsExactlyWhereItIsNearer) {
    // Nearer and farther pixels alternate within the rows: the fill paints exactly the pixels
    // its face is nearer at, leaves every other byte of the frame as it was and paints nothing
    // past a row's end.
    // Rows 0 to 5, columns 3 to 39 (37 pixels: groups of eight and a rest). Every third column
    // already holds a nearer pixel of colour 7; the columns past the face hold colour 5.
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (x % 3 == 0) {
                frame_[y * W + x] = 7;
                zBuffer[y * W + x] = 1.0f;
            } else if (x >= 40) {
                frame_[y * W + x] = 5;
            }
        }
    }
    const Face face = flatFace(9);
    drawScreenTriangle(corner(3, 0, 0.5f), corner(40, 0, 0.5f), corner(40, 6, 0.5f), face);
    drawScreenTriangle(corner(3, 0, 0.5f), corner(40, 6, 0.5f), corner(3, 6, 0.5f), face);

    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 60; ++x) {
            SCOPED_TRACE(testing::Message() << "column " << x << ", row " << y);
            if (x % 3 == 0) {
                EXPECT_EQ(pixel(x, y), 7);
                EXPECT_EQ(depth(x, y), 1.0f);
            } else if (x < 3) {
                EXPECT_EQ(pixel(x, y), 0);
            } else if (x < 40) {
                EXPECT_EQ(pixel(x, y), 9);
                EXPECT_EQ(depth(x, y), 0.5f);
            } else {
                EXPECT_EQ(pixel(x, y), 5);
                EXPECT_EQ(depth(x, y), 0.0f);
            }
        }
    }
    EXPECT_TRUE(paintedColumns(6).empty());
}

TEST_F(Rasteriser, SharedSideGoesToOneTriangleOfEachKind) {
    // Two triangles either side of the vertical x = 50, rows 0..99.
    const ScreenVertex top = corner(50, 0), bottom = corner(50, 100);
    const ScreenVertex left = corner(0, 50), right = corner(100, 50);
    // Flat: the left one stops before column 50, the right one paints it.
    drawScreenTriangle(top, left, bottom, flatFace(1));
    EXPECT_EQ(pixel(50, 50), 0);
    EXPECT_EQ(pixel(49, 50), 1);
    drawScreenTriangle(top, right, bottom, flatFace(2));
    EXPECT_EQ(pixel(50, 50), 2);

    // Textured: the column goes to the triangle drawn first, whichever side.
    clearFrame();
    TestTexture one([](int, int) { return 1; }), two([](int, int) { return 2; });
    drawScreenTriangle(top, right, bottom, texturedFace(one.bitmap()));
    drawScreenTriangle(top, left, bottom, texturedFace(two.bitmap()));
    for (int y = 1; y < 100; ++y) ASSERT_EQ(pixel(50, y), 1) << "row " << y;
    EXPECT_EQ(pixel(49, 50), 2);
}

TEST_F(Rasteriser, RightEndOf640StopsAtColumn639) {
    TestTexture texture([](int, int) { return 6; });
    for (const Face& face : {texturedFace(texture.bitmap()), flatFace(6)}) {
        clearFrame();
        drawScreenTriangle(corner(600, 0), corner(640, 0), corner(640, 40), face);
        EXPECT_EQ(paintedBox(), (std::vector<int>{600, 0, 639, 39}));
    }
}

TEST_F(Rasteriser, TexturedFacePaintsOverEarlierFlatFaceInFreeColumns) {
    TestTexture texture([](int, int) { return 8; });
    // A near flat triangle first, then a farther textured one over it: free columns are painted.
    drawScreenTriangle(corner(0, 0, 0.9f), corner(200, 0, 0.9f), corner(0, 200, 0.9f), flatFace(1));
    drawScreenTriangle(corner(0, 0, 0.1f), corner(200, 0, 0.1f), corner(0, 200, 0.1f),
                       texturedFace(texture.bitmap()));
    EXPECT_EQ(pixel(20, 20), 8);
    EXPECT_FLOAT_EQ(depth(20, 20), 0.1f);
    // A flat triangle behind it is hidden, one in front shows.
    drawScreenTriangle(corner(0, 0, 0.05f), corner(200, 0, 0.05f), corner(0, 200, 0.05f),
                       flatFace(2));
    EXPECT_EQ(pixel(20, 20), 8);
    drawScreenTriangle(corner(0, 0, 0.2f), corner(200, 0, 0.2f), corner(0, 200, 0.2f), flatFace(3));
    EXPECT_EQ(pixel(20, 20), 3);
}

TEST_F(Rasteriser, TexturedFaceWithoutBitmapDrawsNothing) {
    const long locks = MGL_lockCount();
    drawScreenTriangle(corner(0, 0), corner(200, 0), corner(0, 200), texturedFace(nullptr));
    EXPECT_EQ(paintedCount(), 0u);
    EXPECT_EQ(MGL_lockCount(), locks);
    EXPECT_EQ(usedSpanRecords[50], 1);
    EXPECT_EQ(freeList(50), (Spans{{0, 639}}));
    EXPECT_EQ(depth(10, 10), 0.0f);
}

TEST_F(Rasteriser, ATexturedTriangleWhoseOnlyFreeRowIsItsLastPaintsThatRow) {
    // The triangle covers rows 100 to 149 (its bottom row 150 is not drawn); all but row 149
    // are taken already.
    for (int y = 100; y < 149; ++y) claimSpans(y, 0, 639, [](int, int) {});
    TestTexture texture([](int, int) { return 7; });
    drawScreenTriangle(corner(100, 100), corner(300, 100), corner(100, 150),
                       texturedFace(texture.bitmap()));
    EXPECT_TRUE(paintedColumns(148).empty());
    EXPECT_EQ(paintedColumns(149), (std::vector<int>{100, 101, 102, 103, 104}));
}

// The span walk of one row, from a given list of free spans, against one covered interval.
struct SpanCase {
    const char* name;
    Spans before;
    int xl, xr;
    Spans painted;
    Spans after;
    int usedAfter;
};

void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

class SpanWalk : public RenderTest, public testing::WithParamInterface<SpanCase> {};

// Row 7 gets the spans in records 0, 1, ... in order.
void setRow(int y, const Spans& spans) {
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const int next = i + 1 < spans.size() ? static_cast<int>(i + 1) : -1;
        freeSpans[y][i] = FreeSpan{spans[i].first, spans[i].second, next};
    }
    firstFreeSpan[y] = spans.empty() ? -1 : 0;
    usedSpanRecords[y] = static_cast<int>(spans.size());
}

TEST_P(SpanWalk, ClaimsTheFreeColumnsOfTheInterval) {
    const SpanCase& c = GetParam();
    setRow(7, c.before);
    Spans painted;
    claimSpans(7, c.xl, c.xr, [&](int s, int e) { painted.emplace_back(s, e); });
    EXPECT_EQ(painted, c.painted);
    EXPECT_EQ(freeList(7), c.after);
    EXPECT_EQ(usedSpanRecords[7], c.usedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpanWalk,
    testing::Values(
        SpanCase{"before", {{100, 200}}, 10, 50, {}, {{100, 200}}, 1},
        SpanCase{"ending on the first column", {{100, 200}}, 10, 100, {{100, 100}}, {{101, 200}}, 1},
        SpanCase{"starting on the last column", {{100, 200}}, 200, 300, {{200, 200}}, {{100, 199}}, 1},
        SpanCase{"inside", {{0, 639}}, 100, 200, {{100, 200}}, {{0, 99}, {201, 639}}, 2},
        SpanCase{"covering", {{100, 200}}, 100, 200, {{100, 200}}, {}, 1},
        SpanCase{"covering and more", {{100, 200}}, 50, 250, {{100, 200}}, {}, 1},
        SpanCase{"left part", {{100, 200}}, 50, 150, {{100, 150}}, {{151, 200}}, 1},
        SpanCase{"left part from first", {{100, 200}}, 100, 150, {{100, 150}}, {{151, 200}}, 1},
        SpanCase{"right part", {{100, 200}}, 150, 200, {{150, 200}}, {{100, 149}}, 1},
        SpanCase{"right part and beyond", {{100, 200}}, 150, 300, {{150, 200}}, {{100, 149}}, 1},
        SpanCase{"after", {{100, 200}}, 300, 400, {}, {{100, 200}}, 1},
        SpanCase{"across several spans",
                 {{0, 9}, {20, 29}, {40, 49}, {60, 69}},
                 5, 64,
                 {{5, 9}, {20, 29}, {40, 49}, {60, 64}},
                 {{0, 4}, {65, 69}},
                 4},
        SpanCase{"several spans removed whole",
                 {{0, 9}, {20, 29}, {40, 49}, {60, 69}},
                 15, 55,
                 {{20, 29}, {40, 49}},
                 {{0, 9}, {60, 69}},
                 4},
        SpanCase{"full row", {}, 0, 639, {}, {}, 0},
        SpanCase{"one pixel", {{0, 639}}, 300, 300, {{300, 300}}, {{0, 299}, {301, 639}}, 2}),
    caseName<SpanCase>);

TEST_F(Rasteriser, FortiethSpanRecordIsTheLastOfARow) {
    // Each one-column cut splits the last free span: 39 cuts hand out records 1 to 39.
    const auto cut = [](int x) { claimSpans(3, x, x, [](int, int) {}); };
    for (int i = 0; i < 39; ++i) cut(10 + 2 * i);
    EXPECT_EQ(usedSpanRecords[3], 40);
    EXPECT_EQ(freeList(3).size(), 40u);
    cut(0);  // no split needed: takes the first column of the first span
    EXPECT_EQ(fatalMessageOf([&] { cut(200); }), "Too many spans in one scanline!!");
}

}  // namespace
