// A word or a file name as a message shows it, for the headless runner and the tools alike: at
// most limit bytes of it, cut before a UTF-8 sequence rather than through it and followed by
// "..." when cut, so that a huge argument does not flood the terminal; and every byte a terminal
// could act on written as \xNN, so that an escape sequence does nothing and a NUL or a line end
// does not end the message. Those are the C0 controls (below 0x20) and DEL (0x7F); the C1
// controls U+0080 to U+009F, which a terminal reads as escapes too (U+009B is CSI), each byte of
// their UTF-8 form; and every byte that is no part of a well-formed UTF-8 sequence (a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate, beyond U+10FFFF), which
// an 8-bit terminal may take for a C1 control (a lone 0x9B is CSI there). So a name in UTF-8
// shows as it is, and a name in another encoding still shows all its bytes, the foreign ones as
// \xNN ("M\xfcller.qvd"). Header only: the builders, which link nothing of the game, quote their
// arguments with it too.
#pragma once

#include <cstdio>
#include <string>

namespace shown_text_detail {

// The length of the well-formed UTF-8 sequence at text[at], with its code point; 0 when the
// bytes there are none.
inline std::size_t utf8SequenceAt(const std::string& text, std::size_t at, unsigned& codePoint) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned least = 0;  // the smallest code point of that length: below it is overlong
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, least = 0x80, codePoint = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, least = 0x800, codePoint = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, least = 0x10000, codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() - at < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xc0) != 0x80) return 0;
        codePoint = codePoint << 6 | (next & 0x3fu);
    }
    const bool surrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;
    return codePoint < least || surrogate || codePoint > 0x10ffff ? 0 : length;
}

}  // namespace shown_text_detail

inline std::string shownText(const std::string& text, std::size_t limit) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        unsigned codePoint = 0;
        const std::size_t length = shown_text_detail::utf8SequenceAt(text, at, codePoint);
        const std::size_t bytes = length == 0 ? 1 : length;
        if (at + bytes > limit) break;  // cut before the sequence, not through it
        const bool control = codePoint < 0x20 || (codePoint >= 0x7f && codePoint <= 0x9f);
        for (std::size_t k = at; k < at + bytes; ++k) {
            if (length == 0 || control) {
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(text[k]));
                out += escaped;
            } else {
                out += text[k];
            }
        }
        at += bytes;
    }
    if (at < text.size()) out += "...";
    return out;
}
