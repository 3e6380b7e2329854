// A scrolling text screen: the lines of a text file rise from the bottom of the screen, one
// after the other, beside the logo animation; when the file has run out the text stops, the
// screen's caption and prompt appear and the looping modem sound starts.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/line_reader.h"

class FrameRing;
struct FrameNode;

// Lines kept on the screen; the oldest is freed as it leaves the top.
constexpr int SCROLLER_LINES = 17;
// Pixels between two lines; a new line is read every this many steps.
constexpr int SCROLLER_LINE_SPACING = 30;

// The game's screens: one step of 20000 µs, the logo's period value 5 (it moves on every fourth
// step, since the step count restarts at 1).
constexpr std::uint32_t SCROLLER_STEP = 20000;
constexpr int SCROLLER_LOGO_PERIOD = 5;

// The screen's kind chooses its caption and prompt.
enum ScrollerKind {
    SCROLLER_INTRO = 0,
    SCROLLER_EXTRO = 1,
    SCROLLER_GAME_OVER = 2,
    SCROLLER_SECRET = 3,
};

class TextScroller {
public:
    // One step lasts stepMicroseconds; the logo moves on when the step count reaches a multiple
    // of framesEvery.
    TextScroller(std::uint32_t stepMicroseconds, int framesEvery, int kind);
    // Closes the screen when it has a stream.
    ~TextScroller();
    TextScroller(const TextScroller&) = delete;
    TextScroller& operator=(const TextScroller&) = delete;

    // Opens the text file and starts the interval timer; 1 when the file was opened, else 0.
    // The logo starts at the ring's first frame. A screen whose file cannot be opened shows no
    // logo and runs as an empty text would: after 30 steps its caption and prompt appear.
    int openScroller(const char* fileName, FrameRing* animation);
    // Draws one frame of the screen into the current surface and advances it by at most one
    // step. Always 1. Leaves the draw colour at 109 or 128.
    int drawScroller();
    // Frees the lines, stops the interval timer and closes the file; 1 when the screen has a
    // stream, else 0.
    int closeScroller();

    std::unique_ptr<LineReader> file;  // null until the screen is opened
    // lines[0] holds the newest line, drawn lowest; each an owned 256-byte buffer or null.
    std::unique_ptr<char[]> lines[SCROLLER_LINES];
    FrameNode* currentFrame = nullptr;  // the logo frame shown now
    int scrollOffset = SCROLLER_LINE_SPACING;  // pixels moved up since the last line was read
    std::uint32_t stepMicroseconds;
    int framesEvery;
    int stepCount = 1;
    int scrolling = 1;  // 0 once the read that met the end of the file has been made
    int kind;

private:
    void logoStep();
    void scrollStep();
    void drawEndTexts() const;
};
