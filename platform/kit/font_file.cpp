// Windows raster font files (.fnt, versions 2.0 and 3.0) and text drawn from them.
//
// A file holds a header, a table with the width and file offset of each character from the
// first to the last, and the glyph bitmaps. A glyph is stored in strips eight pixels wide, left
// to right; a strip is one byte a row, top to bottom, its leftmost pixel in the top bit.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/kit/kit_decoders.h"
#include "platform/kit/kit_files.h"
#include "platform/kit/mgl.h"

struct MGL_font {
    int height;
    int firstChar;
    int lastChar;
    int defaultChar;  // the glyph shown for a character outside firstChar to lastChar
    std::vector<int> widths;
    std::vector<std::size_t> offsets;  // of each glyph in bits
    std::vector<std::uint8_t> bits;    // the whole file
};

namespace {

constexpr std::size_t header2Size = 118;
constexpr std::size_t header3Size = 148;
constexpr int largestGlyphSide = 1024;

}  // namespace

MGL_font* kit::decodeFnt(std::vector<std::uint8_t>&& file) {
    using kit::read16;
    using kit::read32;
    const std::uint8_t* p = file.data();
    const std::size_t size = file.size();
    if (size < header2Size) return nullptr;
    unsigned version = read16(p);
    if (version != 0x200 && version != 0x300) return nullptr;
    std::size_t headerSize = version == 0x300 ? header3Size : header2Size;
    std::size_t entrySize = version == 0x300 ? 6 : 4;
    if (size < headerSize || size < read32(p + 2)) return nullptr;  // shorter than it says
    unsigned type = read16(p + 66);
    if (type & 1) return nullptr;  // a vector font
    int height = static_cast<int>(read16(p + 88));
    int first = p[95], last = p[96];
    if (height <= 0 || height > largestGlyphSide || first > last) return nullptr;
    int count = last - first + 1;
    if ((size - headerSize) / entrySize < static_cast<std::size_t>(count)) return nullptr;

    auto* font = new (std::nothrow) MGL_font{};
    if (!font) return nullptr;
    font->height = height;
    font->firstChar = first;
    font->lastChar = last;
    font->defaultChar = first + p[97];
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* entry = p + headerSize + static_cast<std::size_t>(i) * entrySize;
        int width = static_cast<int>(read16(entry));
        std::size_t offset = version == 0x300 ? read32(entry + 2) : read16(entry + 2);
        std::size_t bytes = static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>(height);
        if (width > largestGlyphSide || offset > size || size - offset < bytes) {
            delete font;
            return nullptr;
        }
        font->widths.push_back(width);
        font->offsets.push_back(offset);
    }
    font->bits = std::move(file);
    return font;
}

namespace {

// The index of the glyph drawn for a character, or −1 when the font has none for it.
int glyphIndex(const MGL_font* font, unsigned char c) {
    int code = c;
    if (code < font->firstChar || code > font->lastChar) code = font->defaultChar;
    if (code < font->firstChar || code > font->lastChar) return -1;
    return code - font->firstChar;
}

}  // namespace

MGL_font* MGL_loadFontFile(const char* name) {
    auto file = kit::readKitFile(name);
    if (!file) {
        MGL_setResult(grFontNotFound);
        return nullptr;
    }
    MGL_font* font = kit::decodeFnt(std::move(*file));
    if (!font) MGL_setResult(grBadFile);
    return font;
}

void MGL_unloadFont(MGL_font* font) {
    MGL_dc* dc = MGL_getCurrentDC();
    if (dc && dc->font == font) dc->font = nullptr;
    delete font;
}

int MGL_selectFont(MGL_font* font) {
    MGL_dc* dc = MGL_getCurrentDC();
    if (!font || !dc) {
        MGL_setResult(font ? grNoInit : grFontNotFound);
        return 0;
    }
    dc->font = font;
    return 1;
}

void MGL_drawTextAt(int x, int y, const char* text) {
    MGL_dc* dc = MGL_getCurrentDC();
    if (!dc || !dc->font || !text) return;
    const MGL_font* font = dc->font;
    const auto ink = static_cast<std::uint8_t>(dc->color);
    // Rows of the glyphs that lie on the surface.
    std::int64_t rowFirst = std::max<std::int64_t>(0, -std::int64_t{y});
    std::int64_t rowEnd = std::min<std::int64_t>(font->height, std::int64_t{dc->height} - y);
    std::int64_t penX = x;
    for (const char* c = text; *c; ++c) {
        int glyph = glyphIndex(font, static_cast<unsigned char>(*c));
        if (glyph < 0) continue;
        int width = font->widths[static_cast<std::size_t>(glyph)];
        const std::uint8_t* bits = font->bits.data() + font->offsets[static_cast<std::size_t>(glyph)];
        for (int gx = 0; gx < width; ++gx) {
            std::int64_t px = penX + gx;
            if (px < 0 || px >= dc->width) continue;
            const std::uint8_t* strip = bits + static_cast<std::size_t>(gx / 8) * font->height;
            const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (gx % 8));
            for (std::int64_t gy = rowFirst; gy < rowEnd; ++gy) {
                if (strip[gy] & mask) dc->surface[(y + gy) * dc->bytesPerLine + px] = ink;
            }
        }
        penX += width;
    }
}

int MGL_textWidth(const char* text) {
    MGL_dc* dc = MGL_getCurrentDC();
    if (!dc || !dc->font || !text) return 0;
    int width = 0;
    for (const char* c = text; *c; ++c) {
        int glyph = glyphIndex(dc->font, static_cast<unsigned char>(*c));
        if (glyph >= 0) width += dc->font->widths[static_cast<std::size_t>(glyph)];
    }
    return width;
}

int MGL_textHeight() {
    MGL_dc* dc = MGL_getCurrentDC();
    return dc && dc->font ? dc->font->height : 0;
}
