// The flat triangle rasteriser: one palette colour, a strict depth test per pixel, the right
// end of each row exclusive. It neither reads nor changes the span buffer.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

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

// The bit position of byte k (0 to 7) of a 64-bit word as it lies in memory.
constexpr int byteShift(int k) { return std::endian::native == std::endian::little ? 8 * k : 8 * (7 - k); }

// Eight pixels of a row from its first column on, where the row's 1/z is w and grows by dw:
// each pixel's depth is tested and written in turn, and the frame's eight bytes are read, merged
// and written at once. A byte store for each painted pixel, among the depth buffer's loads, costs
// more than the rest of the pixel's work; bytes of pixels that are not painted are written back
// as they were. Returns the row's 1/z after the eight pixels. colours holds the colour in each
// of its bytes.
inline float fillEight(float* depths, std::uint8_t* pixels, float w, float dw,
                       std::uint64_t colours) {
    std::uint64_t painted = 0;
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        if (depths[k] < w) {
            depths[k] = w;
            painted |= std::uint64_t{0xFF} << byteShift(k);
        }
        w += dw;
    }
    std::uint64_t frame;
    std::memcpy(&frame, pixels, sizeof frame);
    frame = (frame & ~painted) | (colours & painted);
    std::memcpy(pixels, &frame, sizeof frame);
    return w;
}

// The rest of a row from pixel i on, whose 1/z there is w.
void fillRest(float* depths, std::uint8_t* pixels, int i, int count, float w, float dw,
              std::uint8_t pixel) {
    const std::uint64_t colours = 0x0101010101010101u * pixel;
    for (; i + 8 <= count; i += 8) w = fillEight(depths + i, pixels + i, w, dw, colours);
    for (; i < count; ++i) {
        fillPixel(depths, pixels, i, w, pixel);
        w += dw;
    }
}

// Fills two rows of the triangle, eight pixels of each in turn while both have eight left, then
// the rest of each. A row's 1/z is a sum that grows pixel by pixel, each addition waiting for the
// one before; the sums of two rows do not depend on each other, so filling the rows together
// lets the processor add for both at once, where one row alone would wait at every pixel. The
// rows lie in different memory, so the order between their pixels changes nothing.
//
// Everything the loops read is a local: the stores may alias any object, so values read through
// the rows (or the frameBuffer and zBuffer globals) would be loaded again for every pixel.
void fillRows(FlatRow a, FlatRow b, std::uint8_t pixel) {
    float* const depthsA = a.depths;
    std::uint8_t* const pixelsA = a.pixels;
    const float dwA = a.dw;
    float wA = a.w;
    float* const depthsB = b.depths;
    std::uint8_t* const pixelsB = b.pixels;
    const float dwB = b.dw;
    float wB = b.w;
    const std::uint64_t colours = 0x0101010101010101u * pixel;
    const int both = std::min(a.count, b.count);
    int i = 0;
    for (; i + 8 <= both; i += 8) {
        wA = fillEight(depthsA + i, pixelsA + i, wA, dwA, colours);
        wB = fillEight(depthsB + i, pixelsB + i, wB, dwB, colours);
    }
    fillRest(depthsA, pixelsA, i, a.count, wA, dwA, pixel);
    fillRest(depthsB, pixelsB, i, b.count, wB, dwB, pixel);
}

}  // namespace

void drawFlatTriangle(const ScreenVertex* top, const ScreenVertex* mid, const ScreenVertex* bot,
                      int colour) {
    if (startTriangle(top, mid, bot) == 0) return;
    const auto pixel = static_cast<std::uint8_t>(colour & 255);

    // Rows are filled in pairs (see fillRows): a row waits in `held` for the next one.
    FlatRow held{nullptr, nullptr, 0, 0.0f, 0.0f};
    EdgeRow left = EdgeRow::of(leftEdge);
    EdgeRow right = EdgeRow::of(rightEdge);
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
    } while (endRow(left, right) != 0);
    fillRows(held, FlatRow{nullptr, nullptr, 0, 0.0f, 0.0f}, pixel);
    finishTriangle();
}
