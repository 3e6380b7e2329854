// The flat triangle rasteriser: one palette colour, a strict depth test per pixel, the right
// end of each row exclusive. It neither reads nor changes the span buffer.
#include <algorithm>
#include <cstdint>

#include "engine/edge_walker.h"
#include "engine/real_to_int.h"
#include "engine/renderer.h"
#include "game/globals.h"

namespace {

// One row of a triangle, ready to be filled: count pixels from the row's first column on, where
// the row's 1/z starts at w and grows by dw from pixel to pixel.
struct FlatRow {
    float* depths;
    std::uint8_t* pixels;
    int count;
    float w;
    float dw;
};

// Pixel i of a row whose 1/z there is w: painted, with its depth, where it is nearer than what the
// depth buffer holds.
inline void fillPixel(float* depths, std::uint8_t* pixels, int i, float w, std::uint8_t pixel) {
    if (depths[i] < w) {
        pixels[i] = pixel;
        depths[i] = w;
    }
}

// Fills two rows of the triangle, a pixel of each in turn while both have pixels left, then the
// rest of the longer one. A row's 1/z is a sum that grows pixel by pixel, each addition waiting
// for the one before; the sums of two rows do not depend on each other, so filling the rows
// together lets the processor add for both at once, where one row alone would wait at every
// pixel. The rows lie in different memory, so the order between their pixels changes nothing.
//
// Everything the loops read is a local: the byte stores may alias any object, so values read
// through the rows (or the frameBuffer and zBuffer globals) would be loaded again for every pixel.
void fillRows(FlatRow a, FlatRow b, std::uint8_t pixel) {
    float* const depthsA = a.depths;
    std::uint8_t* const pixelsA = a.pixels;
    const float dwA = a.dw;
    float wA = a.w;
    float* const depthsB = b.depths;
    std::uint8_t* const pixelsB = b.pixels;
    const float dwB = b.dw;
    float wB = b.w;
    const int both = std::min(a.count, b.count);
    int i = 0;
    for (; i < both; ++i) {
        fillPixel(depthsA, pixelsA, i, wA, pixel);
        wA += dwA;
        fillPixel(depthsB, pixelsB, i, wB, pixel);
        wB += dwB;
    }
    for (int k = i; k < a.count; ++k) {
        fillPixel(depthsA, pixelsA, k, wA, pixel);
        wA += dwA;
    }
    for (int k = i; k < b.count; ++k) {
        fillPixel(depthsB, pixelsB, k, wB, pixel);
        wB += dwB;
    }
}

}  // namespace

void drawFlatTriangle(const ScreenVertex* top, const ScreenVertex* mid, const ScreenVertex* bot,
                      int colour) {
    if (startTriangle(top, mid, bot) == 0) return;
    const auto pixel = static_cast<std::uint8_t>(colour & 255);

    // Rows are filled in pairs (see fillRows): a row waits in `held` for the next one.
    FlatRow held{nullptr, nullptr, 0, 0.0f, 0.0f};
    EdgeRow left = rowOf(leftEdge);
    EdgeRow right = rowOf(rightEdge);
    int y = top->y;
    do {
        const int xl = truncateToInt(left.x);
        const int xr = truncateToInt(right.x);
        const int count = xr - xl;
        if (count > 0) {
            const float dw = (right.oneOverZ - left.oneOverZ) / static_cast<float>(count);
            const FlatRow row{zBuffer + y * screenWidth + xl, frameBuffer + y * screenWidth + xl,
                              count, left.oneOverZ, dw};
            if (held.count == 0) {
                held = row;
            } else {
                fillRows(held, row, pixel);
                held.count = 0;
            }
        }
        ++y;
    } while (endRow(left, right, false) != 0);
    fillRows(held, FlatRow{nullptr, nullptr, 0, 0.0f, 0.0f}, pixel);
    finishTriangle();
}
