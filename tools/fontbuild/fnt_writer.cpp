#include "tools/fontbuild/fnt_writer.h"

#include <algorithm>

namespace {

constexpr std::size_t headerSize = 148;
constexpr std::size_t entrySize = 6;

void put8(std::string& s, unsigned v) { s.push_back(static_cast<char>(v & 0xFF)); }
void put16(std::string& s, unsigned v) {
    put8(s, v);
    put8(s, v >> 8);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A glyph's strips: for each run of eight columns, one byte a row, leftmost column in the top bit.
std::string glyphBits(const RasterGlyph& g, int height) {
    std::string bits;
    for (int strip = 0; strip < (g.width + 7) / 8; ++strip) {
        for (int y = 0; y < height; ++y) {
            unsigned byte = 0;
            for (int b = 0; b < 8 && strip * 8 + b < g.width; ++b) {
                if (g.pixels[static_cast<std::size_t>(y * g.width + strip * 8 + b)]) byte |= 0x80u >> b;
            }
            put8(bits, byte);
        }
    }
    return bits;
}

}  // namespace

std::string fntVersion3(const RasterFont& font) {
    const int lastChar = font.firstChar + static_cast<int>(font.glyphs.size()) - 1;
    const std::size_t bitsAt = headerSize + entrySize * (font.glyphs.size() + 1);

    std::string table, bits;
    int maxWidth = 0, widthSum = 0;
    for (const RasterGlyph& g : font.glyphs) {
        put16(table, static_cast<unsigned>(g.width));
        put32(table, static_cast<std::uint32_t>(bitsAt + bits.size()));
        bits += glyphBits(g, font.height);
        maxWidth = std::max(maxWidth, g.width);
        widthSum += g.width;
    }
    // The closing entry: the break character's width, no bits of its own.
    put16(table, static_cast<unsigned>(font.glyphs[static_cast<std::size_t>(font.breakChar - font.firstChar)].width));
    put32(table, static_cast<std::uint32_t>(bitsAt + bits.size()));

    const std::size_t faceAt = bitsAt + bits.size();
    const std::size_t fileSize = faceAt + font.face.size() + 1;
    int xIndex = 'x' - font.firstChar;
    int averageWidth = xIndex >= 0 && xIndex < static_cast<int>(font.glyphs.size())
                           ? font.glyphs[static_cast<std::size_t>(xIndex)].width
                           : maxWidth;

    std::string h;
    put16(h, 0x300);
    put32(h, static_cast<std::uint32_t>(fileSize));
    std::string copyright = font.copyright.substr(0, 59);
    copyright.resize(60, '\0');
    h += copyright;
    put16(h, 0);                                          // raster font, bits in the file
    put16(h, static_cast<unsigned>(font.points));
    put16(h, static_cast<unsigned>(font.resolution));     // vertical
    put16(h, static_cast<unsigned>(font.resolution));     // horizontal
    put16(h, static_cast<unsigned>(font.ascent));
    put16(h, 0);                                          // internal leading
    put16(h, 0);                                          // external leading
    put8(h, 0);                                           // not italic
    put8(h, 0);                                           // not underlined
    put8(h, 0);                                           // not struck out
    put16(h, static_cast<unsigned>(font.weight));
    put8(h, 0);                                           // ANSI (Windows-1252) character set
    put16(h, 0);                                          // width 0: proportional
    put16(h, static_cast<unsigned>(font.height));
    put8(h, 0x11);                                        // variable pitch, roman family
    put16(h, static_cast<unsigned>(averageWidth));
    put16(h, static_cast<unsigned>(maxWidth));
    put8(h, static_cast<unsigned>(font.firstChar));
    put8(h, static_cast<unsigned>(lastChar));
    put8(h, static_cast<unsigned>(font.defaultChar - font.firstChar));
    put8(h, static_cast<unsigned>(font.breakChar - font.firstChar));
    put16(h, static_cast<unsigned>((widthSum + 15) / 16 * 2));  // bytes in a row of all glyphs
    put32(h, 0);                                          // no device name
    put32(h, static_cast<std::uint32_t>(faceAt));
    put32(h, 0);                                          // bits pointer, set when loaded
    put32(h, static_cast<std::uint32_t>(bitsAt));
    put8(h, 0);
    put32(h, 0x0002 | 0x0010);                            // proportional, one colour
    put16(h, 0);                                          // A, B and C spaces
    put16(h, 0);
    put16(h, 0);
    put32(h, 0);                                          // no colour table
    h += std::string(16, '\0');
    return h + table + bits + font.face + '\0';
}
