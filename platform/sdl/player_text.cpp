/*
 * Converts a zero-terminated Windows-1252 string to UTF-8, taking each byte to a code point and
 * that to one, two or three output bytes.
 */
#include "platform/sdl/player_text.h"

#include <cstdint>

namespace {

// Bytes 0x80 to 0x9F; from 0xA0 on, Windows-1252 is Latin-1, whose bytes are their code points.
constexpr char32_t HIGH_CONTROLS[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// There is no four-byte form, so c must stay below 0x10000; the largest value the table gives is
// 0xFFFD.
void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // For example 0x20AC, from byte 0x80, becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string utf8FromWindows1252(const char* text) {
    std::string out;
    if (!text) return out;
    for (const char* p = text; *p; ++p) {
        // Where char is signed, bytes from 0x80 up are negative and would miss the table without
        // this cast.
        const auto byte = static_cast<std::uint8_t>(*p);
        append(out, byte >= 0x80 && byte < 0xA0 ? HIGH_CONTROLS[byte - 0x80] : char32_t{byte});
    }
    return out;
}
