// Reads X11 bitmap fonts in the PCF format (gzip-compressed or not): glyph metrics, bitmaps,
// the encoding and the font-wide ascent and descent.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct PcfGlyph {
    int leftBearing = 0;   // first ink column, relative to the origin
    int rightBearing = 0;  // one past the last ink column
    int advance = 0;       // distance to the next character's origin
    int ascent = 0;        // ink rows above the baseline
    int descent = 0;       // ink rows below it
    // (rightBearing − leftBearing) × (ascent + descent) pixels, row by row, 1 for ink.
    std::vector<std::uint8_t> pixels;

    bool inkAt(int column, int row) const {
        return pixels[static_cast<std::size_t>(row * (rightBearing - leftBearing) + column)] != 0;
    }
};

struct PcfFont {
    int ascent = 0;
    int descent = 0;
    std::vector<PcfGlyph> glyphs;
    std::map<unsigned, std::size_t> encoding;  // character code (row · 256 + column) → glyph
    std::optional<unsigned> defaultChar;

    // The glyph of a character code, or null when the font has none.
    const PcfGlyph* glyphFor(unsigned code) const {
        auto it = encoding.find(code);
        return it == encoding.end() ? nullptr : &glyphs[it->second];
    }
};

// The font in the file, or nothing (with a reason in error) when it cannot be read or is not
// a well-formed PCF font.
std::optional<PcfFont> readPcfFont(const std::string& path, std::string& error);
