// Reading BMP files: row order, palette, lookup and every kind of file the kit refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit/mgl.h"
#include "tests/kit/little_endian.h"
#include "tests/support/temp_dir.h"

namespace {

// Builds small BMP files in memory, writes them to a temporary folder and checks what
// MGL_loadBitmapFile makes of them. A BmpLayout feeds bmpFile, which returns the bytes of a file;
// good files are loaded and compared through pixelsOf, while files that are cut short, patched by
// withField or given an unsupported layout must come back as null. The parameterised cases also
// check the recorded result code, which is cleared just before the load. The lookup test sets
// MGL_ROOT for the whole process and removes it again.
struct BmpLayout {
    int width = 3;
    int height = 2;  // negative: rows stored top-down
    unsigned bitsPerPixel = 8;
    std::uint32_t compression = 0;
    std::uint32_t paletteEntries = 4;
};

// Pixel (x, y) of the test pictures, y counted from the top.
std::uint8_t pixelAt(int x, int y) { return static_cast<std::uint8_t>(10 * y + x + 1); }

// A BMP file of layout's size and format holding pixelAt's values, rows padded to four bytes and
// ordered as the sign of the height says; palette entry i is (blue i, green 2i, red 3i).
std::string bmpFile(const BmpLayout& layout) {
    int rowCount = std::abs(layout.height);
    // Rounds the row's byte count up to a multiple of four: width 3 at 8 bits gives (3 + 3) & ~3 =
    // 4, and at 24 bits (9 + 3) & ~3 = 12.
    int stride = (layout.width * static_cast<int>(layout.bitsPerPixel) / 8 + 3) & ~3;
    // The pixels follow a 14-byte file header, a 40-byte info header and four bytes for each
    // palette entry, so the default layout puts them at 70 and the whole file has 70 + 2 * 4 = 78
    // bytes.
    std::uint32_t pixelOffset = 14 + 40 + 4 * layout.paletteEntries;
    std::string s = "BM";
    put32(s, pixelOffset + static_cast<std::uint32_t>(stride * rowCount));
    put32(s, 0);
    put32(s, pixelOffset);
    put32(s, 40);
    put32(s, static_cast<std::uint32_t>(layout.width));
    // A negative height is stored as its two's complement, the format's mark for top-down rows;
    // the size fields use rowCount and so stay positive.
    put32(s, static_cast<std::uint32_t>(layout.height));
    put16(s, 1);
    put16(s, layout.bitsPerPixel);
    put32(s, layout.compression);
    put32(s, static_cast<std::uint32_t>(stride * rowCount));
    put32(s, 2835);
    put32(s, 2835);
    put32(s, layout.paletteEntries);
    put32(s, 0);
    for (std::uint32_t i = 0; i < layout.paletteEntries; ++i) {
        s += {static_cast<char>(i), static_cast<char>(2 * i), static_cast<char>(3 * i), '\x7f'};
    }
    for (int fileRow = 0; fileRow < rowCount; ++fileRow) {
        // With height 2 the first stored row is picture row 1; with height -2 it is picture row 0.
        int y = layout.height < 0 ? fileRow : rowCount - 1 - fileRow;
        std::string row(static_cast<std::size_t>(stride), '\0');
        // At other depths the rows stay zero, because pixelAt supplies one byte for a pixel.
        for (int x = 0; x < layout.width && layout.bitsPerPixel == 8; ++x) {
            row[static_cast<std::size_t>(x)] = static_cast<char>(pixelAt(x, y));
        }
        s += row;
    }
    return s;
}

// Steps by bytesPerLine but copies only width bytes, so row padding never enters the comparison.
std::vector<std::uint8_t> pixelsOf(const MGL_Bitmap* b) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < b->height; ++y) {
        out.insert(out.end(), b->surface + y * b->bytesPerLine,
                   b->surface + y * b->bytesPerLine + b->width);
    }
    return out;
}

TEST(LoadBitmapFile, BottomUpAndTopDownRowsLoadToTheSamePixels) {
    ScopedTempDir dir;
    BmpLayout bottomUp, topDown;
    topDown.height = -2;
    dir.write("up.bmp", bmpFile(bottomUp));
    dir.write("down.bmp", bmpFile(topDown));
    MGL_Bitmap* up = MGL_loadBitmapFile("up.bmp", 0);
    MGL_Bitmap* down = MGL_loadBitmapFile("down.bmp", 0);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    const std::vector<std::uint8_t> expected{1, 2, 3, 11, 12, 13};
    EXPECT_EQ(pixelsOf(up), expected);
    EXPECT_EQ(pixelsOf(down), expected);
    for (const MGL_Bitmap* b : {up, down}) {
        EXPECT_EQ(b->width, 3);
        EXPECT_EQ(b->height, 2);
        EXPECT_EQ(b->bitsPerPixel, 8);
        EXPECT_EQ(b->pal, nullptr);  // the palette only when asked for
    }
    EXPECT_EQ(MGL_takeResult(), grOK);
    MGL_freeBitmap(up);
    MGL_freeBitmap(down);
}

