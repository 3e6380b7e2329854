// One frame of the 3D world outside the game, for the model viewer and the renderer benchmark:
// the buffers cleared as the frame drawing clears them, and models drawn at a placement.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/mat3.h"
#include "engine/object3d.h"
#include "engine/span_buffer.h"
#include "engine/vec3.h"
#include "engine/drawing_state.h"
#include "game/globals.h"
#include "platform/kit/mgl.h"

// Black frame, depth 0.0 (infinitely far) and one free span per row.
inline void clearWorldFrame() {
    std::memset(frameBuffer, 0, 640 * 480);
    std::fill(zBuffer, zBuffer + 640 * 480, 0.0f);
    resetSpanBuffer();
}

// Draws the model at the placement (orientation, position) from the eye through the view
// matrix, as the object store draws a model.
inline void drawModelAt(Object3D& model, const Mat3& view, const Vec3& eye, const Mat3& orientation,
                        const Vec3& position) {
    if (model.loadFailed != 0) return;
    for (int i = 0; i < model.numberOfPoints; ++i) {
        model.pointTransformed[i] = 0;
        model.pointProjected[i] = 0;
    }
    // The eye in model space, the model's origin in camera space, and model space to camera.
    const Vec3 toEye(eye.x - position.x, eye.y - position.y, eye.z - position.z);
    viewerInObject = orientation * toEye;
    Vec3 origin(position.x - eye.x, position.y - eye.y, position.z - eye.z);
    origin *= view;
    objectInViewer = origin;
    orientation.product(view, objectToViewer);
    model.drawBspTree(0);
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
