// The game's world loaded as the scene set-up loads it: the nine models of the built game
// folder into the object store, in their order, with their cell sizes, and the door file; and
// the fixed placements the scenes must carry.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/angles.h"
#include "engine/collision_grid.h"
#include "engine/door.h"
#include "engine/object3d.h"
#include "engine/object_store.h"
#include "engine/texture_manager.h"
#include "tests/support/temp_dir.h"
#include "tests/world/game_folder.h"

struct Placement {
    const char* name;
    int scene;  // 0 the city, 1 house 1, 2 house 2
    Vec3 at;    // the foot point: on the floor
    int kind;   // 1 robot, 2 big health object, 3 small one, 4 to 8 the terminals
};

inline const std::vector<Placement>& placements() {
    static const std::vector<Placement> all = {
        {"K2R2D1", 0, {150, 0, -150}, 1},        {"K2R2D2", 0, {750, 0, -100}, 1},
        {"K2R2D3", 1, {1100, 500, -750}, 1},     {"K2R2D4", 1, {310, 500, -750}, 1},
        {"K2R2D5", 1, {810, 0, -760}, 1},        {"K2R2D6", 1, {1350, 0, -180}, 1},
        {"K2R2D7", 0, {1900, 0, -68}, 1},        {"K2R2D8", 0, {330, 0, -1900}, 1},
        {"K2R2D9", 0, {1650, 0, -1900}, 1},      {"K2R2D10", 2, {1300, 0, -770}, 1},
        {"K2R2D11", 2, {600, 0, -745}, 1},       {"K2R2D12", 2, {475, 0, -1290}, 1},
        {"QUESTION11", 0, {70, 100, -1430}, 4},  {"QUESTION12", 0, {1660, 300, -2170}, 5},
        {"QUESTION13", 0, {500, 100, -2240}, 8}, {"QUESTION14", 1, {1110, 500, -755}, 7},
        {"QUESTION15", 1, {740, 0, -645}, 6},    {"HEALTH_B1", 0, {245, 400, -200}, 2},
        {"HEALTH_B2", 2, {228, 0, -340}, 2},     {"HEALTH_S1", 0, {310, 300, -2260}, 3},
        {"HEALTH_S2", 2, {1140, 0, -1090}, 3},
    };
    return all;
}

// The sanitizer build runs the same checks on a thinner sample: it is many times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSampleThinning = 4;
#else
constexpr int kSampleThinning = 1;
#endif

// The start: the city model's start position, an eye point.
inline Vec3 startEye() { return {100, 30, -100}; }

class LoadedWorld {
public:
    LoadedWorld() {
        // Textures are found by bare name; the kit also looks under MGL_ROOT.
        setenv("MGL_ROOT", ORVAN_GAME_DIR, 1);
        fillAngleTables();
        const Mat3 identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
        const Vec3 origin, templates(0, 0, -200), start(100, 30, -100), gun(8, 30, 0);
        struct Row {
            const char* name;
            const char* file;
            int scene;
            int cell;
        };
        const Row rows[] = {{"LAB", "city.qvd", 0, 40},           {"LAB2", "house1.qvd", 1, 30},
                            {"LAB3", "house2.qvd", 2, 30},         {"K2R2D", "r2d2.qvd", -1, 20},
                            {"QUESTION1", "frage.qvd", -1, 20},    {"QUESTION2", "hacken.qvd", -1, 20},
                            {"HEALTH__BIG", "health30.qvd", -1, 50}, {"HEALTH__SMALL", "health15.qvd", -1, 50},
                            {"PLAYER", "player.qvd", -1, 20}};
        for (const Row& r : rows) {
            std::string path = gameFile(r.file).string();
            bool scene = r.scene >= 0;
            models.push_back(objectStore.addObject(r.name, path.c_str(), &identity, scene ? &origin : &templates,
                                                   &textures, r.scene, r.cell, scene ? &start : &origin,
                                                   std::string(r.name) == "K2R2D" ? &gun : &origin));
        }
        for (int s = 0; s < 3; ++s) scenes[s] = models[s];
        // The door file names the models by their store names; it is read by path here.
        doorList.loadDoors(gameFile("doors.qvd").c_str());
    }

    ScopedTempDir dumps;  // every load rewrites its dumps in the working folder
    TextureManager textures{TEXTURE_LIST_CAPACITY};
    std::vector<Object3D*> models;
    Object3D* scenes[3] = {};
};

// The world, loaded once per test program: the object store keeps the first model of a name.
inline LoadedWorld& loadedWorld() {
    static LoadedWorld world;
    return world;
}

// The height of the floor nearest to the point's height, or a huge value when the probe finds
// no floor there.
inline float floorBelow(const Object3D* model, Vec3 foot) {
    float h = 1e15f, w = 1e15f;
    if (model->collisionGrid == nullptr || !model->collisionGrid->probeHeights(foot, &h, &w)) return 1e15f;
    return h;
}
