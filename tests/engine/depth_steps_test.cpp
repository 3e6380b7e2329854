// The depths of a row stepped on their bits, against the chain of float additions they stand
// for: bit for bit equal at the ends of a binade, at ties, for values that are not normal, and
// over many random rows; and stepped, not added, where that is exact.
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/depth_steps.h"

namespace {

using depth_steps::BinadeStep;
using depth_steps::RowDepths;
using depth_steps::RUN;

std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }
float floatOf(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// A float of binade 2^e with the given mantissa field.
float withMantissa(int e, std::uint32_t mantissa) {
    return floatOf(static_cast<std::uint32_t>(e + 127) << 23 | mantissa);
}

// The unit of the binade 2^e.
float unitOf(int e) { return std::ldexp(1.0f, e - 23); }

// A row's depths as the rasteriser writes a stretch longer than one run: full runs of 16
// through writeRun, then a last run of 1 to 16 stepped where steps() allows, else added (the
// rasteriser adds the depths of a stretch of one run without asking). Returns how many of the
// runs were stepped.
int writeRow(float* depths, float depth, float dw, int count, BinadeStep& step) {
    RowDepths row(depth, dw, step);
    int stepped = 0;
    int i = 0;
    for (; count - i > RUN; i += RUN) {
        stepped += step.coversRun(row.bits()) ? 1 : 0;
        row.writeRun(depths + i);
    }
    const int last = count - i;
    if (row.steps(last)) {
        ++stepped;
        std::uint32_t bits = row.bits();
        for (int j = 0; j < last; ++j, bits += row.step()) std::memcpy(depths + i + j, &bits, 4);
    } else {
        float d = row.depth();
        for (int j = 0; j < last; ++j, d += dw) depths[i + j] = d;
    }
    return stepped;
}

// The same depths by the chain of additions.
std::vector<float> added(float depth, float dw, int count) {
    std::vector<float> depths(static_cast<std::size_t>(count));
    for (float& d : depths) {
        d = depth;
        depth += dw;
    }
    return depths;
}

// Bitwise equality, so that NaNs and signed zeros compare too.
::testing::AssertionResult sameBits(const std::vector<float>& expected, const float* actual) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (bitsOf(expected[i]) != bitsOf(actual[i]))
            return ::testing::AssertionFailure()
                   << "depth " << i << ": " << std::hexfloat << actual[i] << ", the additions give "
                   << expected[i];
    }
    return ::testing::AssertionSuccess();
}

struct RowCase {
    const char* what;
    float depth;
    float dw;
    int count;
    bool allStepped;  // every run may be stepped
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.what; }

class DepthStepRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(DepthStepRows, GiveWhatTheAdditionsGive) {
    const RowCase& c = GetParam();
    std::vector<float> depths(static_cast<std::size_t>(c.count) + 1, -1.0f);
    BinadeStep step;
    const int runs = (c.count + RUN - 1) / RUN;
    const int stepped = writeRow(depths.data(), c.depth, c.dw, c.count, step);
    EXPECT_TRUE(sameBits(added(c.depth, c.dw, c.count), depths.data()));
    EXPECT_EQ(depths[static_cast<std::size_t>(c.count)], -1.0f) << "written past the row";
    if (c.allStepped)
        EXPECT_EQ(stepped, runs);
    else
        EXPECT_LT(stepped, runs);
}

const float u0 = unitOf(0);  // the unit of [1, 2)