TEST(LoadBitmapFile, KeepsTheFilesPaletteWhenAskedAndZeroFillsTheRest) {
    ScopedTempDir dir;
    dir.write("p.bmp", bmpFile(BmpLayout{}));
    MGL_Bitmap* b = MGL_loadBitmapFile("p.bmp", 1);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->pal, nullptr);
    EXPECT_EQ(b->pal[3].blue, 3);
    EXPECT_EQ(b->pal[3].green, 6);
    EXPECT_EQ(b->pal[3].red, 9);
    // Entry 4 is the first one the file lacks. Reading on past the palette would take it from the
    // bottom pixel row, 11, 12, 13, and give red 13.
    EXPECT_EQ(b->pal[4].red, 0);
    EXPECT_EQ(b->pal[255].blue, 0);
    MGL_freeBitmap(b);
}

TEST(LoadBitmapFile, LooksInBitmapsAndFontsFoldersThenUnderMglRoot) {
    ScopedTempDir dir;
    std::filesystem::create_directories(dir.path() / "BITMAPS");
    std::filesystem::create_directories(dir.path() / "FONTS");
    std::filesystem::create_directories(dir.path() / "root" / "BITMAPS");
    dir.write("BITMAPS/a.bmp", bmpFile(BmpLayout{}));
    dir.write("FONTS/b.bmp", bmpFile(BmpLayout{}));
    dir.write("root/c.bmp", bmpFile(BmpLayout{}));
    dir.write("root/BITMAPS/d.bmp", bmpFile(BmpLayout{}));
    ASSERT_EQ(setenv("MGL_ROOT", (dir.path() / "root").c_str(), 1), 0);
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "BITMAPS\\a.bmp"}) {
        MGL_Bitmap* b = MGL_loadBitmapFile(name, 0);
        EXPECT_NE(b, nullptr) << name;
        MGL_freeBitmap(b);
    }
    // c.bmp lies only under root, so without the variable the load has to fail. This also shows
    // that MGL_ROOT is looked up again and not remembered from the earlier loads.
    unsetenv("MGL_ROOT");
    EXPECT_EQ(MGL_loadBitmapFile("c.bmp", 0), nullptr);
}

struct BadFileCase {
    const char* name;
    std::string bytes;  // empty: no file at all
    int result;
};
// GoogleTest finds this overload by argument type and prints the name instead of a dump of the
// struct's bytes.
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class UnreadableBitmap : public testing::TestWithParam<BadFileCase> {};

TEST_P(UnreadableBitmap, GivesNullAndARecordedResult) {
    ScopedTempDir dir;
    if (!GetParam().bytes.empty()) dir.write("bad.bmp", GetParam().bytes);
    // Taking the result resets it to grOK, so a code left by an earlier test cannot pass for the
    // one this load records.
    MGL_takeResult();
    EXPECT_EQ(MGL_loadBitmapFile("bad.bmp", 1), nullptr);
    EXPECT_EQ(MGL_takeResult(), GetParam().result);
}

// Overwrites four bytes, little-endian, in its own copy of the file; the length stays the same as
// long as offset + 4 lies within it.
std::string withField(std::string file, std::size_t offset, std::uint32_t value) {
    std::string field;
    put32(field, value);
    return file.replace(offset, 4, field);
}

// Offset 10 holds the position of the pixels and offset 22 the height. The huge height times a
// stride of 4 is 0x1FFFFFFFC, which no longer fits in 32 bits, so a size check done in 32 bits
// could be fooled. The byte missing from LastPixelRowCutShort is row padding, not a pixel, and the
// file is still refused. The names become part of the test names, so they must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableBitmap,
    testing::Values(
        BadFileCase{"Missing", "", grBitmapNotFound},
        BadFileCase{"LastPixelRowCutShort", bmpFile(BmpLayout{}).substr(0, bmpFile(BmpLayout{}).size() - 1),
                    grBadFile},
        BadFileCase{"OnlyTheFileHeader", bmpFile(BmpLayout{}).substr(0, 14), grBadFile},
        BadFileCase{"TwentyFourBitsAPixel", bmpFile(BmpLayout{3, 2, 24, 0, 0}), grBadFile},
        BadFileCase{"RunLengthCompressed", bmpFile(BmpLayout{3, 2, 8, 1, 4}), grBadFile},
        BadFileCase{"NotABitmap", "GIF89a and some more bytes of a file of another kind......",
                    grBadFile},
        BadFileCase{"ZeroWidth", bmpFile(BmpLayout{0, 2, 8, 0, 4}), grBadFile},
        BadFileCase{"PixelsBeyondTheEnd", withField(bmpFile(BmpLayout{}), 10, 0xFFFFFFF0u), grBadFile},
        BadFileCase{"HugeHeight", withField(bmpFile(BmpLayout{}), 22, 0x7FFFFFFFu), grBadFile}),
    [](const testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

TEST(LoadBitmapFile, EveryShorterPrefixOfAGoodFileGivesNull) {
    ScopedTempDir dir;
    const std::string good = bmpFile(BmpLayout{});
    for (std::size_t length = 1; length < good.size(); ++length) {
        dir.write("cut.bmp", good.substr(0, length));
        MGL_Bitmap* b = MGL_loadBitmapFile("cut.bmp", 1);
        EXPECT_EQ(b, nullptr) << "length " << length;
        MGL_freeBitmap(b);
    }
}

}  // namespace
