// A texture bitmap file for tests and the model fuzzer, written where a model expects it.
#pragma once

#include <string>

// An 8-bit 256 × 256 BMP whose pixel at column x of row y is (x + y) & 255.
inline std::string textureBitmap() {
    std::string b;
    auto u16 = [&](unsigned v) { b += char(v & 255), b += char((v >> 8) & 255); };
    auto u32 = [&](unsigned v) { u16(v & 0xffff), u16(v >> 16); };
    const unsigned offset = 14 + 40 + 256 * 4;
    b += "BM";
    u32(offset + 256 * 256), u32(0), u32(offset);
    u32(40), u32(256), u32(256), u16(1), u16(8), u32(0), u32(256 * 256), u32(2835), u32(2835),
        u32(256), u32(0);
    for (unsigned i = 0; i < 256; ++i) u32(i * 0x010101);
    for (int row = 255; row >= 0; --row) {  // bottom-up
        for (int x = 0; x < 256; ++x) b += char((x + row) & 255);
    }
    return b;
}