INSTANTIATE_TEST_SUITE_P(
    Cases, DepthStepRows,
    ::testing::Values(
        // Within one binade, whole units and fractions of one: k rounds to the nearest.
        RowCase{"rising by 3.3 units", 1.25f, 3.3f * u0, 40, true},
        RowCase{"falling by 1000.7 units", 1.75f, -1000.7f * u0, 100, true},
        RowCase{"steps smaller than half a unit", 1.5f, 0.4f * u0, 33, true},
        RowCase{"flat", 0.01f, 0.0f, 640, true},
        // dw a half-integer number of units: every sum is a tie, which goes to the even
        // neighbour, so the step differs with the depth's last bit.
        RowCase{"ties", withMantissa(0, 1001), 2.5f * u0, 32, false},
        RowCase{"half a unit", withMantissa(0, 7), -0.5f * u0, 20, false},
        // Across the top of a binade the floats are twice as far apart, and below its bottom
        // half as far: the runs that cross are added.
        RowCase{"rising across 2", withMantissa(0, 0x7FFFFF - 40), 3.0f * u0, 64, false},
        RowCase{"falling across 1", withMantissa(0, 40), -3.0f * u0, 64, false},
        // At the bottom of a binade, falling by less than half a unit still leaves it: the sum
        // is nearer to the float below, a half unit away.
        RowCase{"from the bottom, barely falling", 1.0f, -0.3f * u0, 8, false},
        // Rows that cross several binades, as a wall seen at a slant does.
        RowCase{"a slanting wall", 0.002f, 0.00011f, 640, false},
        RowCase{"a receding wall", 0.3f, -0.00046f, 640, false},
        // Not normal, or not a number: added as they are.
        RowCase{"from zero", 0.0f, 1e-9f, 20, false},
        RowCase{"subnormal", std::numeric_limits<float>::denorm_min() * 64, 1e-44f, 20, false},
        RowCase{"negative", -0.5f, 1e-6f, 20, false},
        RowCase{"infinite", std::numeric_limits<float>::infinity(), 1.0f, 20, false},
        RowCase{"step not a number", 0.5f, std::numeric_limits<float>::quiet_NaN(), 20, false},
        RowCase{"huge step", 1.0f, 3.0e30f, 20, false}),
    [](const ::testing::TestParamInfo<RowCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p != '\0'; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(DepthSteps, RandomRowsGiveWhatTheAdditionsGive) {
    // Depths and steps of every size a frame may have, and some of every bit pattern; rows that
    // share a step (the rasteriser keeps one a row) start at random points of one row.
    std::mt19937 engine(20261218);
    auto below = [&engine](std::uint32_t n) { return engine() % n; };
    auto uniform = [&engine](float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(engine() >> 8) * (1.0f / 16777216.0f);
    };
    std::vector<float> depths(641);
    int stepped = 0;
    for (int row = 0; row < 20000; ++row) {
        float depth;
        float dw;
        switch (below(4)) {
        case 0:  // a row of the frame: 1/z from far to near, across up to 640 columns
            depth = std::ldexp(uniform(1.0f, 2.0f), static_cast<int>(below(14)) - 12);
            dw = depth * uniform(-1.0f, 1.0f) / static_cast<float>(1 + below(640));
            break;
        case 1:  // near a binade's end, by a few units or halves of one
        {
            const int e = static_cast<int>(below(30)) - 20;
            const std::uint32_t m = below(2) != 0 ? below(64) : 0x7FFFFF - below(64);
            depth = withMantissa(e, m);
            dw = unitOf(e) * (static_cast<float>(below(17)) - 8.0f) * 0.5f;
            break;
        }
        case 2:  // a tiny step, often less than a unit
            depth = uniform(0.001f, 4.0f);
            dw = uniform(-1.0f, 1.0f) * std::ldexp(1.0f, -static_cast<int>(below(40)));
            break;
        default:  // any bits at all
            depth = floatOf(engine());
            dw = floatOf(engine());
            break;
        }
        const int count = 1 + static_cast<int>(below(640));
        BinadeStep step;
        for (int piece = 0; piece < 3; ++piece) {
            const int skip = static_cast<int>(below(static_cast<std::uint32_t>(count)));
            const std::vector<float> expected = added(depth, dw, count);
            const float start = expected[static_cast<std::size_t>(skip)];
            const int n = count - skip;
            stepped += writeRow(depths.data(), start, dw, n, step);
            ASSERT_TRUE(sameBits(std::vector<float>(expected.begin() + skip, expected.end()),
                                 depths.data()))
                << std::hexfloat << "from " << start << " by " << dw << ", " << n << " depths";
        }
    }
    // Most rows of a frame are stepped; the comparison must have been made on stepped ones.
    EXPECT_GT(stepped, 20000);
}

}  // namespace
