// The perspective terms that the textured rasteriser interpolates across a row (u/z, v/z and
// 1/z, held as one value), the exact texel positions they give in 16.16 fixed point, and the
// texel sums that the pixel loops step.
//
// The three terms take the same operation at every step (one addition for the next run, one
// multiplication and one addition for a stretch's start, one division for a row's gradients),
// and every run of 16 pixels needs two texel positions. On x86-64 each of these is one packed SSE
// instruction on one register: every lane of addps, subps, mulps and divps is the IEEE operation
// of its scalar form, and cvtps2dq rounds each lane exactly as cvtss2si does (nearest-even,
// 0x80000000 out of range and for NaN), so the results are bit for bit those of the scalar form,
// in far fewer instructions. The scalar form serves other targets; both are always compiled where
// they can be, and the tests compare them.
//
// A texel sum holds both texel coordinates, each shifted up by 8, in one 64-bit value, one in
// each half (modulo 2^32), so that one addition steps both; which half holds u is the layout that
// the lookup wants (texel_lookup.h). The lookup takes bits 16 to 23 of u and v, the low byte of
// their integer parts, which the shift makes the top byte of each half. Shifted sums agree with
// the unshifted ones modulo 2^24, and carries run only upwards, so every looked-up bit is what
// the plain sums give; the bits pushed out at the top were never looked at. A carry out of the
// low half lands in the 8 bits below the high half's coordinate, which start as zeros: a run of
// 16 additions carries at most 16 times, so it never reaches that coordinate's own bits, and
// each run starts afresh from exact values.
#pragma once

#include <cstdint>

#include "engine/real_to_int.h"

// Which half of a texel sum holds u.
enum class SumLayout { uLow, uHigh };

namespace scalar_terms {

// u/z, v/z and 1/z of one point, or their steps.
struct PerspectiveTerms {
    float uOverZ, vOverZ, oneOverZ;
};

inline PerspectiveTerms perspectiveTerms(float uOverZ, float vOverZ, float oneOverZ) {
    return {uOverZ, vOverZ, oneOverZ};
}
inline PerspectiveTerms operator+(PerspectiveTerms a, PerspectiveTerms b) {
    return {a.uOverZ + b.uOverZ, a.vOverZ + b.vOverZ, a.oneOverZ + b.oneOverZ};
}
inline PerspectiveTerms operator-(PerspectiveTerms a, PerspectiveTerms b) {
    return {a.uOverZ - b.uOverZ, a.vOverZ - b.vOverZ, a.oneOverZ - b.oneOverZ};
}
inline PerspectiveTerms operator*(PerspectiveTerms a, float f) {
    return {a.uOverZ * f, a.vOverZ * f, a.oneOverZ * f};
}
inline PerspectiveTerms operator*(float f, PerspectiveTerms a) {
    return {f * a.uOverZ, f * a.vOverZ, f * a.oneOverZ};
}
inline PerspectiveTerms operator/(PerspectiveTerms a, float f) {
    return {a.uOverZ / f, a.vOverZ / f, a.oneOverZ / f};
}
inline float oneOverZOf(PerspectiveTerms t) { return t.oneOverZ; }

// Texel coordinates in 16.16 fixed point. Stepping wraps modulo 2^32 (only the low 8 bits of the
// integer part are looked up), so they are unsigned.
struct TexelPosition {
    std::uint32_t u, v;
};

// q = 65536 · (1 / (1/z)), then q · (u/z) and q · (v/z) rounded to the nearest integer.
inline TexelPosition texelPosition(PerspectiveTerms t) {
    const float q = 65536.0f * (1.0f / t.oneOverZ);
    return {static_cast<std::uint32_t>(roundToInt(q * t.uOverZ)),
            static_cast<std::uint32_t>(roundToInt(q * t.vOverZ))};
}

// The positions of a and of b.
inline void texelPositions(PerspectiveTerms a, PerspectiveTerms b, TexelPosition& pa,
                           TexelPosition& pb) {
    pa = texelPosition(a);
    pb = texelPosition(b);
}

template <SumLayout layout>
inline std::uint64_t texelSumOf(std::uint32_t u, std::uint32_t v) {
    const std::uint32_t low = layout == SumLayout::uLow ? u : v;
    const std::uint32_t high = layout == SumLayout::uLow ? v : u;
    return (static_cast<std::uint64_t>(high << 8) << 32) | (low << 8);
}

template <SumLayout layout>
inline std::uint64_t texelSum(TexelPosition p) {
    return texelSumOf<layout>(p.u, p.v);
}

// Arithmetic shift of the 32-bit difference by 4: the floor of (to − from) / 16.
inline std::uint32_t runStep(std::uint32_t from, std::uint32_t to) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(to - from) >> 4);
}

