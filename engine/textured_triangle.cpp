// The textured triangle rasteriser. Rows are walked down both edges; each row's covered
// columns are claimed from the span buffer, and every free stretch is painted perspective-correct
// in runs of 16 pixels: u/z, v/z and 1/z are interpolated linearly across the row, the texel
// position is divided out exactly at the start of each run, and stepped affinely within it in
// 16.16 fixed point.
#include <cstdint>
#include <cstring>

#include "engine/depth_steps.h"
#include "engine/edge_walker.h"
#include "engine/row_terms.h"
#include "engine/real_to_int.h"
#include "engine/renderer.h"
#include "engine/span_buffer.h"
#include "engine/texel_lookup.h"
#include "game/globals.h"
#include "platform/kit/mgl.h"

namespace {

using namespace row_terms;

constexpr int RUN_LENGTH = 16;
static_assert(RUN_LENGTH == depth_steps::RUN);

template <class Lookup>
inline std::uint8_t texelAt(const std::uint8_t* texels, std::uint64_t uv) {
    return texels[Lookup::index(uv)];
}

bool usableTexture(const MGL_Bitmap* texture) {
    return texture != nullptr && texture->surface != nullptr && texture->width == 256 &&
           texture->height == 256 && texture->bitsPerPixel == 8 && texture->bytesPerLine == 256;
}

// The gradients of one row across its full width, from the left edge's values.
struct RowGradients {
    int xl;                             // the row's starting column
    PerspectiveTerms left;              // the left edge's terms on the row
    PerspectiveTerms step;              // per pixel
    PerspectiveTerms step16;            // per run
    float dw;                           // the step of 1/z, for the depths
};

// The 16 pixels of a full run: the texels stepped from the texel sum uv by step, and the next 16
// depths, left to right.
//
// The two are kept apart: the texel lookups do not depend on the depths, and each goes ahead
// while the other waits. The texel loop is unrolled, since counting and branching for 16 pixels
// costs about as much as the lookups.
template <class Lookup, bool stepping>
inline void paintRun(std::uint8_t* pixels, float* depths, std::uint64_t uv, std::uint64_t step,
                     depth_steps::RowDepthsOf<stepping>& depth, const std::uint8_t* texels) {
#pragma GCC unroll 16
    for (int i = 0; i < RUN_LENGTH; ++i) {
        pixels[i] = texelAt<Lookup>(texels, uv);
        uv += step;
    }
    depth.writeRun(depths);
}

// Painted inline in the row loop (see drawWith), as most stretches are short: a
// call for each would save and restore registers and pass the gradients through memory.
template <class Lookup, bool stepping>
__attribute__((always_inline)) inline void paintStretch(int y, int s, int e,
                                                        const RowGradients& g,
                                                        depth_steps::BinadeStep& depthStep,
                                                        const std::uint8_t* texels) {
    // Everything the pixel loops read is a local: their byte stores may alias any object, so a
    // value read through a pointer or reference (the gradients, the frameBuffer and zBuffer
    // globals) would otherwise be loaded again for every pixel.
    const float dw = g.dw;
    const PerspectiveTerms step16 = g.step16;
    float* depths = zBuffer + y * screenWidth + s;
    std::uint8_t* pixels = frameBuffer + y * screenWidth + s;

    // The exact texel positions at the stretch's start and 16 pixels on, also for a shorter last
    // run. Each run's end is worked out before the pixels of the run before it, so that its
    // division and conversions overlap those pixels instead of holding up the run's start.
    PerspectiveTerms t = static_cast<float>(s - g.xl) * g.step + g.left;
    float depth = oneOverZOf(t);
    const PerspectiveTerms t16 = t + step16;
    TexelPosition at;
    TexelPosition end;
    texelPositions(t, t16, at, end);
    t = t16 + step16;

    int remaining = e - s + 1;
    // The depths of the last run, stepped on their bits (see depth_steps.h) where that is exact:
    // each is then bits plus bitsStep per pixel. A stretch of one run only has too few depths to
    // repay working out the step.
    bool stepped = false;
    std::uint32_t bits = 0;
    std::uint32_t bitsStep = 0;
    if (remaining > RUN_LENGTH) {
        depth_steps::RowDepthsOf<stepping> depths16(depth, dw, depthStep);
        do {
            const std::uint64_t step = texelStep<Lookup::layout>(at, end);
            const TexelPosition next = texelPosition(t);
            t = t + step16;
            paintRun<Lookup, stepping>(pixels, depths, texelSum<Lookup::layout>(at), step, depths16,
                                       texels);
            pixels += RUN_LENGTH;
            depths += RUN_LENGTH;
            remaining -= RUN_LENGTH;
            // The exact values replace the stepped ones.
            at = end;
            end = next;
        } while (remaining > RUN_LENGTH);
        stepped = depths16.steps(remaining);
        bits = depths16.bits();
        bitsStep = depths16.step();
        depth = depths16.depth();
    }
    // The last run, 1 to 16 pixels: one loop, whose end (it varies from stretch to stretch) the
    // processor guesses wrong once, where the fully unrolled loops would cost a wrong guess each;
    // unrolled by two, it counts half as often.
    std::uint64_t uv = texelSum<Lookup::layout>(at);
    const std::uint64_t step = texelStep<Lookup::layout>(at, end);
    if (stepped) {
#pragma GCC unroll 2
        for (int i = 0; i < remaining; ++i) {
            pixels[i] = texelAt<Lookup>(texels, uv);
            uv += step;
            std::memcpy(depths + i, &bits, sizeof bits);
            bits += bitsStep;
        }
    } else {
#pragma GCC unroll 2
        for (int i = 0; i < remaining; ++i) {
            pixels[i] = texelAt<Lookup>(texels, uv);
            uv += step;
            depths[i] = depth;
            depth += dw;
        }
    }
}

// An edge's row for this rasteriser (edge_walker.h's EdgeRow), with the three terms and their
// steps packed: one addition steps them all, and a row's gradients start from them as they are.
struct TexturedEdgeRow {
    int rowsLeft;
    float x;
    PerspectiveTerms terms;
    PerspectiveTerms step;

