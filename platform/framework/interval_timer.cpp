/*
 * Times by subtraction on the back end's clock: a reading is the present time, or the stored stop
 * time once stopped, minus the start.
 */
#include "platform/framework/interval_timer.h"

#include "platform/framework/framework_backend.h"

namespace {
std::uint64_t startedAt = 0;
std::uint64_t stoppedAt = 0;
bool running = false;
}  // namespace

void calibrateTimer() {
    startedAt = backendMicroseconds();
    stoppedAt = startedAt;
    running = false;
}

void startTimer() {
    startedAt = backendMicroseconds();
    running = true;
}

std::uint32_t elapsedMicroseconds() {
    const std::uint64_t now = running ? backendMicroseconds() : stoppedAt;
    return static_cast<std::uint32_t>(now - startedAt);
}

void stopTimer() {
    // A repeated stop keeps the first stop time.
    if (running) stoppedAt = backendMicroseconds();
    running = false;
}
