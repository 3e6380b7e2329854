// The game's font as the build makes it: Windows-1252 text with German letters.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/kit/mgl.h"
#include "tests/kit/surface_picture.h"

namespace {

// Loads the font file from the game folder before each test and unloads it afterwards, then checks
// it in two ways. One test reads the raw header bytes without the kit; the others select the font,
// draw text on a TestSurface and compare the result as character pictures. Text is measured and
// drawn with the currently selected font, so MGL_selectFont has to come first.
class BuiltFont : public testing::Test {
protected:
    void SetUp() override {
        font = MGL_loadFontFile(ORVAN_GAME_DIR "/Ncen22b.fnt");
        // A fatal failure in SetUp keeps the test body from running, so the tests use font without
        // checking it again.
        ASSERT_NE(font, nullptr) << "the build writes the font into " ORVAN_GAME_DIR;
    }
    void TearDown() override { MGL_unloadFont(font); }
    MGL_font* font = nullptr;
};

TEST_F(BuiltFont, IsAVersionThreeFontOfTheWholeUpperCodePage) {
    std::ifstream in(ORVAN_GAME_DIR "/Ncen22b.fnt", std::ios::binary);
    std::string header(118, '\0');
    ASSERT_TRUE(in.read(header.data(), static_cast<std::streamsize>(header.size())));
    // The length is given because the text starts with a zero byte, which would otherwise end it
    // at once. Read little-endian, the two bytes are 0x0300.
    EXPECT_EQ(header.substr(0, 2), std::string("\x00\x03", 2));
    EXPECT_EQ(static_cast<unsigned char>(header[95]), 0x20);  // first character
    // Without the cast, a signed char would turn 0xFF into -1 and the comparison would fail.
    EXPECT_EQ(static_cast<unsigned char>(header[96]), 0xFF);  // last character
    EXPECT_EQ(header.substr(6, 9), "Copyright");
}

TEST_F(BuiltFont, FitsTheQuizLinesAndDrawsALineWithAnUmlaut) {
    TestSurface s(34, 21);
    ASSERT_EQ(MGL_selectFont(font), 1);
    EXPECT_LE(MGL_textHeight(), 22);
    EXPECT_EQ(MGL_textWidth("Bär"), 32);
    MGL_setDrawColor(109);
    // Starting at column 1, the 32 columns of text end at column 32 and leave one blank column on
    // either side of the 34.
    MGL_drawTextAt(1, 1, "Bär");
    EXPECT_EQ(pictureOf(s.dc, {{0, '.'}, {109, '#'}}),
              rows("..................................",
                   "..................................",
                   "..................................",
                   "..................................",
                   "..................................",
                   ".##########.......................",
                   "...###...###...##.##..............",
                   "...###....###..##.##..............",
                   "...###....###.....................",
                   "...###...###...######...####.###..",
                   "...########...###..###...####.###.",
                   "...###...###..##...###...###..##..",
                   "...###....###....#####...###......",
                   "...###....###..##..###...###......",
                   "...###....###.###..###...###......",
                   "...###...###..###.####...###......",
                   ".##########....###.####.#####.....",
                   "..................................",
                   "..................................",
                   "..................................",
                   ".................................."));
}

// Each German letter with two dots is its base letter (give or take a few pixels of hinting)
// with ink added above the base letter's ink; ß has a glyph of its own, not the fallback.
TEST_F(BuiltFont, GermanLettersAreTheirBaseLettersWithDotsAbove) {
    TestSurface s(40, 22);
    MGL_selectFont(font);
    MGL_setDrawColor(1);
    // One character for each pixel plus the line end, so that index / rowLength is the row.
    const std::size_t rowLength = static_cast<std::size_t>(s.dc->width) + 1;
    const char* pairs[][2] = {{"ä", "a"}, {"ö", "o"}, {"ü", "u"}, {"Ä", "A"}, {"Ö", "O"}, {"Ü", "U"}};
    for (const auto& pair : pairs) {
        s.clear(0);
        MGL_drawTextAt(0, 0, pair[1]);
        std::string base = pictureOf(s.dc, {{0, '.'}, {1, '#'}});
        s.clear(0);
        MGL_drawTextAt(0, 0, pair[0]);
        std::string marked = pictureOf(s.dc, {{0, '.'}, {1, '#'}});
        ASSERT_EQ(base.size(), marked.size());
        // Rounds the first inked position down to the start of its row: with rows of 41
        // characters, position 210 gives 210 / 41 * 41 = 205, the start of row 5. Ink before that
        // index can only come from the dots.
        std::size_t baseTop = base.find('#') / rowLength * rowLength;
        std::size_t above = 0, differing = 0;
        for (std::size_t i = 0; i < base.size(); ++i) {
            if (i < baseTop) above += marked[i] == '#';
            else differing += marked[i] != base[i];
        }
        // At least one pixel for each of the two dots.
        EXPECT_GE(above, 2u) << pair[0];
        EXPECT_LE(differing, 4u) << pair[0];
    }
    s.clear(0);
    MGL_drawTextAt(0, 0, "ß");
    std::string sharpS = pictureOf(s.dc, {{0, '.'}, {1, '#'}});
    s.clear(0);
    MGL_drawTextAt(0, 0, "?");
    EXPECT_NE(sharpS, pictureOf(s.dc, {{0, '.'}, {1, '#'}}));
}

}  // namespace
