// Writes Windows raster font files of version 3.0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RasterGlyph {
    int width = 0;
    std::vector<std::uint8_t> pixels;  // width × the font's height, row by row, 1 for ink
};

struct RasterFont {
    int height = 0;      // every glyph's height in pixels
    int ascent = 0;      // rows above the baseline
    int points = 0;      // nominal size
    int resolution = 0;  // dots per inch, both ways
    int weight = 400;
    std::string copyright;  // at most 59 characters are kept
    std::string face;
    int firstChar = 0;
    int defaultChar = 0;  // shown for characters outside the font
    int breakChar = 0;    // the word break, usually the space
    std::vector<RasterGlyph> glyphs;  // for firstChar, firstChar + 1, ...
};

// The bytes of the font as a version 3.0 file: header, character table (with the closing
// entry), glyph bitmaps in strips of eight columns, face name.
std::string fntVersion3(const RasterFont& font);
