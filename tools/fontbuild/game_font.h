// The game's font made from the X11 fonts of one size: characters 0x20 to 0xFF of Windows-1252,
// each glyph in a cell of the font's height.
#pragma once

#include <string>

#include "tools/fontbuild/fnt_writer.h"
#include "tools/fontbuild/pcf_font.h"

// The first and last character of the game's font, and the one shown where a font has none.
constexpr int GAME_FONT_FIRST = 0x20;
constexpr int GAME_FONT_LAST = 0xFF;
constexpr int GAME_FONT_FALLBACK = '?';

enum class GameFontFit {
    made,      // the font holds every glyph
    tooTall,   // the cell is taller than asked for: a smaller size may fit
    unusable,  // these fonts make no font of the game (problem says why)
};

// The glyphs of the game's font into font (its height, ascent, first, default and break
// character and glyphs; the caller names it): from the ISO 8859-1 font, except 0x80 to 0x9F,
// which come from the ISO 10646 font (when there is one) by their Unicode code points, and the
// question mark where neither has a glyph. The cell reaches from the highest ascent to the lowest
// descent of the font and of every glyph taken; tooTall when it has more than maxHeight rows.
// Unusable when the ISO 8859-1 font lacks the space or the question mark, when the cell has no
// row, or when a glyph is wider than the game's fonts take (PCF_LARGEST_SIDE).
GameFontFit makeGameFont(const PcfFont& latin1, const PcfFont* unicode, int maxHeight, RasterFont& font,
                         std::string& problem);
