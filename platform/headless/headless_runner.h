// The headless back end's controls: the script, the clock step, the seed and the log. The
// headless runner (the game linked with this back end) takes them from its command line:
//   orvan-headless [--step MICROSECONDS] [--seed N] [--log FILE] SCRIPT
// A program that is not the runner (a unit test) sets them with headlessConfigure, or runs
// without a script.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/mgl.h"

struct HeadlessOptions {
    std::string script;                      // the script's text
    std::optional<std::uint32_t> clockStep;  // else the script's, else 16667 µs
    std::optional<unsigned int> seed;        // else the script's, else 1
    std::string logPath;                     // empty: no log
};

// Starts the back end afresh with these options (a bad script is a fatal error).
void headlessConfigure(const HeadlessOptions& options);
// The runner's start (platform/headless/runner/), before the game's global objects are built:
// configures the back end from the command line main would be given (--help and -h print the
// usage and exit with 0) and has exit close the log, after the global objects, checking it, and
// then standard output.
void headlessStartRunner(int argc, char** argv);

// The main-loop iteration being run, from 1; 0 before the loop.
int headlessIteration();
// Writes "ITERATION event" as one line of the log, when there is one.
void headlessLog(const std::string& event);

// What a test can see of the display.
enum class HeadlessWindow { None, Window, FullScreen };
HeadlessWindow headlessWindowState();
int headlessPresentCount();
// The frame shown last (width × height bytes) and the palette it was shown through.
const std::vector<std::uint8_t>& headlessLastFrame();
const MGL_PaletteEntry* headlessLastFramePalette();
