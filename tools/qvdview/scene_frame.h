// One frame of the 3D world outside the game, for the model viewer and the renderer benchmark:
// the buffers cleared as the frame drawing clears them (the palette is the game's
// fillGamePalette).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/span_buffer.h"
#include "game/display_setup.h"
#include "game/globals.h"
#include "platform/kit/mgl.h"

// Black frame, depth 0.0 (infinitely far) and one free span per row.
inline void clearWorldFrame() {
    std::memset(frameBuffer, 0, 640 * 480);
    std::fill(zBuffer, zBuffer + 640 * 480, 0.0f);
    resetSpanBuffer();
}
