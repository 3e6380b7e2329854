/*
 * Looks up each byte's code point and appends it as one to three UTF-8 bytes.
 */
#include "platform/kit/player_text.h"

#include <cstdint>

#include "platform/kit/windows1252.h"

namespace {

// There is no four-byte form, so c must stay below 0x10000. For example, 0x20AC becomes E2 82 AC.
void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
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
        const auto byte = static_cast<std::uint8_t>(*p);
        const char32_t c = windows1252CodePoint(byte);
        // The loop ends at a zero byte, so 0 here can only mean undefined.
        append(out, c != 0 ? c : char32_t{0xFFFD});  // an undefined byte: the replacement mark
    }
    return out;
}
