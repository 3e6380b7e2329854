// Raster font files of version 2.0 small enough to write from a test.
#pragma once

#include <string>

// A fixed-pitch font of the characters first to last, each width (1 to 8) × height pixels.
// glyphRows(code, rows) fills the height rows of the character's glyph, one byte a row, its
// leftmost pixel in the top bit.
template <typename GlyphRows>
std::string fixedPitchFontFile(int first, int last, int width, int height, GlyphRows glyphRows) {
    const int count = last - first + 1;
    constexpr int headerSize = 118;
    const int tableSize = (count + 1) * 4;
    const int glyphStart = headerSize + tableSize;
    const int total = glyphStart + count * height;
    std::string file(static_cast<std::size_t>(total), '\0');
    auto put16 = [&](int at, int value) {
        file[at] = static_cast<char>(value & 0xff);
        file[at + 1] = static_cast<char>((value >> 8) & 0xff);
    };
    auto put32 = [&](int at, int value) {
        put16(at, value & 0xffff);
        put16(at + 2, (value >> 16) & 0xffff);
    };
    put16(0, 0x200);
    put32(2, total);
    put16(74, height - 1);  // ascent
    put16(86, width);       // pixel width: fixed pitch
    put16(88, height);
    put16(91, width);
    put16(93, width);
    file[95] = static_cast<char>(first);
    file[96] = static_cast<char>(last);
    file[97] = static_cast<char>('?' - first);
    file[98] = static_cast<char>(' ' - first);
    put16(99, 1);
    put32(113, glyphStart);
    for (int i = 0; i <= count; ++i) {
        put16(headerSize + i * 4, width);
        put16(headerSize + i * 4 + 2, glyphStart + (i < count ? i : 0) * height);
    }
    for (int i = 0; i < count; ++i) {
        glyphRows(first + i, &file[static_cast<std::size_t>(glyphStart + i * height)]);
    }
    return file;
}
