// Raster font files of both versions, built byte by byte here, and text drawn from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit/mgl.h"
#include "tests/kit/little_endian.h"
#include "tests/kit/surface_picture.h"
#include "tests/support/temp_dir.h"

namespace {

// One glyph: its rows, '#' for ink.
using Glyph = std::vector<std::string>;

// A raster font file of the given version (0x200 or 0x300) with glyphs for characters
// first, first + 1, ...; all glyphs are as tall as the first. The default character is the
// last glyph.
std::string fntFile(unsigned version, int first, const std::vector<Glyph>& glyphs) {
    const int height = static_cast<int>(glyphs[0].size());
    const int last = first + static_cast<int>(glyphs.size()) - 1;
    const std::size_t headerSize = version == 0x300 ? 148 : 118;
    const std::size_t entrySize = version == 0x300 ? 6 : 4;
    // Glyph bits follow the table, which has one entry more than glyphs (the closing entry).
    std::size_t bitsAt = headerSize + entrySize * (glyphs.size() + 1);
    std::string table, bits;
    for (const Glyph& g : glyphs) {
        int width = static_cast<int>(g[0].size());
        put16(table, static_cast<unsigned>(width));
        std::uint32_t offset = static_cast<std::uint32_t>(bitsAt + bits.size());
        if (version == 0x300) put32(table, offset); else put16(table, offset);
        for (int strip = 0; strip < (width + 7) / 8; ++strip) {
            for (int y = 0; y < height; ++y) {
                unsigned byte = 0;
                for (int b = 0; b < 8; ++b) {
                    std::size_t x = static_cast<std::size_t>(strip * 8 + b);
                    if (x < g[static_cast<std::size_t>(y)].size() && g[static_cast<std::size_t>(y)][x] == '#') {
                        byte |= 0x80u >> b;
                    }
                }
                put8(bits, byte);
            }
        }
    }
    put16(table, 0);
    if (version == 0x300) put32(table, 0); else put16(table, 0);
    const std::string face = "Test";
    std::uint32_t fileSize = static_cast<std::uint32_t>(bitsAt + bits.size() + face.size() + 1);

    std::string h;
    put16(h, version);
    put32(h, fileSize);
    h += std::string(60, '\0');  // copyright
    put16(h, 0);                 // type: raster
    put16(h, 10);                // points
    put16(h, 96);
    put16(h, 96);
    put16(h, static_cast<unsigned>(height - 1));  // ascent
    put16(h, 0);
    put16(h, 0);
    put8(h, 0);
    put8(h, 0);
    put8(h, 0);
    put16(h, 700);                                // weight
    put8(h, 0);                                   // character set
    put16(h, 0);                                  // variable pitch
    put16(h, static_cast<unsigned>(height));
    put8(h, 0);
    put16(h, 3);
    put16(h, 8);
    put8(h, static_cast<unsigned>(first));
    put8(h, static_cast<unsigned>(last));
    put8(h, static_cast<unsigned>(last - first));  // default character, counted from first
    put8(h, 0);                                    // break character
    put16(h, 0);                                   // width bytes (unused for variable pitch)
    put32(h, 0);                                   // device name
    put32(h, static_cast<std::uint32_t>(bitsAt + bits.size()));  // face name
    put32(h, 0);
    put32(h, static_cast<std::uint32_t>(bitsAt));
    put8(h, 0);
    if (version == 0x300) {
        put32(h, 0x0002);  // flags: variable pitch
        put16(h, 0);
        put16(h, 0);
        put16(h, 0);
        put32(h, 0);
        h += std::string(16, '\0');
    }
    EXPECT_EQ(h.size(), headerSize);
    return h + table + bits + face + '\0';
}

// 'A' two pixels wide, 'B' nine pixels wide (a second strip), and the default glyph 'C'.
const std::vector<Glyph> threeGlyphs{
    {"#.", "##", "#."},
    {"#.......#", ".#.....#.", "..#...#.."},
    {"###", "#.#", "###"},
};

const std::map<int, char> ink{{0, '.'}, {9, '#'}};

class FontVersion : public testing::TestWithParam<unsigned> {};

TEST_P(FontVersion, DrawsGlyphPixelsOnlyFromTheTopLeftCorner) {
    ScopedTempDir dir;
    dir.write("t.fnt", fntFile(GetParam(), 'A', threeGlyphs));
    MGL_font* font = MGL_loadFontFile("t.fnt");
    ASSERT_NE(font, nullptr);
    TestSurface s(16, 4);
    ASSERT_EQ(MGL_selectFont(font), 1);
    MGL_setDrawColor(9);
    MGL_drawTextAt(1, 1, "AB");
    EXPECT_EQ(pictureOf(s.dc, ink), rows("................",
                                         ".#.#.......#....",
                                         ".##.#.....#.....",
                                         ".#...#...#......"));
    EXPECT_EQ(MGL_textWidth("AB"), 11);
    EXPECT_EQ(MGL_textHeight(), 3);
    MGL_unloadFont(font);
}

INSTANTIATE_TEST_SUITE_P(Versions, FontVersion, testing::Values(0x200u, 0x300u),
                         [](const testing::TestParamInfo<unsigned>& info) {
                             return info.param == 0x200 ? std::string("V2") : std::string("V3");
                         });

TEST(DrawText, LeavesTheBackgroundAndClipsAtEveryEdgeAndUsesTheDefaultGlyph) {
    ScopedTempDir dir;
    dir.write("t.fnt", fntFile(0x300, 'A', threeGlyphs));
    MGL_font* font = MGL_loadFontFile("t.fnt");
    ASSERT_NE(font, nullptr);
    TestSurface s(6, 3);
    s.clear(1);
    MGL_selectFont(font);
    MGL_setDrawColor(9);
    MGL_drawTextAt(-1, -1, "A");   // cut at the left and top
    MGL_drawTextAt(4, 1, "z");     // not in the font: the default glyph, cut at right and bottom
    EXPECT_EQ(pictureOf(s.dc, {{1, '-'}, {9, '#'}}), rows("#-----",
                                                          "----##",
                                                          "----#-"));
    MGL_drawTextAt(100000, 100000, "AAAA");
    MGL_drawTextAt(-2147483647, 0, "BBBB");
    MGL_unloadFont(font);
    EXPECT_EQ(s.dc->font, nullptr);  // unloading the selected font deselects it
}

TEST(SelectFont, RefusesANullFont) {
    TestSurface s(2, 2);
    EXPECT_EQ(MGL_selectFont(nullptr), 0);
    MGL_drawTextAt(0, 0, "A");  // no font: nothing drawn, no crash
    EXPECT_EQ(MGL_textWidth("A"), 0);
}

TEST(LoadFontFile, EveryFileCutShortGivesNull) {
    ScopedTempDir dir;
    for (unsigned version : {0x200u, 0x300u}) {
        const std::string good = fntFile(version, 'A', threeGlyphs);
        for (std::size_t length = 0; length < good.size(); ++length) {
            dir.write("cut.fnt", good.substr(0, length));
            MGL_font* font = MGL_loadFontFile("cut.fnt");
            EXPECT_EQ(font, nullptr) << "version " << std::hex << version << std::dec << " length " << length;
            MGL_unloadFont(font);
        }
    }
}

TEST(LoadFontFile, RefusesOtherVersionsVectorFontsAndMissingFiles) {
    ScopedTempDir dir;
    std::string v1 = fntFile(0x300, 'A', threeGlyphs);
    v1[1] = 0x01;  // version 1.0
    std::string vector = fntFile(0x300, 'A', threeGlyphs);
    vector[66] = 1;  // type: vector
    std::string glyphBeyondEnd = fntFile(0x300, 'A', threeGlyphs);
    glyphBeyondEnd[148 + 2 + 3] = 0x7F;  // offset of 'A' far past the end
    dir.write("v1.fnt", v1);
    dir.write("vector.fnt", vector);
    dir.write("beyond.fnt", glyphBeyondEnd);
    for (const char* name : {"v1.fnt", "vector.fnt", "beyond.fnt"}) {
        EXPECT_EQ(MGL_loadFontFile(name), nullptr) << name;
        EXPECT_EQ(MGL_takeResult(), grBadFile) << name;
    }
    EXPECT_EQ(MGL_loadFontFile("missing.fnt"), nullptr);
    EXPECT_EQ(MGL_takeResult(), grFontNotFound);
}

}  // namespace
