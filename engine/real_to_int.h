// Real-to-integer conversions of the renderer. A value that does not fit in 32 bits (or is not
// a number) gives 0x80000000, the "integer indefinite" that the x87 unit stores, instead of the
// undefined behaviour of a C++ cast; values that fit convert as usual.
#pragma once

#include <cmath>
#include <cstdint>

// -2^31 <= value < 2^31, and not NaN.
inline bool fitsInInt32(float value) { return value >= -2147483648.0f && value < 2147483648.0f; }

// Truncated toward zero.
inline int truncateToInt(float value) {
    return fitsInInt32(value) ? static_cast<int>(value) : INT32_MIN;
}

// Rounded to the nearest integer, halves to even (the unit's default rounding).
inline int roundToInt(float value) {
    const float rounded = std::nearbyint(value);
    return fitsInInt32(rounded) ? static_cast<int>(rounded) : INT32_MIN;
}
