// Writes small X11 PCF fonts for the font builder's tests: the metrics, bitmaps, encodings and
// accelerators tables the builder reads, in any of the format's byte orders, bit orders, row
// paddings and scan units, with glyphs that may share one bitmap; and gzip as the fonts come.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct PcfTestGlyph {
    int left = 0, right = 0, advance = 0, ascent = 0, descent = 0;
    // Its rows from the top, '#' for ink; what they leave out of (right - left) columns by
    // (ascent + descent) rows has none.
    std::vector<std::string> rows;
    int sharesBitmapOf = -1;  // the glyph whose bitmap this one points at, -1 for its own
};

struct PcfTestFont {
    std::vector<PcfTestGlyph> glyphs;
    std::vector<std::pair<unsigned, unsigned>> codes;  // character code (row · 256 + column), glyph
    std::int32_t ascent = 0, descent = 0;             // the accelerators' font ascent and descent
    bool bigEndian = false;          // the tables' byte order
    bool mostSignificantFirst = false;  // the bit order of the bitmaps
    int padBytes = 1;                // 1, 2, 4 or 8
    int unitBytes = 1;               // 1, 2 or 4
    bool compressedMetrics = false;
};

namespace pcf_writer_detail {

inline void put(std::string& s, std::uint32_t v, int bytes, bool bigEndian) {
    for (int i = 0; i < bytes; ++i) {
        const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
        s.push_back(static_cast<char>((v >> shift) & 0xff));
    }
}

inline int log2Of(int v) {
    int log = 0;
    while ((1 << log) < v) ++log;
    return log;
}

}  // namespace pcf_writer_detail

inline std::string pcfBytes(const PcfTestFont& f) {
    using pcf_writer_detail::put;
    const bool be = f.bigEndian;
    const std::uint32_t byteOrder = be ? 1u << 2 : 0;
    const std::uint32_t bitOrder = f.mostSignificantFirst ? 1u << 3 : 0;
    const std::uint32_t layout = static_cast<std::uint32_t>(pcf_writer_detail::log2Of(f.padBytes)) |
                                 static_cast<std::uint32_t>(pcf_writer_detail::log2Of(f.unitBytes)) << 4;

    std::string metrics;
    const std::uint32_t metricsFormat = byteOrder | bitOrder | (f.compressedMetrics ? 0x100u : 0);
    put(metrics, metricsFormat, 4, false);
    if (f.compressedMetrics) {
        put(metrics, static_cast<std::uint32_t>(f.glyphs.size()), 2, be);
        for (const PcfTestGlyph& g : f.glyphs)
            for (int v : {g.left, g.right, g.advance, g.ascent, g.descent})
                metrics.push_back(static_cast<char>(v + 0x80));
    } else {
        put(metrics, static_cast<std::uint32_t>(f.glyphs.size()), 4, be);
        for (const PcfTestGlyph& g : f.glyphs) {
            for (int v : {g.left, g.right, g.advance, g.ascent, g.descent})
                put(metrics, static_cast<std::uint32_t>(v) & 0xffff, 2, be);
            put(metrics, 0, 2, be);  // attributes
        }
    }

    // Each glyph's rows, padded; a unit's bytes swapped where the byte order is not the bit order.
    std::string bits;
    std::vector<std::uint32_t> offsets;
    for (const PcfTestGlyph& g : f.glyphs) {
        if (g.sharesBitmapOf >= 0) {
            offsets.push_back(offsets.at(static_cast<std::size_t>(g.sharesBitmapOf)));
            continue;
        }
        offsets.push_back(static_cast<std::uint32_t>(bits.size()));
        const int width = g.right - g.left, height = g.ascent + g.descent;
        const std::size_t rowBytes =
            (static_cast<std::size_t>(width + 7) / 8 + f.padBytes - 1) / f.padBytes * f.padBytes;
        for (int y = 0; y < height; ++y) {
            std::string row(rowBytes, '\0');
            for (int x = 0; x < width; ++x) {
                const auto row_ = static_cast<std::size_t>(y), column = static_cast<std::size_t>(x);
                if (row_ >= g.rows.size() || column >= g.rows[row_].size() || g.rows[row_][column] != '#') continue;
                std::size_t at = static_cast<std::size_t>(x) / 8;
                if (f.unitBytes > 1 && be != f.mostSignificantFirst)
                    at = at / f.unitBytes * f.unitBytes + (f.unitBytes - 1 - at % f.unitBytes);
                const int bit = f.mostSignificantFirst ? 7 - x % 8 : x % 8;
                row.at(at) = static_cast<char>(row.at(at) | (1 << bit));
            }
            bits += row;
        }
    }
    std::string bitmaps;
    put(bitmaps, byteOrder | bitOrder | layout, 4, false);
    put(bitmaps, static_cast<std::uint32_t>(f.glyphs.size()), 4, be);
    for (std::uint32_t o : offsets) put(bitmaps, o, 4, be);
    for (int k = 0; k < 4; ++k) put(bitmaps, static_cast<std::uint32_t>(bits.size()), 4, be);
    bitmaps += bits;

    unsigned firstColumn = 255, lastColumn = 0, firstRow = 255, lastRow = 0;
    for (const auto& [code, glyph] : f.codes) {
        firstColumn = std::min(firstColumn, code & 0xff);
        lastColumn = std::max(lastColumn, code & 0xff);
        firstRow = std::min(firstRow, code >> 8);
        lastRow = std::max(lastRow, code >> 8);
    }
    std::string encodings;
    put(encodings, byteOrder | bitOrder, 4, false);
    for (unsigned v : {firstColumn, lastColumn, firstRow, lastRow, 0u}) put(encodings, v, 2, be);
    for (unsigned row = firstRow; row <= lastRow; ++row) {
        for (unsigned column = firstColumn; column <= lastColumn; ++column) {
            std::uint32_t index = 0xffff;
            for (const auto& [code, glyph] : f.codes)
                if (code == row * 256 + column) index = glyph;
            put(encodings, index, 2, be);
        }
    }

    std::string accelerators;
    put(accelerators, byteOrder | bitOrder, 4, false);
    put(accelerators, 0, 4, be);  // flags
    put(accelerators, 0, 4, be);
    put(accelerators, static_cast<std::uint32_t>(f.ascent), 4, be);
    put(accelerators, static_cast<std::uint32_t>(f.descent), 4, be);

    // The table of contents: type, format, size and offset of each table, in little-endian.
    const struct {
        std::uint32_t type, format;
        const std::string* bytes;
    } tables[] = {{1u << 1, byteOrder | bitOrder, &accelerators},
                  {1u << 2, metricsFormat, &metrics},
                  {1u << 3, byteOrder | bitOrder | layout, &bitmaps},
                  {1u << 5, byteOrder | bitOrder, &encodings}};
    std::string out = std::string("\1fcp", 4);
    put(out, 4, 4, false);
    std::size_t offset = out.size() + 16 * 4;
    for (const auto& table : tables) {
        put(out, table.type, 4, false);
        put(out, table.format, 4, false);
        put(out, static_cast<std::uint32_t>(table.bytes->size()), 4, false);
        put(out, static_cast<std::uint32_t>(offset), 4, false);
        offset += table.bytes->size();
    }
    for (const auto& table : tables) out += *table.bytes;
    return out;
}

// The bytes as a gzip file.
inline std::string gzipped(const std::string& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}
