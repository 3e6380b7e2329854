// The game's own random generator, in place of the C library's rand and srand, so that a run
// with a given seed repeats on every machine. Values lie from 0 to 32767; a choice among n
// values is gameRand() % n.
#pragma once

int gameRand();
void gameSrand(unsigned int seed);

// While set, gameSrand ignores its seed and uses this one (the headless runner fixes the seed
// the game would take from the clock).
void gameFixSeed(unsigned int seed);
