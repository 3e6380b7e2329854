// The headless game window as main leaves it before the display set-up, for unit tests that
// run the game's start-up steps in their own process.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/globals.h"
#include "platform/framework/framework.h"
#include "platform/headless/headless_runner.h"

// Starts the back end on the script, initialises the framework and opens a 640 × 480 window at
// 8 bits; drawContextRef is the framework's. Call it inside ASSERT_NO_FATAL_FAILURE.
inline void openGameWindow(const std::string& script) {
    HeadlessOptions options;
    options.script = script;
    headlessConfigure(options);
    drawContextRef = frameworkInit("Orvan");
    ASSERT_NE(drawContextRef, nullptr);
    const FrameworkModeInfo mode = {640, 480, 8, MODE_FLAG_8BIT};
    ASSERT_EQ(frameworkSetMode(&mode, 1, 2, 1), 1);
}
