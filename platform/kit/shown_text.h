// A word or a file name as a message shows it, for the headless runner and the tools alike: at
// most limit bytes of it, cut before a UTF-8 sequence rather than through it and followed by
// "..." when cut, so that a huge argument does not flood the terminal; and every byte a terminal
// would act on or not show (below 0x20, and 0x7F) written as \xNN, so that an escape sequence
// does nothing and a NUL does not end the message. Header only: the builders, which link
// nothing of the game, quote their arguments with it too.
#pragma once

#include <cstdio>
#include <string>

inline std::string shownText(const std::string& text, std::size_t limit) {
    std::size_t length = text.size() < limit ? text.size() : limit;
    if (length < text.size()) {
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xc0) == 0x80) --length;
    }
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (length < text.size()) out += "...";
    return out;
}
