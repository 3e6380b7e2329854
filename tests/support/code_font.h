// A raster font for tests that read the texts of a screen back from its pixels: every
// character from 32 to 255 has a glyph of its own that carries the character's code, so a test
// sees which text stands where and in which colour, not only that something was drawn there.
//
// A glyph is 6 pixels wide and 7 high. Column 0 is set in all 7 rows, so a text's top-left
// pixel is set; columns 1 to 4 are set in rows 0 and 6 and carry the code's bits 0 to 3 in row
// 2 and bits 4 to 7 in row 4 (bit b in column 1 + b % 4); rows 1, 3 and 5 of columns 1 to 4
// and all of column 5 stay empty. A text therefore reads back as long as it lies wholly on the
// surface and the pixels its glyphs leave empty are not of its own colour.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/kit/mgl.h"
#include "tests/support/font_file.h"

constexpr int CODE_GLYPH_WIDTH = 6;
constexpr int CODE_GLYPH_HEIGHT = 7;

// The font file (version 2.0), for a test to write into its folder and load.
inline std::string codeFontFile() {
    // One byte a row, the leftmost pixel in the top bit.
    auto nibble = [](int bits) {
        int row = 0x80;
        for (int b = 0; b < 4; ++b) {
            if (bits & (1 << b)) row |= 0x40 >> b;
        }
        return static_cast<char>(row);
    };
    return fixedPitchFontFile(32, 255, CODE_GLYPH_WIDTH, CODE_GLYPH_HEIGHT,
                              [&](int code, char* rows) {
                                  rows[0] = rows[6] = static_cast<char>(0xf8);
                                  rows[1] = rows[3] = rows[5] = static_cast<char>(0x80);
                                  rows[2] = nibble(code & 0x0f);
                                  rows[4] = nibble(code >> 4);
                              });
}

// One text as it stands on a surface: its colour, its top-left corner and its characters.
struct ScreenText {
    int colour;
    int x;
    int y;
    std::string text;

    bool operator==(const ScreenText& other) const {
        return std::tie(colour, x, y, text) ==
               std::tie(other.colour, other.x, other.y, other.text);
    }
};

inline std::ostream& operator<<(std::ostream& out, const ScreenText& t) {
    return out << "{" << t.colour << ", (" << t.x << ", " << t.y << "), \"" << t.text << "\"}";
}

// The code of the glyph whose top-left corner is at (x, y) in colour c, or −1 when none is.
inline int codeGlyphAt(const MGL_dc* dc, int x, int y, int c) {
    if (x < 0 || y < 0 || x + CODE_GLYPH_WIDTH > dc->width ||
        y + CODE_GLYPH_HEIGHT > dc->height) {
        return -1;
    }
    auto ink = [&](int dx, int dy) {
        return dc->surface[(y + dy) * dc->bytesPerLine + x + dx] == c;
    };
    int code = 0;
    for (int dy = 0; dy < CODE_GLYPH_HEIGHT; ++dy) {
        if (!ink(0, dy) || ink(5, dy)) return -1;
    }
    for (int dx = 1; dx <= 4; ++dx) {
        if (!ink(dx, 0) || !ink(dx, 6) || ink(dx, 1) || ink(dx, 3) || ink(dx, 5)) return -1;
        if (ink(dx, 2)) code |= 1 << (dx - 1);
        if (ink(dx, 4)) code |= 1 << (dx + 3);
    }
    return code >= 32 ? code : -1;
}

// Every text drawn in the code font on the surface, top to bottom and, on one row, left to
// right. Texts of one colour that touch end to end on a row read as one.
inline std::vector<ScreenText> readTexts(const MGL_dc* dc) {
    std::vector<ScreenText> texts;
    for (int y = 0; y + CODE_GLYPH_HEIGHT <= dc->height; ++y) {
        for (int x = 0; x + CODE_GLYPH_WIDTH <= dc->width; ++x) {
            const int c = dc->surface[y * dc->bytesPerLine + x];
            if (codeGlyphAt(dc, x, y, c) < 0 || codeGlyphAt(dc, x - CODE_GLYPH_WIDTH, y, c) >= 0) {
                continue;
            }
            ScreenText t{c, x, y, ""};
            for (int at = x;; at += CODE_GLYPH_WIDTH) {
                const int code = codeGlyphAt(dc, at, y, c);
                if (code < 0) break;
                t.text += static_cast<char>(code);
            }
            texts.push_back(t);
        }
    }
    return texts;
}
