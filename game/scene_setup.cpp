// The scene set-up: everything the game world needs, built once before the main loop.
#include "game/scene_setup.h"

#include <cstring>

#include "engine/angles.h"
#include "engine/door.h"
#include "engine/object3d.h"
#include "engine/object_store.h"
#include "engine/texture_manager.h"
#include "engine/viewer.h"
#include "game/colours.h"
#include "game/global_objects.h"
#include "game/globals.h"
#include "platform/framework/active_window.h"
#include "platform/framework/interval_timer.h"
#include "platform/kit/mgl.h"
#include "platform/random/game_random.h"

namespace {

// A model of the game: scene models have their scene id, the others (−1) are drawn only
// through their placed copies.
struct ModelRow {
    const char* name;
    const char* file;
    int sceneId;
    Vec3 position;
    int cellSize;
    Vec3 startPosition;
    Vec3 shotOrigin;
};

constexpr Vec3 CITY_START(100.0f, 30.0f, -100.0f);
constexpr Vec3 TEMPLATE_PLACE(0.0f, 0.0f, -200.0f);
constexpr Vec3 ORIGIN(0.0f, 0.0f, 0.0f);
constexpr Vec3 ROBOT_GUN(8.0f, 30.0f, 0.0f);

constexpr ModelRow MODELS[] = {
    {"LAB", "city.qvd", 0, ORIGIN, 40, CITY_START, ORIGIN},
    {"LAB2", "house1.qvd", 1, ORIGIN, 30, CITY_START, ORIGIN},
    {"LAB3", "house2.qvd", 2, ORIGIN, 30, CITY_START, ORIGIN},
    {"K2R2D", "r2d2.qvd", -1, TEMPLATE_PLACE, 20, ORIGIN, ROBOT_GUN},
    {"QUESTION1", "frage.qvd", -1, TEMPLATE_PLACE, 20, ORIGIN, ORIGIN},
    {"QUESTION2", "hacken.qvd", -1, TEMPLATE_PLACE, 20, ORIGIN, ORIGIN},
    {"HEALTH__BIG", "health30.qvd", -1, TEMPLATE_PLACE, 50, ORIGIN, ORIGIN},
    {"HEALTH__SMALL", "health15.qvd", -1, TEMPLATE_PLACE, 50, ORIGIN, ORIGIN},
    {"PLAYER", "player.qvd", -1, TEMPLATE_PLACE, 20, ORIGIN, ORIGIN},
};

// The scene models that serve as worlds of the placed objects, in scene order.
constexpr const char* WORLD_NAMES[] = {"LAB", "LAB2", "LAB3"};
constexpr int WORLD_COUNT = 3;

// A placed object. turnBefore: placementOrientation turns a quarter before this placement (the
// turns add up). world: the scene whose model the object collides against.
struct PlacementRow {
    const char* name;
    const char* model;
    bool turnBefore;
    int heading;
    Vec3 position;
    int sceneId;
    int world;
    int fireChance;
    int kind;
    int canBeViewpoint;
    int visible;
};

constexpr PlacementRow PLACEMENTS[] = {
    {"K2R2D1", "K2R2D", false, 270, Vec3(150.0f, 0.0f, -150.0f), 0, 0, 30, 1, 1, 1},
    {"K2R2D2", "K2R2D", true, 270, Vec3(750.0f, 0.0f, -100.0f), 0, 0, 30, 1, 1, 1},
    {"K2R2D3", "K2R2D", false, 270, Vec3(1100.0f, 500.0f, -750.0f), 1, 1, 50, 1, 1, 1},
    {"K2R2D4", "K2R2D", true, 270, Vec3(310.0f, 500.0f, -750.0f), 1, 1, 20, 1, 1, 1},
    {"K2R2D5", "K2R2D", false, 270, Vec3(810.0f, 0.0f, -760.0f), 1, 1, 30, 1, 1, 1},
    {"K2R2D6", "K2R2D", true, 270, Vec3(1350.0f, 0.0f, -180.0f), 1, 1, 40, 1, 1, 1},
    {"K2R2D7", "K2R2D", false, 270, Vec3(1900.0f, 0.0f, -68.0f), 0, 0, 30, 1, 1, 1},
    {"K2R2D8", "K2R2D", true, 270, Vec3(330.0f, 0.0f, -1900.0f), 0, 0, 50, 1, 1, 1},
    {"K2R2D9", "K2R2D", true, 270, Vec3(1650.0f, 0.0f, -1900.0f), 0, 0, 50, 1, 1, 1},
    {"K2R2D10", "K2R2D", true, 270, Vec3(1300.0f, 0.0f, -770.0f), 2, 2, 50, 1, 1, 1},
    {"K2R2D11", "K2R2D", false, 270, Vec3(600.0f, 0.0f, -745.0f), 2, 2, 50, 1, 1, 1},
    {"K2R2D12", "K2R2D", false, 270, Vec3(475.0f, 0.0f, -1290.0f), 2, 2, 50, 1, 1, 1},
    {"QUESTION11", "QUESTION1", false, 0, Vec3(70.0f, 100.0f, -1430.0f), 0, 0, 0, 4, 0, 1},
    {"QUESTION12", "QUESTION1", false, 0, Vec3(1660.0f, 300.0f, -2170.0f), 0, 0, 0, 5, 0, 1},
    {"QUESTION13", "QUESTION1", false, 0, Vec3(500.0f, 100.0f, -2240.0f), 0, 0, 0, 8, 0, 1},
    {"QUESTION14", "QUESTION1", false, 0, Vec3(1110.0f, 500.0f, -755.0f), 1, 1, 0, 7, 0, 1},
    {"QUESTION15", "QUESTION1", false, 0, Vec3(740.0f, 0.0f, -645.0f), 1, 1, 0, 6, 0, 1},
    {"HEALTH_B1", "HEALTH__BIG", false, 0, Vec3(245.0f, 400.0f, -200.0f), 0, 0, 0, 2, 0, 1},
    {"HEALTH_B2", "HEALTH__BIG", false, 0, Vec3(228.0f, 0.0f, -340.0f), 2, 2, 0, 2, 0, 1},
    {"HEALTH_S1", "HEALTH__SMALL", false, 0, Vec3(310.0f, 300.0f, -2260.0f), 0, 0, 0, 3, 0, 1},
    {"HEALTH_S2", "HEALTH__SMALL", false, 0, Vec3(1140.0f, 0.0f, -1090.0f), 2, 2, 0, 3, 0, 1},
};

constexpr Vec3 PLAYER_PLACE(100.0f, 0.0f, -80.0f);

// The sounds in the order that numbers them; only the modem loops.
struct SoundRow {
    const char* file;
    int loop;
};

constexpr SoundRow SOUNDS[] = {
    {"Applause.wav", 0}, {"argh.wav", 0},     {"flush.wav", 0},  {"crdchers.wav", 0},
    {"superb.wav", 0},   {"bubble.wav", 0},   {"spacdoor.wav", 0}, {"camera.wav", 0},
    {"danger.wav", 0},   {"gong.wav", 0},     {"modem.wav", 1},  {"termnatd.wav", 0},
    {"slurp.wav", 0},    {"aa.wav", 0},       {"aagh.wav", 0},   {"fall.wav", 0},
    {"fffp.wav", 0},
};

Object3D* loadModels(Object3D* worlds[WORLD_COUNT]) {
    for (const ModelRow& row : MODELS) {
        objectStore.addObject(row.name, row.file, &placementOrientation, &row.position,
                              &textureManager, row.sceneId, row.cellSize, &row.startPosition,
                              &row.shotOrigin);
        for (int w = 0; w < WORLD_COUNT; ++w) {
            if (std::strcmp(row.name, WORLD_NAMES[w]) == 0) {
                worlds[w] = objectStore.findObject(row.name);
            }
        }
    }
    return worlds[0];
}

void placeObjects(Object3D* const worlds[WORLD_COUNT]) {
    for (const PlacementRow& row : PLACEMENTS) {
        // A quarter turn to the left about the vertical axis; the matrix is never reset.
        if (row.turnBefore) placementOrientation.yaw(-90);
        objectStore.addLightObject(row.name, row.model, &placementOrientation, row.heading,
                                   &row.position, row.sceneId, worlds[row.world], row.fireChance,
                                   row.kind, row.canBeViewpoint, row.visible);
    }
    objectStore.createPlayerObject("PLAYER1", "PLAYER", &placementOrientation, 270,
                                   &PLAYER_PLACE, 0, worlds[0], 0, KIND_PLAYER, 1);
}

}  // namespace

