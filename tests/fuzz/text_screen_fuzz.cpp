// Text-screen files of any content: the screen scrolls the file to its end (or for a bounded
// number of steps) with its logo and texts drawn, keeps at most seventeen lines of at most 255
// characters, and frees everything when it closes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/frame_ring.h"
#include "game/global_objects.h"
#include "game/globals.h"
#include "game/text_scroller.h"
#include "platform/kit/kit_decoders.h"
#include "platform/kit/mgl.h"
#include "platform/sound/audio_output.h"
#include "tests/headless/tiny_font.h"
#include "tests/screens/frame_files.h"

// The fuzz build links neither a back end nor the stand-alone objects: no sound output, and a
// clock of the fuzzer's own that moves one step of the screen per drawn frame.
AudioOutput* audioOutputOpen(SoundMixer*, int*) { return nullptr; }
void audioOutputClose(AudioOutput*) {}
void audioOutputNote(AudioOutput*, const SoundEvent&) {}
SoundManager soundManager;

namespace {

std::uint64_t clockNow = 0;

// Enough steps for 20 lines, more than a screen keeps; a longer file is cut off there.
constexpr int MAX_FRAMES = 20 * SCROLLER_LINE_SPACING + 40;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "text screen: %s\n", what);
        std::abort();
    }
}

// The back buffer with the test font, and a logo of two frames.
struct Screen {
    Screen() {
        dc = MGL_createMemoryDC(640, 480);
        MGL_makeCurrentDC(dc);
        drawContextRef = &dc;
        const std::string font = tinyFontFile();
        MGL_selectFont(kit::decodeFnt(std::vector<std::uint8_t>(font.begin(), font.end())));
        for (int k = 2; k >= 1; --k) {
            const std::string bmp = frameBitmap(k);
            int failure = 0;
            MGL_Bitmap* bitmap =
                kit::decodeBmp(std::vector<std::uint8_t>(bmp.begin(), bmp.end()), false, failure);
            ring.head = new FrameNode{bitmap, ring.head};
            if (!ring.last) ring.last = ring.head;
        }
        ring.last->next = ring.head;
    }
    MGL_dc* dc;
    FrameRing ring;
};

}  // namespace

std::uint64_t backendMicroseconds() { return clockNow; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Screen screen;
    if (std::FILE* f = std::fopen("text.qvd", "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    TextScroller scroller(SCROLLER_STEP, SCROLLER_LOGO_PERIOD, static_cast<int>(size % 4));
    check(scroller.openScroller("text.qvd", &screen.ring) == 1, "the file did not open");
    int framesAfterEnd = 0;
    for (int frame = 0; frame < MAX_FRAMES && framesAfterEnd < 5; ++frame) {
        clockNow += 20001;
        scroller.drawScroller();
        if (!scroller.scrolling) ++framesAfterEnd;
        check(scroller.scrollOffset >= 0 && scroller.scrollOffset < 2 * SCROLLER_LINE_SPACING,
              "offset out of range");
        for (const auto& line : scroller.lines) {
            if (line) check(std::strlen(line.get()) <= MAX_LINE_LENGTH, "line too long");
        }
    }
    check(scroller.closeScroller() == 1, "the screen had no stream");
    for (const auto& line : scroller.lines) check(line == nullptr, "a line outlived the close");
    return 0;
}
