// The flat triangle rasteriser: one palette colour, a strict depth test per pixel, the right
// end of each row exclusive. It neither reads nor changes the span buffer.
#include <cstdint>

#include "engine/edge_walker.h"
#include "engine/real_to_int.h"
#include "engine/renderer.h"
#include "game/globals.h"

void drawFlatTriangle(const ScreenVertex* top, const ScreenVertex* mid, const ScreenVertex* bot,
                      int colour) {
    if (startTriangle(top, mid, bot) == 0) return;
    const auto pixel = static_cast<std::uint8_t>(colour & 255);

    EdgeRow left = rowOf(leftEdge);
    EdgeRow right = rowOf(rightEdge);
    int y = top->y;
    do {
        const int xl = truncateToInt(left.x);
        const int xr = truncateToInt(right.x);
        const int count = xr - xl;
        if (count > 0) {
            float w = left.oneOverZ;
            const float dw = (right.oneOverZ - left.oneOverZ) / static_cast<float>(count);
            // The row's pointers are locals: the byte store may alias any object, so the
            // frameBuffer and zBuffer globals would otherwise be loaded again for every pixel.
            float* const depths = zBuffer + y * screenWidth;
            std::uint8_t* const pixels = frameBuffer + y * screenWidth;
            for (int x = xl; x < xr; ++x) {
                if (depths[x] < w) {
                    pixels[x] = pixel;
                    depths[x] = w;
                }
                w += dw;
            }
        }
        ++y;
    } while (endRow(left, right, false) != 0);
}
