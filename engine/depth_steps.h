// The depths along a row: depth, depth + dw, (depth + dw) + dw, ... each sum rounded to float,
// as a chain of float additions gives them, but mostly without that chain.
//
// The chain is slow: every addition waits for the one before. But while the depths stay inside
// one binade [2^e, 2^(e+1)), every float there is a multiple of the same unit u = 2^(e−23), and
// d + dw rounds to d + k·u for every such d alike, with k = dw / u rounded to the nearest
// integer: the exact sum lies less than u/2 from d + k·u, and nothing else representable is as
// near. In a binade a float's bits grow by one per unit, so the depths' bits grow by k per pixel,
// and each is written without waiting for the one before. That holds when
// - the depth is a positive normal float (its bits give e);
// - dw / u is not a half-integer (were it one, every sum would be a tie, rounded to whichever
//   neighbour is even, which depends on d);
// - every depth reached by an addition stays in the binade, above its lowest float (a mantissa
//   of 1 or more): below 2^e the floats are u/2 apart, so a sum just under 2^e may round to
//   one of those, and from 2^(e+1) on they are 2u apart.
// Where that fails, the depths are added one by one as ever. Either way every depth is bit for
// bit what the additions give; the tests compare the two.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/real_to_int.h"

namespace depth_steps {

// The rasteriser paints runs of 16 pixels (textured_triangle.cpp's RUN_LENGTH).
constexpr int RUN = 16;

// The step of the bits in one binade, for one dw.
struct BinadeStep {
    std::uint32_t binade = 0xFFFFFFFFu;  // the depths' bits >> 23; none to begin with
    std::uint32_t low = 0;               // the lowest bits that an addition may reach
    std::uint32_t k = 0;                 // the step, modulo 2^32
    bool exact = false;                  // whether stepping the bits gives the sums
    // Worked out with k for the runs: whether a run from bits may be stepped is then one test,
    // bits − runFirst <= runSpan (and never unless wholeRuns).
    bool wholeRuns = false;
    std::uint32_t runFirst = 0;
    std::uint32_t runSpan = 0;
#if ORVAN_SSE_CONVERSIONS
    __m128i ramp = _mm_setzero_si128();  // 0, k, 2k, 3k
#endif

    bool coversRun(std::uint32_t bits) const { return wholeRuns && bits - runFirst <= runSpan; }

    // Whether bits + k and bits + count·k, and so every depth between, are sums that stepping
    // gives exactly. The difference is taken unsigned, so that bits below the binade wrap round
    // to large values.
    bool covers(std::uint32_t bits, int count) const {
        return exact && bits + k - low <= 0x7FFFFEu &&
               bits + static_cast<std::uint32_t>(count) * k - low <= 0x7FFFFEu;
    }
};

// The step for the binade of bits, by dw.
inline BinadeStep binadeStep(std::uint32_t bits, float dw) {
    BinadeStep step{};
    step.binade = bits >> 23;  // the sign bit too: a negative depth has no binade below
    step.low = step.binade << 23 | 1;
    if (step.binade - 1u >= 254u) return step;  // zero, subnormal, infinite, NaN or negative
    // dw / u exactly: u is 2^(binade − 150), and a double holds any float times a power of two.
    const auto scale =
        std::bit_cast<double>(static_cast<std::uint64_t>(1023 + 150 - step.binade) << 52);
    const double q = static_cast<double>(dw) * scale;
    if (!(q > -4194304.0 && q < 4194304.0)) return step;  // |q| < 2^22, and not NaN
    // Rounded to the nearest integer, halves to even: from 2^52 on a double's unit is 1. The
    // sums and the difference are exact.
    const double rounded = (q + 6755399441055744.0) - 6755399441055744.0;
    const double off = q - rounded;
    if (off == 0.5 || off == -0.5) return step;
    const auto k = static_cast<std::int32_t>(rounded);
    step.k = static_cast<std::uint32_t>(k);
    step.exact = true;
    // The bits from which bits + k and bits + RUN·k both lie in low to low + 0x7FFFFE.
    const std::int64_t low = step.low;
    const std::int64_t far = std::int64_t{RUN} * k;
    const std::int64_t first = low - (k >= 0 ? k : far);
    const std::int64_t last = low + 0x7FFFFE - (k >= 0 ? far : k);
    step.wholeRuns = first <= last;
    step.runFirst = static_cast<std::uint32_t>(first);
    step.runSpan = static_cast<std::uint32_t>(last - first);
#if ORVAN_SSE_CONVERSIONS
    step.ramp = _mm_setr_epi32(0, k, 2 * k, 3 * k);
#endif
    return step;
}

// The depths along a row, run by run. step is the row's: it is worked out again only where the
// depths move into another binade. Without stepping (for the tests, which compare the two) every
// depth is added.
template <bool stepping>
class RowDepthsOf {
  public:
    RowDepthsOf(float depth, float dw, BinadeStep& step)
        : dw_(dw), bits_(std::bit_cast<std::uint32_t>(depth)), step_(step) {
        if (stepping && (bits_ >> 23) != step_.binade) step_ = binadeStep(bits_, dw_);
    }

    // The next RUN depths, left to right.
    __attribute__((always_inline)) void writeRun(float* depths) {
        if (stepping && step_.coversRun(bits_)) {
#if ORVAN_SSE_CONVERSIONS
            __m128i bits = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(bits_)), step_.ramp);
            const __m128i four = _mm_set1_epi32(4 * static_cast<int>(step_.k));
            for (int i = 0; i < RUN; i += 4) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(depths + i), bits);
                bits = _mm_add_epi32(bits, four);
            }
            bits_ += static_cast<std::uint32_t>(RUN) * step_.k;
#else
            for (int i = 0; i < RUN; ++i) {
                std::memcpy(depths + i, &bits_, sizeof bits_);
                bits_ += step_.k;
            }
#endif
            return;
        }
        float depth = this->depth();
        for (int i = 0; i < RUN; ++i) {
            depths[i] = depth;
            depth += dw_;
        }
        bits_ = std::bit_cast<std::uint32_t>(depth);
        if (stepping && (bits_ >> 23) != step_.binade) step_ = binadeStep(bits_, dw_);
    }

    // Whether the next count depths may be stepped: each is then bits() plus step() per pixel.
    bool steps(int count) const { return stepping && step_.covers(bits_, count); }
    std::uint32_t bits() const { return bits_; }
    std::uint32_t step() const { return step_.k; }

    // The next depth.
    float depth() const { return std::bit_cast<float>(bits_); }

  private:
    float dw_;
    std::uint32_t bits_;  // the next depth's
    BinadeStep& step_;
};

using RowDepths = RowDepthsOf<true>;

}  // namespace depth_steps

// Makes the textured rasteriser step the depths on their bits (as it does from the start) or
// add every one: the tests draw the same frames both ways.
void useDepthSteps(bool on);
