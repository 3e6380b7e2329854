// The textured triangle rasteriser. Rows are walked down both edges; each row's covered
// columns are claimed from the span buffer, and every free stretch is painted perspective-correct
// in runs of 16 pixels: u/z, v/z and 1/z are interpolated linearly across the row, the texel
// position is divided out exactly at the start of each run, and stepped affinely within it in
// 16.16 fixed point.
#include <cstdint>

#include "engine/edge_walker.h"
#include "engine/real_to_int.h"
#include "engine/renderer.h"
#include "engine/span_buffer.h"
#include "game/globals.h"
#include "platform/kit/mgl.h"

namespace {

constexpr int RUN_LENGTH = 16;

// Texel coordinates in 16.16 fixed point. The stepping wraps modulo 2^32 (only the low 8 bits
// of the integer part are looked up), so it is done on unsigned values.
inline std::uint32_t fixedPoint(float value) { return static_cast<std::uint32_t>(roundToInt(value)); }

// Arithmetic shift of the 32-bit difference by 4: the floor of (to − from) / 16.
inline std::uint32_t runStep(std::uint32_t from, std::uint32_t to) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(to - from) >> 4);
}

bool usableTexture(const MGL_Bitmap* texture) {
    return texture != nullptr && texture->surface != nullptr && texture->width == 256 &&
           texture->height == 256 && texture->bitsPerPixel == 8 && texture->bytesPerLine == 256;
}

// The gradients of one row across its full width, from the left edge's values.
struct RowGradients {
    int xl;  // the row's starting column
    float du, dv, dw;
    float du16, dv16, dw16;
};

void paintStretch(int y, int s, int e, const RowGradients& g, const std::uint8_t* texels) {
    const float d = static_cast<float>(s - g.xl);
    float U = d * g.du + leftEdge.uOverZ;
    float V = d * g.dv + leftEdge.vOverZ;
    float W = d * g.dw + leftEdge.oneOverZ;

    float q = 65536.0f * (1.0f / W);
    std::uint32_t u = fixedPoint(q * U);
    std::uint32_t v = fixedPoint(q * V);
    float depth = W;
    U += g.du16;
    V += g.dv16;
    W += g.dw16;

    const int rowStart = y * screenWidth;
    int x = s;
    int remaining = e - s + 1;
    while (remaining > 0) {
        const int n = remaining < RUN_LENGTH ? remaining : RUN_LENGTH;
        // The exact texel position 16 pixels on, also for a shorter last run.
        q = 65536.0f * (1.0f / W);
        const std::uint32_t uEnd = fixedPoint(q * U);
        const std::uint32_t vEnd = fixedPoint(q * V);
        const std::uint32_t su = runStep(u, uEnd);
        const std::uint32_t sv = runStep(v, vEnd);
        for (int i = 0; i < n; ++i, ++x) {
            const std::uint8_t texel = texels[((v >> 16) & 255u) * 256u + ((u >> 16) & 255u)];
            zBuffer[rowStart + x] = depth;
            depth += g.dw;
            u += su;
            v += sv;
            frameBuffer[rowStart + x] = texel;
        }
        u = uEnd;
        v = vEnd;
        U += g.du16;
        V += g.dv16;
        W += g.dw16;
        remaining -= n;
    }
}

}  // namespace

void drawTexturedTriangle(const ScreenVertex* top, const ScreenVertex* mid,
                          const ScreenVertex* bot, const MGL_Bitmap* texture) {
    if (!usableTexture(texture)) return;
    if (startTriangle(top, mid, bot) == 0) return;
    const std::uint8_t* texels = texture->surface;

    int y = top->y;
    do {
        const int xl = truncateToInt(leftEdge.x);
        const int xr = truncateToInt(rightEdge.x);
        const int width = xr - xl;
        if (width > 0 && firstFreeSpan[y] != -1) {
            const float w = static_cast<float>(width);
            RowGradients g;
            g.xl = xl;
            g.du = (rightEdge.uOverZ - leftEdge.uOverZ) / w;
            g.dv = (rightEdge.vOverZ - leftEdge.vOverZ) / w;
            g.dw = (rightEdge.oneOverZ - leftEdge.oneOverZ) / w;
            g.du16 = g.du * 16.0f;
            g.dv16 = g.dv * 16.0f;
            g.dw16 = g.dw * 16.0f;
            claimSpans(y, xl, xr, [&](int s, int e) { paintStretch(y, s, e, g, texels); });
        }
        ++y;
    } while (endRow(true) != 0);
}
