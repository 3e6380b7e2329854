// The flat rasteriser's fill where nearer and farther pixels alternate within a row: it paints
// exactly the pixels its face is nearer at, leaves every other byte of the frame as it was and
// paints nothing past a row's end.
#include <gtest/gtest.h>

#include "engine/face.h"
#include "engine/filling_type.h"
#include "engine/renderer.h"
#include "tests/engine/render_fixture.h"

namespace {

using FlatFill = RenderTest;

ScreenVertex corner(int x, int y, float oneOverZ) {
    ScreenVertex s;
    s.x = x;
    s.y = y;
    s.oneOverZ = oneOverZ;
    return s;
}

TEST_F(FlatFill, PaintsExactlyWhereItIsNearer) {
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
    Face face;
    face.fillingType = FLAT_SHAD;
    face.colour = 9;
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

}  // namespace
