// Animation frames for the screen tests: tiny 8-bit BMPs whose pixels tell the frames apart.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kit/mgl.h"
#include "tests/kit/little_endian.h"
#include "tests/support/temp_dir.h"

// The colour that the text screens' logo leaves out.
constexpr int FRAME_TRANSPARENT = 215;
constexpr int FRAME_SIZE = 4;

// A FRAME_SIZE × FRAME_SIZE frame of colour value whose top-left pixel is transparent.
inline std::string frameBitmap(int value) {
    constexpr std::uint32_t pixelOffset = 14 + 40;
    constexpr std::uint32_t pixelBytes = FRAME_SIZE * FRAME_SIZE;  // rows of 4 need no padding
    std::string s = "BM";
    put32(s, pixelOffset + pixelBytes);
    put32(s, 0);
    put32(s, pixelOffset);
    put32(s, 40);
    put32(s, FRAME_SIZE);
    put32(s, static_cast<std::uint32_t>(-FRAME_SIZE));  // top-down
    put16(s, 1);
    put16(s, 8);
    put32(s, 0);
    put32(s, pixelBytes);
    put32(s, 2835);
    put32(s, 2835);
    put32(s, 0);
    put32(s, 0);
    for (std::uint32_t i = 0; i < pixelBytes; ++i) {
        put8(s, i == 0 ? FRAME_TRANSPARENT : static_cast<unsigned>(value));
    }
    return s;
}

// Writes base1.bmp to baseN.bmp into the folder, frame k of colour k, leaving out frame
// missing (0: none).
inline void writeFrames(const ScopedTempDir& dir, const std::string& base, int count,
                        int missing = 0) {
    for (int k = 1; k <= count; ++k) {
        if (k != missing) dir.write(base + std::to_string(k) + ".bmp", frameBitmap(k));
    }
}

// The colour a frame shows (that of its pixels other than the transparent corner).
inline int frameColour(const MGL_Bitmap* bitmap) { return bitmap->surface[1]; }
