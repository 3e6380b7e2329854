#include "tools/fontbuild/game_font.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/kit/windows1252.h"

namespace {

// A glyph with the font it is drawn from.
struct Source {
    const PcfFont* font;
    const PcfGlyph* glyph;
};

// The source glyph of a Windows-1252 character, or none when neither font has it. What the
// ISO 8859-1 font holds at 0x80 to 0x9F are control codes, not these characters.
Source sourceGlyph(const PcfFont& latin1, const PcfFont* unicode, int c) {
    if (c < 0x80 || c > 0x9F) return {&latin1, latin1.glyphFor(static_cast<unsigned>(c))};
    const auto code = static_cast<unsigned>(windows1252CodePoint(static_cast<unsigned char>(c)));
    if (code == 0 || !unicode) return {nullptr, nullptr};
    return {unicode, unicode->glyphFor(code)};
}

struct Cell {
    int ascent = 0, descent = 0;  // each at most PCF_LARGEST_SIDE, so the sum cannot overflow
    int height() const { return ascent + descent; }
};

// The glyph in a cell of the font's height: the origin at column 0 unless ink lies left of it,
// in which case the glyph widens so that no ink is lost.
RasterGlyph rasterGlyph(const Source& source, const Cell& cell) {
    const PcfGlyph& g = *source.glyph;
    int left = std::min(0, g.leftBearing);
    RasterGlyph out;
    out.width = std::max(g.advance, g.rightBearing) - left;
    out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(cell.height()), 0);
    for (int row = 0; row < g.height(); ++row) {
        for (int column = 0; column < g.width(); ++column) {
            if (!source.font->inkAt(g, column, row)) continue;
            int x = column + g.leftBearing - left;
            int y = row + cell.ascent - g.ascent;
            out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)] = 1;
        }
    }
    return out;
}

}  // namespace

GameFontFit makeGameFont(const PcfFont& latin1, const PcfFont* unicode, int maxHeight, RasterFont& font,
                         std::string& problem) {
    const PcfGlyph* fallback = latin1.glyphFor(GAME_FONT_FALLBACK);
    if (!fallback || !latin1.glyphFor(' ')) {
        problem = "it lacks the space or the question mark";
        return GameFontFit::unusable;
    }
    std::vector<Source> chosen;
    Cell cell{latin1.ascent, latin1.descent};
    for (int c = GAME_FONT_FIRST; c <= GAME_FONT_LAST; ++c) {
        Source s = sourceGlyph(latin1, unicode, c);
        if (!s.glyph) s = {&latin1, fallback};
        chosen.push_back(s);
        cell.ascent = std::max(cell.ascent, s.glyph->ascent);
        cell.descent = std::max(cell.descent, s.glyph->descent);
    }
    if (cell.height() > maxHeight) return GameFontFit::tooTall;
    if (cell.height() < 1) {
        problem = "its glyphs have no rows";
        return GameFontFit::unusable;
    }
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const PcfGlyph& g = *chosen[i].glyph;
        if (std::max(g.advance, g.rightBearing) - std::min(0, g.leftBearing) > PCF_LARGEST_SIDE) {
            char character[8];
            std::snprintf(character, sizeof character, "0x%02X", GAME_FONT_FIRST + static_cast<unsigned>(i));
            problem = std::string("the glyph of ") + character + " is wider than the " +
                      std::to_string(PCF_LARGEST_SIDE) + " pixels the game's fonts take";
            return GameFontFit::unusable;
        }
    }
    font.height = cell.height();
    font.ascent = cell.ascent;
    font.firstChar = GAME_FONT_FIRST;
    font.defaultChar = GAME_FONT_FALLBACK;
    font.breakChar = ' ';
    font.glyphs.clear();
    for (const Source& s : chosen) font.glyphs.push_back(rasterGlyph(s, cell));
    return GameFontFit::made;
}
