// Reads X11 bitmap fonts in the PCF format (gzip-compressed or not): glyph metrics, bitmaps,
// the encoding and the font-wide ascent and descent.
//
// A font is read only as far as a font of the game can go: a file of at most 16 MiB (unpacked
// too), glyphs of at most 1024 pixels a side (the game's font reader takes no larger one) and a
// font-wide ascent and descent of at most 1024 pixels either way, so that no size computed from
// them overflows. A glyph's pixels are read from the font's bitmaps when asked for, never copied
// out: however many glyphs share one bitmap, reading the font costs no more than its bytes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The longest side of a glyph, and the furthest the font's ascent or descent may reach.
constexpr int PCF_LARGEST_SIDE = 1024;
// The most bytes of a font file, and of what it unpacks to: the 100 dpi fonts are below 128 KiB
// unpacked, the largest of the X11 fonts a few MiB.
constexpr std::size_t PCF_FILE_LIMIT = std::size_t{16} << 20;

struct PcfGlyph {
    int leftBearing = 0;   // first ink column, relative to the origin
    int rightBearing = 0;  // one past the last ink column
    int advance = 0;       // distance to the next character's origin
    int ascent = 0;        // ink rows above the baseline
    int descent = 0;       // ink rows below it
    std::size_t bitsAt = 0;    // where its first row lies in the font's bytes
    std::size_t rowBytes = 0;  // the bytes of one row, padding included

    int width() const { return rightBearing - leftBearing; }
    int height() const { return ascent + descent; }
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

    // Whether a glyph of this font has ink at (column, row), both within its width and height.
    bool inkAt(const PcfGlyph& glyph, int column, int row) const;

    // The font's bytes, unpacked, and how its bitmaps lie in them.
    std::vector<std::uint8_t> bytes;
    unsigned unitBytes = 1;     // the bytes of a scan unit
    bool swapInUnits = false;   // a unit's bytes come in the other order than its bits
    bool mostSignificantFirst = true;  // the leftmost pixel of a byte is its top bit
};

// The font in bytes of a PCF file, gzip-compressed or not, or nothing (with a reason in error)
// when they are no well-formed PCF font or go beyond the limits above (for the file's own size,
// readPcfFont looks before it reads).
std::optional<PcfFont> decodePcfFont(const std::vector<std::uint8_t>& bytes, std::string& error);

// The font in the file path, or nothing with a reason in error: the system's reason when it
// cannot be opened or read ("No such file or directory"; missing is then set when there is no
// file of that name), or that it is no regular file (a device, a pipe or a folder, which could
// have no end or none yet), is larger than PCF_FILE_LIMIT or is no font decodePcfFont takes.
std::optional<PcfFont> readPcfFont(const std::string& path, std::string& error, bool& missing);
