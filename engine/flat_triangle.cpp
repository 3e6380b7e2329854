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

    int y = top->y;
    do {
        const int xl = truncateToInt(leftEdge.x);
        const int xr = truncateToInt(rightEdge.x);
        const int count = xr - xl;
        if (count > 0) {
            float w = leftEdge.oneOverZ;
            const float dw = (rightEdge.oneOverZ - leftEdge.oneOverZ) / static_cast<float>(count);
            const int rowStart = y * screenWidth;
            for (int x = xl; x < xr; ++x) {
                if (zBuffer[rowStart + x] < w) {
                    frameBuffer[rowStart + x] = pixel;
                    zBuffer[rowStart + x] = w;
                }
                w += dw;
            }
        }
        ++y;
    } while (endRow(false) != 0);
}
