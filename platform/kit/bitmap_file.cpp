// Windows BMP files of 8 bits a pixel, uncompressed, read into top-down 8-bit bitmaps.
#include <cstring>
#include <new>

#include "platform/kit/kit_decoders.h"
#include "platform/kit/kit_files.h"
#include "platform/kit/mgl.h"

namespace {

constexpr std::size_t fileHeaderSize = 14;
constexpr std::size_t infoHeaderSize = 40;  // the smallest header with the fields read here
// Keeps the pixel count at or below 16384 * 16384 = 268435456, so the sizes worked out from it
// stay small.
constexpr std::int64_t largestSide = 16384;

}  // namespace

// failure starts as grBadFile, so each early return reports a bad file; only a failed allocation
// changes it. It keeps that value on success too, so the returned pointer tells the outcome. The
// caller releases the bitmap with MGL_freeBitmap.
MGL_Bitmap* kit::decodeBmp(const std::vector<std::uint8_t>& file, bool loadPalette, int& failure) {
    failure = grBadFile;
    using kit::read16;
    using kit::read32;
    const std::uint8_t* p = file.data();
    const std::size_t size = file.size();
    if (size < fileHeaderSize + infoHeaderSize || p[0] != 'B' || p[1] != 'M') return nullptr;
    std::uint32_t pixelOffset = read32(p + 10);
    std::uint32_t headerSize = read32(p + 14);
    // Also keeps the palette's offset within the file, so the subtraction in the palette check
    // cannot wrap.
    if (headerSize < infoHeaderSize || headerSize > size - fileHeaderSize) return nullptr;
    auto width = static_cast<std::int32_t>(read32(p + 18));
    auto height = static_cast<std::int32_t>(read32(p + 22));
    unsigned planes = read16(p + 26);
    unsigned bitsPerPixel = read16(p + 28);
    std::uint32_t compression = read32(p + 30);
    std::uint32_t coloursUsed = read32(p + 46);
    if (planes != 1 || bitsPerPixel != 8 || compression != 0) return nullptr;
    // A negative height means the rows are stored top-down.
    bool topDown = height < 0;
    // Widened before the sign is changed, because the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    std::int64_t rows = topDown ? -std::int64_t{height} : height;
    if (width <= 0 || rows <= 0 || width > largestSide || rows > largestSide) return nullptr;
    // Zero stands for a full palette, and the cap keeps the copy below within its 256 entries.
    if (coloursUsed == 0 || coloursUsed > 256) coloursUsed = 256;

    // Rows in the file are padded to four bytes.
    std::size_t fileStride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    // A width of 5 gives a stride of 8, so 3 rows need 24 bytes.
    std::size_t pixelBytes = fileStride * static_cast<std::size_t>(rows);
    if (pixelOffset > size || size - pixelOffset < pixelBytes) return nullptr;
    std::size_t paletteOffset = fileHeaderSize + headerSize;
    if (loadPalette && size - paletteOffset < coloursUsed * 4) return nullptr;

    auto* bitmap = new (std::nothrow) MGL_Bitmap{};
    if (!bitmap) {
        failure = grNoMem;
        return nullptr;
    }
    bitmap->width = width;
    bitmap->height = static_cast<int>(rows);
    bitmap->bitsPerPixel = 8;
    bitmap->bytesPerLine = width;
    bitmap->surface = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(width) * rows];
    bitmap->pal = nullptr;
    if (loadPalette) bitmap->pal = new (std::nothrow) MGL_PaletteEntry[256]{};
    // Either allocation may have failed. Both pointers are set by now, and delete[] ignores a null
    // one, so MGL_freeBitmap can release a half-built bitmap.
    if (!bitmap->surface || (loadPalette && !bitmap->pal)) {
        MGL_freeBitmap(bitmap);
        failure = grNoMem;
        return nullptr;
    }
    for (std::int64_t row = 0; row < rows; ++row) {
        // In a bottom-up file of 3 rows, row 0 comes from file row 2.
        std::int64_t fileRow = topDown ? row : rows - 1 - row;
        std::memcpy(bitmap->surface + row * width, p + pixelOffset + fileRow * fileStride,
                    static_cast<std::size_t>(width));
    }
    if (loadPalette) {
        for (std::uint32_t i = 0; i < coloursUsed; ++i) {
            const std::uint8_t* entry = p + paletteOffset + 4 * i;
            // Entries are four bytes apart and the fourth is not used. Those from coloursUsed on
            // stay zero.
            bitmap->pal[i] = MGL_PaletteEntry{entry[0], entry[1], entry[2], 0};
        }
    }
    return bitmap;
}

MGL_Bitmap* MGL_loadBitmapFile(const char* name, int loadPalette) {
    auto file = kit::readKitFile(name);
    if (!file) {
        MGL_setResult(grBitmapNotFound);
        return nullptr;
    }
    int failure;
    MGL_Bitmap* bitmap = kit::decodeBmp(*file, loadPalette != 0, failure);
    if (!bitmap) MGL_setResult(failure);
    return bitmap;
}

void MGL_freeBitmap(MGL_Bitmap* bitmap) {
    if (!bitmap) return;
    delete[] bitmap->surface;
    delete[] bitmap->pal;
    delete bitmap;
}
