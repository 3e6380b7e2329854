// One frame of the 3D world outside the game, for the model viewer and the renderer benchmark:
// the buffers cleared as the frame drawing clears them, and the game's palette.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/span_buffer.h"
#include "game/globals.h"
#include "platform/kit/mgl.h"

// Black frame, depth 0.0 (infinitely far) and one free span per row.
inline void clearWorldFrame() {
    std::memset(frameBuffer, 0, 640 * 480);
    std::fill(zBuffer, zBuffer + 640 * 480, 0.0f);
    resetSpanBuffer();
}

// The game's palette: a 6 × 6 × 6 colour cube in entries 0 to 215, black above.
inline void gamePalette(MGL_PaletteEntry (&palette)[256]) {
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k < 6; ++k)
                palette[36 * i + 6 * j + k] = MGL_PaletteEntry{static_cast<std::uint8_t>(i * 51),
                                                               static_cast<std::uint8_t>(j * 51),
                                                               static_cast<std::uint8_t>(k * 51), 0};
    for (int index = 216; index < 256; ++index) palette[index] = MGL_PaletteEntry{0, 0, 0, 0};
}
