// The PNG writer, checked by taking its file apart again: chunks, CRCs and inflated rows.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/kit/png_writer.h"
#include "tests/support/temp_dir.h"

namespace {

std::uint32_t be32(const std::string& s, std::size_t at) {
    return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint32_t(std::uint8_t(s[at + 3]));
}

struct Chunk {
    std::string type, data;
};

// The file's chunks in order; fails the test on a bad signature or CRC.
std::vector<Chunk> chunksOf(const std::string& png) {
    std::vector<Chunk> chunks;
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        std::uint32_t length = be32(png, at);
        Chunk c{png.substr(at + 4, 4), png.substr(at + 8, length)};
        std::string typed = c.type + c.data;
        EXPECT_EQ(be32(png, at + 8 + length),
                  crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())))
            << c.type;
        chunks.push_back(c);
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size());
    return chunks;
}

std::string inflateAll(const std::string& packed, std::size_t expectedSize) {
    std::string out(expectedSize + 16, '\0');
    uLongf size = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                         reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size())),
              Z_OK);
    out.resize(size);
    return out;
}

TEST(WriteIndexedPng, WritesHeaderPaletteAndUnfilteredRowsOfIndices) {
    ScopedTempDir dir;
    // Three pixels a row, rows four bytes apart: the fourth byte must not reach the file.
    const std::uint8_t pixels[] = {0, 1, 2, 99, 255, 128, 7, 99};
    MGL_PaletteEntry palette[256] = {};
    for (int i = 0; i < 256; ++i) {
        palette[i] = MGL_PaletteEntry{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2), 0xEE};
    }
    ASSERT_TRUE(writeIndexedPng("f.png", pixels, 3, 2, 4, palette));

    std::vector<Chunk> chunks = chunksOf(dir.read("f.png"));
    ASSERT_EQ(chunks.size(), 4u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(be32(chunks[0].data, 0), 3u);
    EXPECT_EQ(be32(chunks[0].data, 4), 2u);
    EXPECT_EQ(chunks[0].data.substr(8), std::string("\x08\x03\x00\x00\x00", 5));
    EXPECT_EQ(chunks[1].type, "PLTE");
    ASSERT_EQ(chunks[1].data.size(), 768u);
    const std::string entry10{char(5), char(245), char(10)};  // red, green, blue
    EXPECT_EQ(chunks[1].data.substr(3 * 10, 3), entry10);
    EXPECT_EQ(chunks[2].type, "IDAT");
    EXPECT_EQ(inflateAll(chunks[2].data, 8), std::string("\0\0\1\2\0\xff\x80\7", 8));
    EXPECT_EQ(chunks[3].type, "IEND");
    EXPECT_TRUE(chunks[3].data.empty());
}

TEST(WriteIndexedPng, RefusesAnUnwritablePathAndAnEmptyPicture) {
    ScopedTempDir dir;
    const std::uint8_t pixel = 0;
    MGL_PaletteEntry palette[256] = {};
    EXPECT_FALSE(writeIndexedPng("no/such/folder/f.png", &pixel, 1, 1, 1, palette));
    EXPECT_FALSE(writeIndexedPng("f.png", &pixel, 0, 1, 1, palette));
    EXPECT_FALSE(writeIndexedPng("f.png", &pixel, 2, 1, 1, palette));  // stride shorter than a row
}

}  // namespace
