// The headless sound output: no thread and no clock. Time passes only when a test (or the
// headless runner) pulls mixed samples; every call that changes what plays goes into a log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the next DirectSoundCreate finds: an output at `rate` frames per second, or none.
// At start: an output at 22050.
void headlessAudioSetDevice(bool present, int rate);

// Mixes `frames` stereo frames (left, right, left, ...) from the output opened last of those
// still open; empty when none is open.
std::vector<std::int16_t> headlessAudioPull(int frames);

// Lets the output opened last play on for this long, as the runner does after each loop
// iteration, so that sounds end in the game's time. Fractions of a frame carry over.
void headlessAudioPlayFor(std::uint32_t microseconds);

// The log lines since the last call, in order, for every output:
//   "create device 22050 Hz"
//   "create buffer 0: 1 ch, 22050 Hz, 22050 bytes/s, block 1, 8 bit, 5000 bytes, caps 0xe0"
//   "play 0", "play 0 looping", "stop 0", "release buffer 0", "release device"
// Plays and stops also go to the runner's log (headlessLog) as "play sound 9", "stop sound 10":
// the game makes its buffers in the order of its sound numbers.
std::vector<std::string> headlessAudioTakeLog();
