// Real-to-integer conversions of the renderer. A value that does not fit in 32 bits (or is not
// a number) gives 0x80000000, the "integer indefinite" that the x87 unit stores, instead of the
// undefined behaviour of a C++ cast; values that fit convert as usual.
//
// The rasteriser truncates twice per row, and its scalar form (for targets without SSE; on
// x86-64 the packed form rounds with cvtps2dq, see row_terms.h) rounds twice per run of 16
// pixels. On x86-64 these are the single SSE instructions: cvtss2si and cvttss2si give exactly
// the results promised here, the indefinite integer included, where the portable forms need a
// range test and, for rounding, a call into the math library. The portable forms stay for other
// targets, and the tests compare both.
#pragma once

#include <cmath>
#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#define ORVAN_SSE_CONVERSIONS 1
#else
#define ORVAN_SSE_CONVERSIONS 0
#endif

// -2^31 <= value < 2^31, and not NaN.
inline bool fitsInInt32(float value) { return value >= -2147483648.0f && value < 2147483648.0f; }

// Truncated toward zero: the portable form.
inline int truncateToIntPortable(float value) {
    return fitsInInt32(value) ? static_cast<int>(value) : INT32_MIN;
}

// Rounded to the nearest integer in the current rounding mode (halves to even, the default that
// the program keeps): the portable form.
inline int roundToIntPortable(float value) {
    const float rounded = std::nearbyint(value);
    return fitsInInt32(rounded) ? static_cast<int>(rounded) : INT32_MIN;
}

// Truncated toward zero.
inline int truncateToInt(float value) {
#if ORVAN_SSE_CONVERSIONS
    return _mm_cvttss_si32(_mm_set_ss(value));
#else
    return truncateToIntPortable(value);
#endif
}

// Rounded to the nearest integer, halves to even (the unit's default rounding). cvtss2si rounds
// by the same MXCSR rounding mode that nearbyint reads.
inline int roundToInt(float value) {
#if ORVAN_SSE_CONVERSIONS
    return _mm_cvtss_si32(_mm_set_ss(value));
#else
    return roundToIntPortable(value);
#endif
}
