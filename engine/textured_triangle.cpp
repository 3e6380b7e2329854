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

// The pixel loops step both texel coordinates in one 64-bit sum: v << 8 in the low half and
// u << 8 in the high half (each modulo 2^32), so that one addition steps both. The lookup takes
// bits 16 to 23 of u and v, the low byte of their integer parts; shifted up by 8, that byte is the
// top byte of each half, so u's is one shift away. Shifted sums agree with the unshifted ones
// modulo 2^24, and carries run only upwards, so every looked-up bit is what the plain sums give;
// the bits pushed out at the top were never looked at. A carry out of the low half lands in the
// 8 bits below u's lowest bit, which start as zeros: a run of 16 additions carries at most 16
// times, so it never reaches u's own bits, and each run starts afresh from exact values.
inline std::uint64_t texelSum(std::uint32_t u, std::uint32_t v) {
    return (static_cast<std::uint64_t>(u << 8) << 32) | (v << 8);
}

inline std::uint8_t texelAt(const std::uint8_t* texels, std::uint64_t uv) {
    return texels[((uv >> 16) & 0xFF00u) | (uv >> 56)];
}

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
    int xl;                    // the row's starting column
    float uOverZ, vOverZ, oneOverZ;  // the left edge's values on the row
    float du, dv, dw;
    float du16, dv16, dw16;
};

// The 16 pixels of a full run: the texels stepped affinely from (u, v) by (su, sv) and the depths
// from depth by dw, left to right. Returns the depth after the run.
//
// The two loops are kept apart: the depth is a chain of float additions, each waiting for the
// one before, and on its own the compiler stores its values four at a time, while the texel
// lookups, independent of it, go ahead meanwhile; one loop doing both per pixel is markedly
// slower. Both are unrolled, since counting and branching for 16 pixels costs about as much as
// the lookups.
inline float paintRun(std::uint8_t* pixels, float* depths, std::uint32_t u,
                      std::uint32_t v, std::uint32_t su, std::uint32_t sv, float depth, float dw,
                      const std::uint8_t* texels) {
    std::uint64_t uv = texelSum(u, v);
    const std::uint64_t step = texelSum(su, sv);
#pragma GCC unroll 16
    for (int i = 0; i < RUN_LENGTH; ++i) {
        pixels[i] = texelAt(texels, uv);
        uv += step;
    }
#pragma GCC unroll 16
    for (int i = 0; i < RUN_LENGTH; ++i) {
        depths[i] = depth;
        depth += dw;
    }
    return depth;
}

