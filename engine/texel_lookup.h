// The texel of a texel sum (row_terms.h): row v, column u of a 256 × 256 bitmap, where
// the integer low bytes of u and v are the top bytes of the sum's two halves.
//
// The lookup is most of a pixel's work. Shifts and a mask take the bytes out; on processors that
// have it, one instruction (pext, from BMI2) gathers exactly the bits of a mask into the low bits
// of its result, which is the whole index when u is in the low half. Not every x86-64 processor
// has it, and AMD's before family 19h do it bit by bit, slower than the shifts, so the rasteriser
// is built with both lookups and picks one when the program starts (textured_triangle.cpp). Each
// names the sum's layout it wants; both give the same texel for every position, and the tests
// compare them.
#pragma once

#include <cstdint>

#include "engine/row_terms.h"

// Row v << 8 | column u, by shifts and a mask: with u in the high half, u's byte is the top
// byte of the sum and needs no mask.
struct ShiftedLookup {
    static constexpr SumLayout layout = SumLayout::uHigh;
    static std::uint64_t index(std::uint64_t uv) { return ((uv >> 16) & 0xFF00u) | (uv >> 56); }
};

#if defined(__x86_64__) && defined(__GNUC__)
#define ORVAN_BIT_EXTRACT 1

// The same by pext. It is written as an instruction of its own so that the rest of the program
// keeps to the base instruction set; it runs only where bitExtractIsFast() says so.
struct ExtractedLookup {
    static constexpr SumLayout layout = SumLayout::uLow;
    static std::uint64_t index(std::uint64_t uv) {
        std::uint64_t index;
        asm("pext %2, %1, %0" : "=r"(index) : "r"(uv), "r"(0xFF000000FF000000ull));
        return index;
    }
};

// Whether this processor has pext and does it in one step.
inline bool bitExtractIsFast() {
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("bmi2")) return false;
    return !(__builtin_cpu_is("amdfam15h") || __builtin_cpu_is("amdfam17h"));
}

#else
#define ORVAN_BIT_EXTRACT 0
#endif

// The lookup the textured rasteriser uses: the fastest this processor has, from the start on.
enum class TexelLookup { shifted, extracted };
TexelLookup texelLookup();

// Makes the rasteriser use lookup from now on, where this processor has it (the tests draw the
// same frames with each); false, and nothing changed, where it does not.
bool useTexelLookup(TexelLookup lookup);