// The texel sum of the per-pixel steps from one position to the one 16 pixels on.
template <SumLayout layout>
inline std::uint64_t texelStep(TexelPosition from, TexelPosition to) {
    return texelSumOf<layout>(runStep(from.u, to.u), runStep(from.v, to.v));
}

}  // namespace scalar_terms

#if ORVAN_SSE_CONVERSIONS

namespace packed_terms {

// Lanes u/z, v/z, 1/z and 0.
struct PerspectiveTerms {
    __m128 lanes;
};

inline PerspectiveTerms perspectiveTerms(float uOverZ, float vOverZ, float oneOverZ) {
    return {_mm_setr_ps(uOverZ, vOverZ, oneOverZ, 0.0f)};
}
inline PerspectiveTerms operator+(PerspectiveTerms a, PerspectiveTerms b) {
    return {_mm_add_ps(a.lanes, b.lanes)};
}
inline PerspectiveTerms operator-(PerspectiveTerms a, PerspectiveTerms b) {
    return {_mm_sub_ps(a.lanes, b.lanes)};
}
inline PerspectiveTerms operator*(PerspectiveTerms a, float f) {
    return {_mm_mul_ps(a.lanes, _mm_set1_ps(f))};
}
inline PerspectiveTerms operator*(float f, PerspectiveTerms a) {
    return {_mm_mul_ps(_mm_set1_ps(f), a.lanes)};
}
inline PerspectiveTerms operator/(PerspectiveTerms a, float f) {
    return {_mm_div_ps(a.lanes, _mm_set1_ps(f))};
}
inline float oneOverZOf(PerspectiveTerms t) {
    return _mm_cvtss_f32(_mm_movehl_ps(t.lanes, t.lanes));
}

// Lanes 0 and 1: u and v in 16.16 fixed point; the other lanes are not used.
struct TexelPosition {
    __m128i lanes;
};

// 65536 · (1 / (1/z)) in every lane.
inline __m128 fixedPointScale(__m128 oneOverZ) {
    return _mm_mul_ps(_mm_set1_ps(65536.0f), _mm_div_ps(_mm_set1_ps(1.0f), oneOverZ));
}

inline TexelPosition texelPosition(PerspectiveTerms t) {
    const __m128 q = fixedPointScale(_mm_shuffle_ps(t.lanes, t.lanes, _MM_SHUFFLE(2, 2, 2, 2)));
    return {_mm_cvtps_epi32(_mm_mul_ps(q, t.lanes))};
}

// Both divisions in the lanes of one: a's 1/z in lanes 0 and 1, b's in lanes 2 and 3.
inline void texelPositions(PerspectiveTerms a, PerspectiveTerms b, TexelPosition& pa,
                           TexelPosition& pb) {
    const __m128 q = fixedPointScale(_mm_shuffle_ps(a.lanes, b.lanes, _MM_SHUFFLE(2, 2, 2, 2)));
    const __m128i both = _mm_cvtps_epi32(_mm_mul_ps(q, _mm_movelh_ps(a.lanes, b.lanes)));
    pa = {both};
    pb = {_mm_unpackhi_epi64(both, both)};
}

// Each lane shifted by 8, and the low two as one 64-bit value: lane 0 (u) in the low half, or,
// swapped, in the high half.
template <SumLayout layout>
inline std::uint64_t lowTwoShifted(__m128i lanes) {
    __m128i shifted = _mm_slli_epi32(lanes, 8);
    if constexpr (layout == SumLayout::uHigh)
        shifted = _mm_shuffle_epi32(shifted, _MM_SHUFFLE(3, 2, 0, 1));
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(shifted));
}

template <SumLayout layout>
inline std::uint64_t texelSum(TexelPosition p) {
    return lowTwoShifted<layout>(p.lanes);
}

// psubd wraps and psrad shifts arithmetically, lane by lane, as runStep does.
template <SumLayout layout>
inline std::uint64_t texelStep(TexelPosition from, TexelPosition to) {
    return lowTwoShifted<layout>(_mm_srai_epi32(_mm_sub_epi32(to.lanes, from.lanes), 4));
}

}  // namespace packed_terms

namespace row_terms = packed_terms;

#else

namespace row_terms = scalar_terms;

#endif