// Painted inline in the row loop (see drawTexturedTriangle), as most stretches are short: a
// call for each would save and restore registers and pass the gradients through memory.
__attribute__((always_inline)) inline void paintStretch(int y, int s, int e,
                                                        const RowGradients& g,
                                                        const std::uint8_t* texels) {
    // Everything the pixel loops read is a local: their byte stores may alias any object, so a
    // value read through a pointer or reference (the gradients, the frameBuffer and zBuffer
    // globals) would otherwise be loaded again for every pixel.
    const float dw = g.dw;
    const float du16 = g.du16;
    const float dv16 = g.dv16;
    const float dw16 = g.dw16;
    float* depths = zBuffer + y * screenWidth + s;
    std::uint8_t* pixels = frameBuffer + y * screenWidth + s;

    const float d = static_cast<float>(s - g.xl);
    float U = d * g.du + g.uOverZ;
    float V = d * g.dv + g.vOverZ;
    float W = d * g.dw + g.oneOverZ;

    float q = 65536.0f * (1.0f / W);
    std::uint32_t u = fixedPoint(q * U);
    std::uint32_t v = fixedPoint(q * V);
    float depth = W;
    U += du16;
    V += dv16;
    W += dw16;

    // The exact texel position 16 pixels on, also for a shorter last run. Each run's end is
    // worked out before the pixels of the run before it, so that its division and conversions
    // overlap those pixels instead of holding up the run's start.
    q = 65536.0f * (1.0f / W);
    std::uint32_t uEnd = fixedPoint(q * U);
    std::uint32_t vEnd = fixedPoint(q * V);
    U += du16;
    V += dv16;
    W += dw16;

    int remaining = e - s + 1;
    while (remaining > RUN_LENGTH) {
        const std::uint32_t su = runStep(u, uEnd);
        const std::uint32_t sv = runStep(v, vEnd);
        q = 65536.0f * (1.0f / W);
        const std::uint32_t uNext = fixedPoint(q * U);
        const std::uint32_t vNext = fixedPoint(q * V);
        U += du16;
        V += dv16;
        W += dw16;
        depth = paintRun(pixels, depths, u, v, su, sv, depth, dw, texels);
        pixels += RUN_LENGTH;
        depths += RUN_LENGTH;
        remaining -= RUN_LENGTH;
        // The exact values replace the stepped ones.
        u = uEnd;
        v = vEnd;
        uEnd = uNext;
        vEnd = vNext;
    }
    // The last run, 1 to 16 pixels: one loop, whose end (it varies from stretch to stretch) the
    // processor guesses wrong once, where the fully unrolled loops would cost a wrong guess each;
    // unrolled by two, it counts half as often.
    std::uint64_t uv = texelSum(u, v);
    const std::uint64_t step = texelSum(runStep(u, uEnd), runStep(v, vEnd));
#pragma GCC unroll 2
    for (int i = 0; i < remaining; ++i) {
        pixels[i] = texelAt(texels, uv);
        uv += step;
        depths[i] = depth;
        depth += dw;
    }
}

}  // namespace

void drawTexturedTriangle(const ScreenVertex* top, const ScreenVertex* mid,
                          const ScreenVertex* bot, const MGL_Bitmap* texture) {
    if (!usableTexture(texture)) return;
    if (startTriangle(top, mid, bot) == 0) return;
    const std::uint8_t* texels = texture->surface;

    // Rows top.y to bot.y − 1 are walked. A triangle behind faces drawn before it finds all of
    // them full and would paint nothing; one look at the rows' heads tells so without stepping
    // the edges down every row.
    bool anyFree = false;
    for (int r = top->y; r < bot->y; ++r) anyFree |= firstFreeSpan[r] != -1;
    if (!anyFree) {
        finishTriangle();
        return;
    }

    EdgeRow left = rowOf(leftEdge);
    EdgeRow right = rowOf(rightEdge);
    int y = top->y;
    do {
        const int xl = truncateToInt(left.x);
        const int xr = truncateToInt(right.x);
        const int width = xr - xl;
        if (width > 0 && firstFreeSpan[y] != -1) {
            // The gradients take three divisions; a row whose columns are all taken already
            // needs none, so they are worked out with the first free stretch.
            // The stretch painter is forced inline here, through the span walk's call, for the
            // reason given at paintStretch.
            RowGradients g;
            bool haveGradients = false;
            claimSpans(y, xl, xr, [&](int s, int e) __attribute__((always_inline)) {
                if (!haveGradients) {
                    const float w = static_cast<float>(width);
                    g.xl = xl;
                    g.uOverZ = left.uOverZ;
                    g.vOverZ = left.vOverZ;
                    g.oneOverZ = left.oneOverZ;
                    g.du = (right.uOverZ - left.uOverZ) / w;
                    g.dv = (right.vOverZ - left.vOverZ) / w;
                    g.dw = (right.oneOverZ - left.oneOverZ) / w;
                    g.du16 = g.du * 16.0f;
                    g.dv16 = g.dv * 16.0f;
                    g.dw16 = g.dw * 16.0f;
                    haveGradients = true;
                }
                paintStretch(y, s, e, g, texels);
            });
        }
        ++y;
    } while (endRow(left, right, true) != 0);
    finishTriangle();
}
