// The interval timer: one process-wide stopwatch in microseconds on a steady clock (the
// headless back end's clock moves by a fixed step per loop iteration).
#pragma once

#include <cstdint>

// Prepares the timer; needed once before the first start.
void calibrateTimer();
// Starts the stopwatch from zero.
void startTimer();
// Microseconds since the last start (unsigned 32 bits, so it wraps after about 71 minutes);
// after a stop, the time from the start to the stop.
std::uint32_t elapsedMicroseconds();
// Stops the stopwatch; the elapsed time stays as it was at the stop.
void stopTimer();
