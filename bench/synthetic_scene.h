// The benchmark's scene until the game's world is built: a long hall with side rooms behind a
// dividing wall with doorways, and rows of pillars, as one model of quads. Walls and floor are
// textured, the ceiling and half of the pillars flat; the hall is longer than the far plane, and
// the viewpoints stand close to pillars, so every clipping plane, both rasterisers and every case
// of the span walk are reached.
#pragma once

#include <memory>
#include <vector>

#include "engine/mat3.h"
#include "engine/object3d.h"
#include "engine/vec3.h"
#include "platform/kit/mgl.h"

struct SyntheticScene {
    SyntheticScene();
    ~SyntheticScene();
    SyntheticScene(const SyntheticScene&) = delete;
    SyntheticScene& operator=(const SyntheticScene&) = delete;

    std::unique_ptr<Object3D> model;
    std::vector<std::vector<std::uint8_t>> texels;  // the textures' pixels
    std::vector<MGL_Bitmap> textures;
};

// A fixed point of view and the hash of the frame and depth buffer drawn from it.
struct Viewpoint {
    const char* name;
    Vec3 eye;
    int turn;
    int tilt;
    unsigned long long frameHash;
};

extern const Viewpoint syntheticViewpoints[];
extern const int syntheticViewpointCount;

// The view matrix of a viewpoint: the viewer's start orientation turned and tilted.
Mat3 viewOf(const Viewpoint& v);
