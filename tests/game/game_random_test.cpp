// The game's random generator repeats for a seed and stays within 0 to 32767.
#include <gtest/gtest.h>

#include <vector>

#include "platform/random/game_random.h"

TEST(GameRandom, RepeatsForASeedAndStaysInRange) {
    gameSrand(1);
    // The classic 15-bit generator's first values for seed 1.
    EXPECT_EQ(gameRand(), 41);
    EXPECT_EQ(gameRand(), 18467);
    EXPECT_EQ(gameRand(), 6334);

    std::vector<int> first;
    gameSrand(12345);
    for (int i = 0; i < 1000; ++i) first.push_back(gameRand());
    gameSrand(12345);
    for (int i = 0; i < 1000; ++i) {
        const int v = gameRand();
        ASSERT_EQ(v, first[i]);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}

TEST(GameRandom, AFixedSeedReplacesOnlyTheClock) {
    gameFixSeed(7);
    gameSrand(1);
    EXPECT_EQ(gameRand(), 41) << "an explicit seed is always taken";
    gameSeedFromClock();
    const int first = gameRand();
    gameSrand(7);
    EXPECT_EQ(gameRand(), first) << "the clock's seed is replaced by the fixed one";
}
