// A linear congruential generator with the classic 15-bit output: the state moves by
// state·214013 + 2531011 (mod 2^32) and a value is bits 16 to 30 of the new state.
#include "platform/random/game_random.h"

#include <cstdint>
#include <ctime>

namespace {
std::uint32_t state = 1;
bool seedFixed = false;
std::uint32_t fixedSeed = 0;
}  // namespace

int gameRand() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7fffu);
}

void gameSrand(unsigned int seed) { state = seed; }

void gameSeedFromClock() {
    gameSrand(seedFixed ? fixedSeed : static_cast<unsigned int>(std::time(nullptr)));
}

void gameFixSeed(unsigned int seed) {
    seedFixed = true;
    fixedSeed = seed;
    state = seed;
}
