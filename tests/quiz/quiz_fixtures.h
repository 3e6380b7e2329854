// Questions files for the quiz tests, written into the test's own folder, and animation rings
// of hand-made frames that own nothing.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/colours.h"
#include "game/frame_ring.h"
#include "platform/kit/mgl.h"
#include "tests/support/code_font.h"
#include "tests/support/temp_dir.h"

// One text call as a screen should make it: colour, top-left corner and text.
using Text = ScreenText;

// The quiz page's prompt at its foot.
inline const Text PROMPT{128, 100, 450, "<Enter drücken, um zum Spiel zurückzukehren>"};

// Makes dc current with the font and draws the texts into it, as the screen under test should.
inline void drawTexts(MGL_dc* dc, MGL_font* font, const std::vector<Text>& texts) {
    MGL_makeCurrentDC(dc);
    MGL_selectFont(font);
    for (const Text& t : texts) {
        MGL_setDrawColor(t.colour);
        MGL_drawTextAt(t.x, t.y, t.text.c_str());
    }
}

// The code font and two 640 × 480 surfaces: one for the screen under test and one for a
// reference drawn from the expected calls, compared pixel for pixel. The font gives every
// character a glyph of its own, blanks included, so a wrong or missing character shows.
struct ScreenPair {
    ScreenPair()
        : drawn(MGL_createMemoryDC(640, 480)), reference(MGL_createMemoryDC(640, 480)) {
        dir.write("code.fnt", codeFontFile());
        font = MGL_loadFontFile("code.fnt");
    }
    ~ScreenPair() {
        MGL_makeCurrentDC(nullptr);
        MGL_destroyDC(drawn);
        MGL_destroyDC(reference);
        MGL_unloadFont(font);
    }
    ScreenPair(const ScreenPair&) = delete;
    ScreenPair& operator=(const ScreenPair&) = delete;

    // Clears the surface under test and makes it current with the font.
    void startDrawing() const {
        std::memset(drawn->surface, 0, 640 * 480);
        MGL_makeCurrentDC(drawn);
        MGL_selectFont(font);
    }
    int differingPixels() const {
        int count = 0;
        for (int i = 0; i < 640 * 480; ++i) count += drawn->surface[i] != reference->surface[i];
        return count;
    }
    // The texts the surface under test shows, read back, for a failure message.
    std::string drawnTexts() const { return "drawn: " + testing::PrintToString(readTexts(drawn)); }

    ScopedTempDir dir;
    MGL_font* font = nullptr;
    MGL_dc* drawn;
    MGL_dc* reference;
};

// One record of eight lines, each ended by LF. The question and answers carry the tag, so a
// test can tell which record it got.
inline std::string questionRecord(const std::string& tag, int rightAnswer = 1) {
    return "---\n" + tag + "?\n" + std::to_string(rightAnswer) + "\n" + tag + " a1\n" + tag +
           " a2\n" + tag + " a3\n" + tag + " wrong\n" + tag + " right\n";
}

// A section: its keyword line, the count line and count records tagged keyword/0, keyword/1...
inline std::string questionSection(const std::string& keyword, int count) {
    std::string s = keyword + "\n" + std::to_string(count) + "\n";
    for (int i = 0; i < count; ++i) s += questionRecord(keyword + "/" + std::to_string(i));
    return s;
}

// All five sections in subject order, with the given counts.
inline std::string questionsFile(const std::vector<int>& counts) {
    static const char* const keywords[] = {"#MATH", "#ETEC", "#MATHLOG", "#EPROG", "#ALGODAT1"};
    std::string s;
    for (std::size_t i = 0; i < counts.size(); ++i) s += questionSection(keywords[i], counts[i]);
    return s;
}

// A ring of count frames, each a 2 × 2 bitmap of the colour firstColor + its index with its
// bottom-right pixel in the transparent colour, whose nodes the test owns. The FrameRing only
// lends them: it is emptied before it is destroyed.
class TestRing {
public:
    TestRing(int count, int firstColor) : pixels_(static_cast<std::size_t>(count) * 4),
                                          bitmaps_(static_cast<std::size_t>(count)),
                                          nodes_(static_cast<std::size_t>(count)) {
        for (int i = 0; i < count; ++i) {
            std::uint8_t* p = &pixels_[static_cast<std::size_t>(i) * 4];
            for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(firstColor + i);
            p[3] = TRANSPARENT_COLOUR;
            bitmaps_[i] = MGL_Bitmap{2, 2, 8, 2, p, nullptr};
            nodes_[i].bitmap = &bitmaps_[i];
            nodes_[i].next = &nodes_[(i + 1) % count];
        }
        ring.head = &nodes_.front();
        ring.last = &nodes_.back();
    }
    ~TestRing() {
        ring.head = nullptr;
        ring.last = nullptr;
    }
    TestRing(const TestRing&) = delete;
    TestRing& operator=(const TestRing&) = delete;

    FrameNode* node(int index) { return &nodes_[static_cast<std::size_t>(index)]; }

    FrameRing ring;

private:
    std::vector<std::uint8_t> pixels_;
    std::vector<MGL_Bitmap> bitmaps_;
    std::vector<FrameNode> nodes_;
};
