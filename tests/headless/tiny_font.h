// A raster font file of version 2.0 small enough to write from a test: characters 32 to 127,
// each a filled box of 4 × 6 pixels. Stands in for the game font where the test only needs the
// game to start.
#pragma once

#include <cstdint>
#include <string>

inline std::string tinyFontFile() {
    constexpr int first = 32, last = 127, height = 6, width = 4;
    constexpr int count = last - first + 1;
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
    for (int i = 0; i < count * height; ++i) file[glyphStart + i] = static_cast<char>(0xf0);
    return file;
}
