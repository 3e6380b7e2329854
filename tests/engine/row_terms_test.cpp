// The textured rasteriser's arithmetic in its two forms, packed and scalar, and its two texel
// lookups: the packed terms and positions bit for bit those of the scalar ones, and both lookups
// the texel that the plain 16.16 coordinates name, along whole runs of stepped sums.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>

#include "engine/row_terms.h"
#include "engine/texel_lookup.h"

namespace {

std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

// Floats of every kind: the terms of real rows, and every size, sign and special value.
class Floats {
public:
    explicit Floats(std::uint32_t seed) : engine_(seed) {}
    float next() {
        switch (engine_() % 4) {
        case 0: return uniform(-300.0f, 300.0f);      // u/z and v/z of a texture's wraps
        case 1: return uniform(0.0005f, 2.0f);        // 1/z
        case 2: return kSpecial[engine_() % std::size(kSpecial)];
        default: return std::bit_cast<float>(static_cast<std::uint32_t>(engine_()));
        }
    }

private:
    float uniform(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f);
    }
    static constexpr float kSpecial[] = {0.0f,
                                         -0.0f,
                                         1.0f,
                                         16.0f,
                                         2147483520.0f,
                                         std::numeric_limits<float>::denorm_min(),
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 engine_;
};

#if ORVAN_SSE_CONVERSIONS

struct Lanes {
    float u, v, w;
};

Lanes lanesOf(packed_terms::PerspectiveTerms t) {
    float l[4];
    _mm_storeu_ps(l, t.lanes);
    return {l[0], l[1], l[2]};
}

std::uint32_t lane(__m128i v, int i) {
    std::uint32_t l[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(l), v);
    return l[i];
}

// The same bits, or both not a number: which operand's NaN an operation passes on depends on
// the order the compiler gives the operands, and no NaN is looked at more closely than that.
bool same(float a, float b) { return bitsOf(a) == bitsOf(b) || (a != a && b != b); }

::testing::AssertionResult sameTerms(scalar_terms::PerspectiveTerms s,
                                     packed_terms::PerspectiveTerms p) {
    const Lanes l = lanesOf(p);
    if (same(s.uOverZ, l.u) && same(s.vOverZ, l.v) && same(s.oneOverZ, l.w) &&
        same(s.oneOverZ, packed_terms::oneOverZOf(p)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << "scalar " << s.uOverZ << " "
                                         << s.vOverZ << " " << s.oneOverZ << ", packed " << l.u
                                         << " " << l.v << " " << l.w;
}

TEST(PerspectiveTerms, PackedFormGivesTheScalarFormsBits) {
    Floats f(20261218);
    for (int i = 0; i < 200000; ++i) {
        const float a[3] = {f.next(), f.next(), f.next()};
        const float b[3] = {f.next(), f.next(), f.next()};
        const float k = f.next();
        const auto sa = scalar_terms::perspectiveTerms(a[0], a[1], a[2]);
        const auto sb = scalar_terms::perspectiveTerms(b[0], b[1], b[2]);
        const auto pa = packed_terms::perspectiveTerms(a[0], a[1], a[2]);
        const auto pb = packed_terms::perspectiveTerms(b[0], b[1], b[2]);
        using namespace scalar_terms;
        ASSERT_TRUE(sameTerms(sa, pa));
        ASSERT_TRUE(sameTerms(sa + sb, packed_terms::operator+(pa, pb)));
        ASSERT_TRUE(sameTerms(sa - sb, packed_terms::operator-(pa, pb)));
        ASSERT_TRUE(sameTerms(sa * k, packed_terms::operator*(pa, k)));
        ASSERT_TRUE(sameTerms(k * sa + sb,
                              packed_terms::operator+(packed_terms::operator*(k, pa), pb)));
        ASSERT_TRUE(sameTerms(sa / k, packed_terms::operator/(pa, k)));

        // Positions, one at a time and two at once, and the sums and steps made of them.
        scalar_terms::TexelPosition s1, s2;
        packed_terms::TexelPosition p1, p2;
        scalar_terms::texelPositions(sa, sb, s1, s2);
        packed_terms::texelPositions(pa, pb, p1, p2);
        const packed_terms::TexelPosition p3 = packed_terms::texelPosition(pa);
        ASSERT_EQ(lane(p1.lanes, 0), s1.u) << std::hexfloat << a[0] << " " << a[2];
        ASSERT_EQ(lane(p1.lanes, 1), s1.v) << std::hexfloat << a[1] << " " << a[2];
        ASSERT_EQ(lane(p2.lanes, 0), s2.u) << std::hexfloat << b[0] << " " << b[2];
        ASSERT_EQ(lane(p2.lanes, 1), s2.v) << std::hexfloat << b[1] << " " << b[2];
        ASSERT_EQ(lane(p3.lanes, 0), s1.u);
        ASSERT_EQ(lane(p3.lanes, 1), s1.v);
        ASSERT_EQ(packed_terms::texelSum<SumLayout::uLow>(p1),
                  scalar_terms::texelSum<SumLayout::uLow>(s1));
        ASSERT_EQ(packed_terms::texelStep<SumLayout::uLow>(p1, p2),
                  scalar_terms::texelStep<SumLayout::uLow>(s1, s2));
        ASSERT_EQ(packed_terms::texelSum<SumLayout::uHigh>(p1),
                  scalar_terms::texelSum<SumLayout::uHigh>(s1));
        ASSERT_EQ(packed_terms::texelStep<SumLayout::uHigh>(p1, p2),
                  scalar_terms::texelStep<SumLayout::uHigh>(s1, s2));
    }
}

#endif

// The texel of plain 16.16 coordinates: row v, column u, each the low byte of the integer part.
std::uint64_t plainIndex(std::uint32_t u, std::uint32_t v) {
    return ((v >> 16) & 0xFFu) << 8 | ((u >> 16) & 0xFFu);
}

// Steps a run of 16 pixels from (u0, v0) by (du, dv), in the lookup's layout, and checks each
// pixel's index against the plain coordinates, which step alike and wrap modulo 2^32.
template <class Lookup>
::testing::AssertionResult findsEveryTexel(std::uint32_t u0, std::uint32_t v0, std::uint32_t du,
                                           std::uint32_t dv) {
    std::uint64_t uv = scalar_terms::texelSumOf<Lookup::layout>(u0, v0);
    const std::uint64_t step = scalar_terms::texelSumOf<Lookup::layout>(du, dv);
    std::uint32_t u = u0;
    std::uint32_t v = v0;
    for (int k = 0; k < 16; ++k) {
        if (Lookup::index(uv) != plainIndex(u, v))
            return ::testing::AssertionFailure()
                   << std::hex << "from " << u0 << ", " << v0 << " by " << du << ", " << dv
                   << ", pixel " << k << ": index " << Lookup::index(uv) << ", not "
                   << plainIndex(u, v);
        uv += step;
        u += du;
        v += dv;
    }
    return ::testing::AssertionSuccess();
}

TEST(TexelLookup, EachLookupFindsTheTexelOfTheSteppedCoordinates) {
    // Steps near ±2^28 carry out of the low half at every addition.
    std::mt19937 engine(7);
    const std::uint32_t bigSteps[] = {0x0FFFFFFFu, 0xF0000001u, 0x00010000u, 0xFFFF0000u, 0};
    for (int i = 0; i < 100000; ++i) {
        const std::uint32_t u0 = engine();
        const std::uint32_t v0 = engine();
        const std::uint32_t su = i % 3 == 0 ? bigSteps[engine() % 5] : engine() >> (engine() % 32);
        const std::uint32_t sv =
            i % 5 == 0 ? bigSteps[engine() % 5] : -(engine() >> (engine() % 32));
        // Steps come from runStep, an arithmetic shift by 4: their top 4 bits are all alike.
        const auto asStep = [](std::uint32_t s) {
            return static_cast<std::uint32_t>(static_cast<std::int32_t>(s) >> 4);
        };
        const std::uint32_t du = asStep(su);
        const std::uint32_t dv = asStep(sv);
        ASSERT_TRUE(findsEveryTexel<ShiftedLookup>(u0, v0, du, dv));
#if ORVAN_BIT_EXTRACT
        if (__builtin_cpu_supports("bmi2")) {
            ASSERT_TRUE(findsEveryTexel<ExtractedLookup>(u0, v0, du, dv));
        }
#endif
    }
}

}  // namespace
