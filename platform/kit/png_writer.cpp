/*
 * Builds a complete indexed PNG in memory and passes it to writeWholeFile in one call, so nothing
 * reaches path until compression has succeeded. Pixel rows are gathered without their stride
 * padding, deflated by zlib and wrapped as chunks behind the signature. Failures return false with
 * errno set, either here or by writeWholeFile.
 */
#include "platform/kit/png_writer.h"

#include <zlib.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/kit/whole_file.h"

namespace {

// Most significant byte first, as PNG stores integers: 640 (0x280) becomes 00 00 02 80.
void put32(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value >> 24));
    out.push_back(static_cast<char>(value >> 16));
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value));
}

// One chunk: length, type, data and the CRC over type and data.
void putChunk(std::string& out, const char* type, const std::string& data) {
    // The length counts the data alone, although the CRC below also covers the type: 13 for IHDR,
    // 0 for IEND.
    put32(out, static_cast<std::uint32_t>(data.size()));
    std::string typed = std::string(type, 4) + data;
    out += typed;
    put32(out, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                         static_cast<uInt>(typed.size()))));
}

}  // namespace

bool writeIndexedPng(const char* path, const std::uint8_t* pixels, int width, int height,
                     int stride, const MGL_PaletteEntry* palette256) {
    if (!path || !pixels || !palette256 || width <= 0 || height <= 0 || stride < width) {
        errno = EINVAL;
        return false;
    }
    std::string header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header += std::string{8, 3, 0, 0, 0};  // 8 bits, indexed colour, deflate, no filter, no interlace

    std::string palette;
    for (int i = 0; i < 256; ++i) {
        palette.push_back(static_cast<char>(palette256[i].red));
        palette.push_back(static_cast<char>(palette256[i].green));
        palette.push_back(static_cast<char>(palette256[i].blue));
    }

    // Each row is preceded by its filter type, 0 (none).
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(width + 1) * height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * stride;
        raw.push_back(0);
        raw.insert(raw.end(), row, row + width);
    }
    // packedSize goes into compress2 as the buffer's capacity and comes back as the bytes used,
    // hence the resize afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw.data(),
                  static_cast<uLong>(raw.size()), 6) != Z_OK) {
        errno = ENOMEM;  // all that can go wrong with a buffer of compressBound's size
        return false;
    }
    packed.resize(packedSize);

    std::string png = "\x89PNG\r\n\x1a\n";
    // PNG fixes this order: IHDR first, the palette before the pixels that index it, IEND last.
    putChunk(png, "IHDR", header);
    putChunk(png, "PLTE", palette);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", "");

    return writeWholeFile(path, png);
}
