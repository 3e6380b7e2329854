// The game's own random generator, in place of the C library's rand and srand, so that a run
// with a given seed repeats on every machine. Values lie from 0 to 32767; a choice among n
// values is gameRand() % n.
#pragma once

int gameRand();
void gameSrand(unsigned int seed);

// Seeds from the clock, as the game does when its scene is set up; once gameFixSeed has been
// called, from that fixed seed instead (the headless runner, tests and tools replace the time
// so that a run repeats). gameSrand itself always takes the seed it is given.
void gameSeedFromClock();
void gameFixSeed(unsigned int seed);
