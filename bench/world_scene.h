// The game's own scenes for the benchmark: the city and both houses, read from a folder of game
// files (the build's game folder by default) as the game reads them, and fixed points of view in
// each. Their frame hashes belong to one version of the world: a fingerprint of the model files
// and the textures tells whether the world is still the one they were recorded with.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bench/synthetic_scene.h"
#include "engine/object3d.h"
#include "engine/texture_manager.h"

struct WorldScene {
    // Reads city.qvd, house1.qvd and house2.qvd from the folder. The model reader rewrites its
    // dumps in the working folder, so the caller runs it in a scratch folder; textures are found
    // through MGL_ROOT, which this sets to the folder.
    explicit WorldScene(const std::string& folder);

    bool loaded = false;             // all three models read
    unsigned long long fingerprint;  // of the model files' bytes and the textures' pixels
    TextureManager textures{TEXTURE_LIST_CAPACITY};
    std::vector<std::unique_ptr<Object3D>> models;  // by scene id: city, house 1, house 2
};

// A viewpoint of the world: its scene, and where and how it looks.
struct WorldViewpoint {
    Viewpoint view;
    int scene;
};

extern const WorldViewpoint worldViewpoints[];
extern const int worldViewpointCount;
// The world fingerprint that the hashes of worldViewpoints were recorded with.
extern const unsigned long long recordedWorldFingerprint;
