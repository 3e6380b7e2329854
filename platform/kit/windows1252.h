// Windows-1252, the game's character set: from 0xA0 on its bytes are Latin-1 and stand for the
// code points of their own value; 0x80 to 0x9F stand for the characters below. Header only, as
// the font builder shares it.
#pragma once

// The code point of a byte, 0 for the five bytes the code page leaves undefined.
constexpr char32_t windows1252CodePoint(unsigned char byte) {
    constexpr char32_t high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    return byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : char32_t{byte};
}
