// A small game world for the key handler and the frame drawing, in the game's global store:
// a scene model with one wall, a box model for the placed objects, the terminal's two looks and
// the player's figure, each a flat-coloured quad; placed robots, terminals and health objects
// in two scenes; the 17 sounds as tiny files, so that what plays can be read from the sound
// output's log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/angles.h"
#include "engine/door.h"
#include "engine/light_object.h"
#include "engine/object3d.h"
#include "engine/object_store.h"
#include "engine/viewer.h"
#include "game/global_objects.h"
#include "game/globals.h"
#include "platform/headless/headless_audio.h"
#include "tests/engine/world_fixture.h"
#include "tests/sound/wave_bytes.h"
#include "tests/support/temp_dir.h"

// Colours of the fixture's models.
constexpr int LAB_COLOUR = 50;     // the wall of scene 0, 400 ahead of the start
constexpr int BOX_COLOUR = 100;    // every placed object
constexpr int PLAYER_COLOUR = 150; // the player's figure

// The placed objects, by list index.
enum FixtureObject {
    ROBOT_A = 0,      // scene 0, behind the start
    ROBOT_B = 1,      // scene 1
    ROBOT_C = 2,      // scene 0
    TERMINAL_MATH = 3,
    TERMINAL_EPROG = 4,
    HEALTH_SMALL = 5,
    HEALTH_BIG = 6,
    HEALTH_OTHER_SCENE = 7,  // small, scene 1
    FIXTURE_OBJECTS = 8,
};

struct Placement {
    const char* name;
    int kind;
    int sceneId;
    Vec3 position;
};

inline const Placement FIXTURE_PLACEMENTS[FIXTURE_OBJECTS] = {
    {"ROBOT_A", KIND_ROBOT, 0, Vec3(0, 0, -200)},
    {"ROBOT_B", KIND_ROBOT, 1, Vec3(0, 0, -200)},
    {"ROBOT_C", KIND_ROBOT, 0, Vec3(300, 0, -200)},
    {"TERM_MATH", 4, 0, Vec3(1000, 0, 1000)},
    {"TERM_EPROG", 7, 0, Vec3(2000, 0, 1000)},
    {"HEALTH_S", KIND_HEALTH_SMALL, 0, Vec3(3000, 0, 1000)},
    {"HEALTH_B", KIND_HEALTH_BIG, 0, Vec3(4000, 0, 1000)},
    {"HEALTH_S1", KIND_HEALTH_SMALL, 1, Vec3(3000, 0, 1000)},
};

// A quad in model space facing −z (towards a viewer with a smaller z), x0..x1, y0..y1 at z.
inline std::string quadModel(float x0, float x1, float y0, float y1, float z, int colour) {
    return modelText({wallQuad(x0, x1, y0, y1, z, colour)});
}

class GameWorld : public ::testing::Test {
protected:
    void SetUp() override {
        fillAngleTables();
        if (objectStore.objectCount == 0) buildStore();
        if (soundManager.count == 0) loadSounds();
        resetState();
        // Nothing left playing from a test before, so that every sound can start again.
        for (int n = 0; n < soundManager.count; ++n) soundManager.stopSound(n);
        sounds();
    }

    // The sound output's plays and stops since the last call, as "play N" and "stop N"; the
    // sounds played are let run out, so that they can play again.
    static std::vector<std::string> sounds() {
        headlessAudioPlayFor(1000000);
        std::vector<std::string> seen;
        for (const std::string& line : headlessAudioTakeLog()) {
            if (line.rfind("play ", 0) == 0 || line.rfind("stop ", 0) == 0) seen.push_back(line);
        }
        return seen;
    }

    static LightObject* object(int index) { return objectStore.lightObjects[index]; }

    // Every placed object back at its place and visible, the viewer at the origin looking
    // along +z, level, in scene 0 of the first-person view, and the game's state as after the
    // scene set-up.
    static void resetState() {
        for (int i = 0; i < FIXTURE_OBJECTS; ++i) {
            LightObject* o = object(i);
            o->position = FIXTURE_PLACEMENTS[i].position;
            o->orientation = IDENTITY;
            o->visible = 1;
            const bool terminal = i == TERMINAL_MATH || i == TERMINAL_EPROG;
            o->model = objectStore.findObject(terminal ? "QUESTION1" : "BOX");
            o->fireCooldown = 0;
        }
        objectStore.currentScene = 0;
        objectStore.viewIndex = -1;
        viewer.orientation = baseMatrix;
        viewer.position = Vec3(0, 30, 0);
        viewer.pitch = 0;
        viewer.world = nullptr;
        gameMode = MODE_WORLD;
        health = 100;
        firstPerson = 1;
        viewpoint = nullptr;
        selectedTerminal = nullptr;
        selectedDoor = nullptr;
        currentSubject = 0;
        currentQuestion = nullptr;
        chosenAnswer = -1;
        jumpStep = -1;
    }