    static TexturedEdgeRow of(const EdgeWalker& edge) {
        return TexturedEdgeRow{
            edge.rowsLeft, edge.x, perspectiveTerms(edge.uOverZ, edge.vOverZ, edge.oneOverZ),
            perspectiveTerms(edge.uOverZStep, edge.vOverZStep, edge.oneOverZStep)};
    }
    void advance(const EdgeWalker& edge) {
        x += edge.xStep;
        terms = terms + step;
    }
};

template <class Lookup, bool stepping>
void drawWith(const ScreenVertex* top, const ScreenVertex* mid, const ScreenVertex* bot,
              const MGL_Bitmap* texture) {
    if (!usableTexture(texture)) return;
    if (startTriangle(top, mid, bot) == 0) return;
    const std::uint8_t* texels = texture->surface;

    // Rows top.y to bot.y − 1 are walked. A triangle behind faces drawn before it finds all of
    // them full and would paint nothing; one look at the rows' heads tells so without stepping
    // the edges down every row.
    int r = top->y;
    while (r < bot->y && firstFreeSpan[r] == -1) ++r;
    if (r == bot->y) {
        finishTriangle();
        return;
    }

    // How the depths' bits step in the binade last met, for the row's dw: each row with a free
    // stretch starts it afresh, and its long stretches work it out when they need it.
    depth_steps::BinadeStep depthStep;
    TexturedEdgeRow left = TexturedEdgeRow::of(leftEdge);
    TexturedEdgeRow right = TexturedEdgeRow::of(rightEdge);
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
                    g.xl = xl;
                    g.left = left.terms;
                    g.step = (right.terms - g.left) / static_cast<float>(width);
                    g.step16 = g.step * 16.0f;
                    g.dw = oneOverZOf(g.step);
                    depthStep.binade = 0xFFFFFFFFu;  // a new dw: worked out anew when needed
                    haveGradients = true;
                }
                paintStretch<Lookup, stepping>(y, s, e, g, depthStep, texels);
            });
        }
        ++y;
    } while (endRow(left, right) != 0);
    finishTriangle();
}

TexelLookup fastestLookup() {
#if ORVAN_BIT_EXTRACT
    if (bitExtractIsFast()) return TexelLookup::extracted;
#endif
    return TexelLookup::shifted;
}

TexelLookup lookupInUse = fastestLookup();
bool depthStepsOn = true;

template <class Lookup>
void drawWithLookup(const ScreenVertex* top, const ScreenVertex* mid, const ScreenVertex* bot,
                    const MGL_Bitmap* texture) {
    if (depthStepsOn)
        drawWith<Lookup, true>(top, mid, bot, texture);
    else
        drawWith<Lookup, false>(top, mid, bot, texture);
}

}  // namespace

TexelLookup texelLookup() { return lookupInUse; }

void useDepthSteps(bool on) { depthStepsOn = on; }

bool useTexelLookup(TexelLookup lookup) {
#if ORVAN_BIT_EXTRACT
    if (lookup == TexelLookup::extracted && !bitExtractIsFast()) return false;
#else
    if (lookup == TexelLookup::extracted) return false;
#endif
    lookupInUse = lookup;
    return true;
}

void drawTexturedTriangle(const ScreenVertex* top, const ScreenVertex* mid,
                          const ScreenVertex* bot, const MGL_Bitmap* texture) {
#if ORVAN_BIT_EXTRACT
    if (lookupInUse == TexelLookup::extracted) {
        drawWithLookup<ExtractedLookup>(top, mid, bot, texture);
        return;
    }
#endif
    drawWithLookup<ShiftedLookup>(top, mid, bot, texture);
}