void invertBaseMatrix() { baseMatrix.invert(inverseBaseMatrix); }

void buildJumpTables() {
    const float r = jumpRadius;
    for (int i = 0; i < 9; ++i) {
        const int a = 45 + 10 * i;
        jumpPathForward[i].x = 0.0f;
        jumpPathForward[i].y = -r * (sinTable[a] - sinTable[a + 10]);
        jumpPathForward[i].z = (cosTable[a] - cosTable[a + 10]) * r;
    }
    for (int i = 0; i < 9; ++i) {
        const Vec3& f = jumpPathForward[8 - i];
        jumpPathBack[i] = Vec3(-f.x, -f.y, -f.z);
        jumpPathRight[i] = Vec3(jumpPathForward[i].z, jumpPathForward[i].y, 0.0f);
    }
    for (int i = 0; i < 9; ++i) {
        const Vec3& right = jumpPathRight[8 - i];
        jumpPathLeft[i] = Vec3(-right.x, -right.y, -right.z);
        jumpTiltForward[i] = ((4 - i) * 5 + 360) % 360;
        jumpTiltBack[i] = ((i - 4) * 5) % 360;
        jumpRollLeft[i] = (8 - i) * 40;
        jumpRollRight[i] = ((8 - i) * 320) % 360;
    }
}

void setUpScene() {
    gameSeedFromClock();
    // The model reader classifies faces by the angle tables, so they come before any model.
    fillAngleTables();
    invertBaseMatrix();
    buildJumpTables();
    calibrateTimer();

    pixelCount = screenWidth * screenHeight;
    frameWordCount = pixelCount / 4;
    frameBuffer = (*drawContextRef)->surface;
    health = 100;
    MGL_setDrawColor(TEXT_COLOUR);
    MGL_setPenDimensions(3, 3);

    Object3D* worlds[WORLD_COUNT] = {};
    cityObject = loadModels(worlds);
    placeObjects(worlds);
    doorList.loadDoors("doors.qvd");

    // The viewer keeps the orientation and pitch it was built with.
    if (cityObject != nullptr) {
        viewer.world = cityObject;
        viewer.position = cityObject->startPosition;
    }
    secretUsed = 0;
    firstPerson = 1;
    viewpoint = nullptr;

    soundManager.setSoundWindow(GetActiveWindow());
    for (const SoundRow& sound : SOUNDS) soundManager.addSound(sound.file, sound.loop);

    // Without the file's palette: its pixels are the game palette's indices. A file that
    // cannot be loaded leaves it null.
    backgroundBitmap = MGL_loadBitmapFile("zeugnis.bmp", 0);
}
