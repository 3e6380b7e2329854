// The renderer's real-to-integer conversions: the single instructions used on x86-64 against the
// portable forms that other targets use, over floats of every sign, size and kind.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/real_to_int.h"

namespace {

TEST(RealToInt, FastAndPortableFormsAgreeOnEveryKindOfFloat) {
    std::vector<float> values;
    // Every 65537th bit pattern: both signs, every exponent, NaNs and infinities.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 65537)
        values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    // Halves, where rounding picks the even neighbour, and the ends of the int range.
    for (int k = -70; k <= 70; ++k) values.push_back(static_cast<float>(k) + 0.5f);
    for (float f : {2147483520.0f, 2147483648.0f, -2147483648.0f, -2147483904.0f, 4194304.5f,
                    -0.0f, 0.49999997f, std::numeric_limits<float>::denorm_min(),
                    std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::quiet_NaN()})
        values.push_back(f);

    for (float f : values) {
        const auto bits = std::bit_cast<std::uint32_t>(f);
        ASSERT_EQ(truncateToInt(f), truncateToIntPortable(f)) << f << " (bits " << bits << ")";
        ASSERT_EQ(roundToInt(f), roundToIntPortable(f)) << f << " (bits " << bits << ")";
    }
}

}  // namespace
