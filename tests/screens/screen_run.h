// Runs a text screen in the framework's main loop on the headless back end, one drawScroller a
// frame, the clock moving by a fixed step per loop iteration, and keeps what each frame shows.
// The texts are drawn in the code font, whose glyphs tell every character apart.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/globals.h"
#include "game/text_scroller.h"
#include "platform/framework/framework.h"
#include "platform/headless/headless_runner.h"
#include "platform/kit/mgl.h"
#include "tests/support/code_font.h"
#include "tests/support/temp_dir.h"
#include "tools/common/sound_recorder.h"

// A text as the screen should show it.
struct ShownText {
    int x;
    int y;
    int colour;
    const char* text;
};

// What one frame of the screen left behind.
struct ScreenFrame {
    int scrollOffset;
    int scrolling;
    int logoColour;  // the back buffer's pixel at the logo's second column
};

class ScreenRun {
public:
    // Opens the framework's 640 × 480 window with the code font (written into dir) selected.
    ScreenRun(const ScopedTempDir& dir, int iterations, std::uint32_t clockStep) {
        HeadlessOptions options;
        options.script = std::to_string(iterations) + " end\n";
        options.clockStep = clockStep;
        headlessConfigure(options);
        drawContextRef = frameworkInit("Orvan");
        const FrameworkModeInfo mode = {640, 480, 8, MODE_FLAG_8BIT};
        EXPECT_EQ(frameworkSetMode(&mode, 1, 2, 1), 1);
        dir.write("code.fnt", codeFontFile());
        font_ = MGL_loadFontFile("code.fnt");
        EXPECT_EQ(MGL_selectFont(font_), 1);
        SoundRecorder::instance().takePlayed();
    }
    ~ScreenRun() { MGL_unloadFont(font_); }

    // Runs the loop with the screen drawn over a black frame in each iteration.
    void run(TextScroller& screen) {
        current() = this;
        screen_ = &screen;
        frameworkSetFrameCallback([] { current()->drawOne(); });
        frameworkRunMainLoop();
    }

    std::vector<ScreenFrame> frames;
    std::vector<std::uint8_t> lastPixels;  // the last frame, 640 × 480
    int pixel(int x, int y) const { return lastPixels[static_cast<std::size_t>(y) * 640 + x]; }

    // Where the last frame differs from the texts drawn on black, in rows from top on (the
    // logo's rows above are left out): "" when nowhere, else the first pixel that differs and
    // the texts the frame shows.
    std::string differenceFrom(const std::vector<ShownText>& texts, int top) const {
        MGL_dc* previous = MGL_getCurrentDC();
        MGL_dc* expected = MGL_createMemoryDC(640, 480);
        MGL_makeCurrentDC(expected);
        MGL_selectFont(font_);
        for (const ShownText& t : texts) {
            MGL_setDrawColor(t.colour);
            MGL_drawTextAt(t.x, t.y, t.text);
        }
        MGL_makeCurrentDC(previous);
        std::string difference;
        for (int y = top; y < 480 && difference.empty(); ++y) {
            for (int x = 0; x < 640; ++x) {
                const int want = expected->surface[y * expected->bytesPerLine + x];
                if (pixel(x, y) != want) {
                    difference = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                                 std::to_string(pixel(x, y)) + ", not " + std::to_string(want);
                    break;
                }
            }
        }
        MGL_destroyDC(expected);
        if (!difference.empty()) {
            std::vector<std::uint8_t> pixels = lastPixels;
            const MGL_dc shown = {pixels.data(), 640, 480, 640, 0, 1, 1, nullptr};
            difference += "; shown: " + testing::PrintToString(readTexts(&shown));
        }
        return difference;
    }

private:
    static ScreenRun*& current() {
        static ScreenRun* run = nullptr;
        return run;
    }
    void drawOne() {
        MGL_dc* dc = *drawContextRef;
        for (int y = 0; y < dc->height; ++y) {
            std::memset(dc->surface + y * dc->bytesPerLine, 0, 640);
        }
        screen_->drawScroller();
        const int logoColour = dc->surface[10 * dc->bytesPerLine + 481];
        frames.push_back({screen_->scrollOffset, screen_->scrolling, logoColour});
        lastPixels.resize(640 * 480);
        for (int y = 0; y < 480; ++y) {
            std::memcpy(lastPixels.data() + y * 640, dc->surface + y * dc->bytesPerLine, 640);
        }
    }

    MGL_font* font_ = nullptr;
    TextScroller* screen_ = nullptr;
};
