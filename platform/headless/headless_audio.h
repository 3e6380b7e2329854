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

// The log lines since the last call, in order, for every output:
//   "create device 22050 Hz"
//   "create buffer 0: 1 ch, 22050 Hz, 22050 bytes/s, block 1, 8 bit, 5000 bytes, caps 0xe0"
//   "play 0", "play 0 looping", "stop 0", "release buffer 0", "release device"
std::vector<std::string> headlessAudioTakeLog();