    ScopedTempDir dir;

private:
    static void buildStore() {
        dir_write("lab.qvd", quadModel(-300, 300, -300, 300, 400, LAB_COLOUR));
        dir_write("box.qvd", quadModel(-20, 20, 0, 40, 0, BOX_COLOUR));
        dir_write("q1.qvd", quadModel(-20, 20, 0, 40, 0, BOX_COLOUR + 1));
        dir_write("q2.qvd", quadModel(-20, 20, 0, 40, 0, BOX_COLOUR + 2));
        dir_write("player.qvd", quadModel(-20, 20, 0, 40, 0, PLAYER_COLOUR));
        const Vec3 zero;
        Object3D* lab = objectStore.addObject("LAB", "lab.qvd", &IDENTITY, &zero, nullptr, 0, 50,
                                              &zero, &zero);
        objectStore.addObject("LAB2", "lab.qvd", &IDENTITY, &zero, nullptr, 1, 50, &zero, &zero);
        objectStore.addObject("BOX", "box.qvd", &IDENTITY, &zero, nullptr, -1, 20, &zero, &zero);
        objectStore.addObject("QUESTION1", "q1.qvd", &IDENTITY, &zero, nullptr, -1, 20, &zero,
                              &zero);
        objectStore.addObject("QUESTION2", "q2.qvd", &IDENTITY, &zero, nullptr, -1, 20, &zero,
                              &zero);
        objectStore.addObject("PLAYER", "player.qvd", &IDENTITY, &zero, nullptr, -1, 20, &zero,
                              &zero);
        for (const Placement& p : FIXTURE_PLACEMENTS) {
            const bool robot = p.kind == KIND_ROBOT;
            const char* model = p.kind >= KIND_TERMINAL_FIRST ? "QUESTION1" : "BOX";
            objectStore.addLightObject(p.name, model, &IDENTITY, 0, &p.position, p.sceneId, lab,
                                       0, p.kind, robot ? 1 : 0, 1);
        }
        objectStore.createPlayerObject("PLAYER1", "PLAYER", &IDENTITY, 0, &zero, 0, lab, 0,
                                       KIND_PLAYER, 1);
    }

    static void dir_write(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }

    // Sound n is buffer n of the output, so its plays are logged as "play n".
    static void loadSounds() {
        static int window;
        soundManager.setSoundWindow(reinterpret_cast<HWND>(&window));
        for (int n = 0; n < 17; ++n) {
            const std::string name = "sound" + std::to_string(n) + ".wav";
            dir_write(name, mono16File(22050, {1, 2}));
            soundManager.addSound(name.c_str(), n == 10 ? 1 : 0);
        }
    }
};

// The game's back buffer as a memory surface, current, with the energy bar's colour 11.
class GameFrame : public GameWorld {
protected:
    void SetUp() override {
        GameWorld::SetUp();
        dc = MGL_createMemoryDC(640, 480);
        MGL_makeCurrentDC(dc);
        MGL_setDrawColor(11);
        drawContext = dc;
        drawContextRef = &drawContext;
        frameBuffer = dc->surface;
        pixelCount = 640 * 480;
        frameWordCount = pixelCount / 4;
        baseMatrix.invert(inverseBaseMatrix);
        backgroundBitmap = nullptr;
    }
    void TearDown() override {
        frameBuffer = nullptr;
        drawContextRef = nullptr;
        MGL_makeCurrentDC(nullptr);
        MGL_destroyDC(dc);
    }

    int pixel(int x, int y) const { return dc->surface[y * 640 + x]; }
    int count(int colour) const {
        return static_cast<int>(std::count(dc->surface, dc->surface + 640 * 480, colour));
    }
    // Junk in the frame and the depth buffer, as a frame before leaves them.
    void dirty() {
        std::fill(dc->surface, dc->surface + 640 * 480, std::uint8_t{255});
        std::fill(zBuffer, zBuffer + 640 * 480, 5.0f);
    }

    MGL_dc* dc = nullptr;
    MGL_dc* drawContext = nullptr;
};

// A key-down event of the set-1 make code.
inline MGL_EventRecord keyEvent(int scanCode) {
    return MGL_EventRecord{EVT_KEYDOWN, 0, static_cast<std::uint32_t>(scanCode) << 8, 0, 0, 0};
}
