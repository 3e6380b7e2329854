// The scene set-up in a copy of the built game folder, with the headless window open as main
// leaves it: what it loads, places and sets, and how it fails.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/door.h"
#include "engine/light_object.h"
#include "engine/collision_grid.h"
#include "engine/object3d.h"
#include "engine/object_store.h"
#include "engine/texture_manager.h"
#include "engine/viewer.h"
#include "game/global_objects.h"
#include "game/globals.h"
#include "game/scene_setup.h"
#include "platform/headless/headless_audio.h"
#include "tests/headless/game_run.h"
#include "tests/headless/game_window.h"
#include "tests/scene/fresh_world.h"
#include "tests/sound/wave_bytes.h"
#include "tests/support/fatal_error.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the whole scene set-up on a private copy of the game folder and compares the global state
// it leaves with fixed tables. The fixture empties the world, copies the game's files, opens the
// window and gives several globals values that differ from those expected later. A test may then
// delete or replace files before it calls setUpScene, and afterwards reads the object store,
// viewer, doors, textures and sounds. All of these are globals shared by the tests of one process,
// so TearDown has to undo what a run leaves behind.
class SceneSetUp : public ::testing::Test {
protected:
    void SetUp() override {
        clearWorld();
        copyGameFolder(dir.path());
        // A fatal assertion inside a helper leaves only that helper; the wrapper makes SetUp stop
        // as well, so no test body runs without a window.
        ASSERT_NO_FATAL_FAILURE(openGameWindow("1 end\n"));
        gameMode = MODE_INTRO;
        // This value and the two below are the opposite of what the set-up must leave (100, 1 and
        // 0), so the checks on them can't pass on leftovers.
        health = 0;
        firstPerson = 0;
        secretUsed = 1;
    }
    void TearDown() override {
        MGL_freeBitmap(backgroundBitmap);
        // The global outlives the test. A later run that ends in a fatal error may not get as far
        // as loading a background, and its TearDown would then free the old bitmap again.
        backgroundBitmap = nullptr;
        clearWorld();
        rebuild(soundManager);
        // setUpScene goes on turning this matrix from whatever it holds. Without the reset, the
        // next run's first object would start from the half turn left by this one and not from the
        // identity.
        placementOrientation = IDENTITY_MATRIX;
    }

    // Takes a name relative to the copied folder. Deleting a file that isn't there is no error and
    // the result is dropped, so the name must match the copied file exactly for the test to mean
    // anything.
    void remove(const char* file) const { std::filesystem::remove(dir.path() / file); }

    static constexpr Mat3 IDENTITY_MATRIX{1, 0, 0, 0, 1, 0, 0, 0, 1};
    ScopedTempDir dir;
};

// Compares element by element, numbered row by row: element 5 is m12. The tolerance is needed
// because cosTable[90] is about 4.5e-11 and not 0, so turned matrices carry small remainders where
// the ideal has zeros.
void expectNear(const Mat3& m, const Mat3& expected) {
    const float a[9] = {m.m00, m.m01, m.m02, m.m10, m.m11, m.m12, m.m20, m.m21, m.m22};
    const float b[9] = {expected.m00, expected.m01, expected.m02, expected.m10, expected.m11,
                        expected.m12, expected.m20, expected.m21, expected.m22};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(a[i], b[i], 0.00001f) << "element " << i;
}

// The count that a model file's header gives after the keyword line.
int headerCount(const std::filesystem::path& file, const std::string& keyword) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // rfind with position 0 is a prefix test, so text after the keyword on its line does no
        // harm. The count is on the next line, and stoi throws if that line doesn't start with a
        // number.
        if (line.rfind(keyword, 0) == 0 && std::getline(in, line)) return std::stoi(line);
    }
    // Reached when the file can't be opened, the keyword is absent or nothing follows it. No real
    // count is negative, so the comparison in the test then fails.
    return -1;
}

// The order matters beyond this test: cityObject is expected to be entry 0, and QUESTION2 is
// looked up as entry 5. Scene id -1 marks the models that are not a world themselves; K2R2D, for
// one, is placed in all three scenes.
TEST_F(SceneSetUp, LoadsTheNineModelsInOrder) {
    setUpScene();
    const Vec3 origin, city(100, 30, -100), aside(0, 0, -200), gun(8, 30, 0);
    struct Row {
        const char* name;
        const char* file;
        int sceneId, cellSize;
        Vec3 position, startPosition, shotOrigin;
    } rows[] = {
        {"LAB", "city.qvd", 0, 40, origin, city, origin},
        {"LAB2", "house1.qvd", 1, 30, origin, city, origin},
        {"LAB3", "house2.qvd", 2, 30, origin, city, origin},
        {"K2R2D", "r2d2.qvd", -1, 20, aside, origin, gun},
        {"QUESTION1", "frage.qvd", -1, 20, aside, origin, origin},
        {"QUESTION2", "hacken.qvd", -1, 20, aside, origin, origin},
        {"HEALTH__BIG", "health30.qvd", -1, 50, aside, origin, origin},
        {"HEALTH__SMALL", "health15.qvd", -1, 50, aside, origin, origin},
        {"PLAYER", "player.qvd", -1, 20, aside, origin, origin},
    };
    auto expectVec = [](const Vec3& v, const Vec3& expected, const char* what) {
        EXPECT_EQ(v.x, expected.x) << what;
        EXPECT_EQ(v.y, expected.y) << what;
        EXPECT_EQ(v.z, expected.z) << what;
    };
    // Fatal, because the loop below dereferences nine entries.
    ASSERT_EQ(objectStore.objectCount, 9);
    for (int i = 0; i < 9; ++i) {
        const Object3D& model = *objectStore.objects[i];
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(model.name, rows[i].name);
        EXPECT_EQ(model.loadFailed, 0);
        EXPECT_EQ(model.sceneId, rows[i].sceneId);
        ASSERT_NE(model.collisionGrid, nullptr);
        EXPECT_EQ(model.collisionGrid->cellSize, rows[i].cellSize);
        expectVec(model.position, rows[i].position, "position");
        expectVec(model.startPosition, rows[i].startPosition, "start position");
        expectVec(model.shotOrigin, rows[i].shotOrigin, "shot origin");
        expectNear(model.orientation, IDENTITY_MATRIX);
        // Read from its own file: the counts its header gives.
        const std::filesystem::path file = dir.path() / rows[i].file;
        EXPECT_EQ(model.numberOfPoints, headerCount(file, "#numberOfPoints"));
        EXPECT_EQ(model.numberOfPolygons, headerCount(file, "#numberOfPolygons"));
    }
    EXPECT_GT(textureManager.count, 0);
    EXPECT_LE(textureManager.count, TEXTURE_LIST_CAPACITY);
}

TEST_F(SceneSetUp, PlacesTwentyOneObjectsAndThePlayer) {
    setUpScene();
    // Scene id and world go together in each row: 0 with LAB, 1 with LAB2, 2 with LAB3. Only kind
    // 1 has a fire chance and a heading other than 0. The five QUESTION1 objects have a kind each,
    // and these don't follow the names: QUESTION13 is 8 and QUESTION15 is 6.
    struct Row {
        const char* name;
        const char* model;
        int kind, sceneId, fireChance, heading, canBeViewpoint;
        Vec3 position;
        const char* world;
    } rows[] = {
        {"K2R2D1", "K2R2D", 1, 0, 30, 270, 1, Vec3(150, 0, -150), "LAB"},
        {"K2R2D2", "K2R2D", 1, 0, 30, 270, 1, Vec3(750, 0, -100), "LAB"},
        {"K2R2D3", "K2R2D", 1, 1, 50, 270, 1, Vec3(1100, 500, -750), "LAB2"},
        {"K2R2D4", "K2R2D", 1, 1, 20, 270, 1, Vec3(310, 500, -750), "LAB2"},
        {"K2R2D5", "K2R2D", 1, 1, 30, 270, 1, Vec3(810, 0, -760), "LAB2"},
        {"K2R2D6", "K2R2D", 1, 1, 40, 270, 1, Vec3(1350, 0, -180), "LAB2"},
        {"K2R2D7", "K2R2D", 1, 0, 30, 270, 1, Vec3(1900, 0, -68), "LAB"},
        {"K2R2D8", "K2R2D", 1, 0, 50, 270, 1, Vec3(330, 0, -1900), "LAB"},
        {"K2R2D9", "K2R2D", 1, 0, 50, 270, 1, Vec3(1650, 0, -1900), "LAB"},
        {"K2R2D10", "K2R2D", 1, 2, 50, 270, 1, Vec3(1300, 0, -770), "LAB3"},
        {"K2R2D11", "K2R2D", 1, 2, 50, 270, 1, Vec3(600, 0, -745), "LAB3"},
        {"K2R2D12", "K2R2D", 1, 2, 50, 270, 1, Vec3(475, 0, -1290), "LAB3"},
        {"QUESTION11", "QUESTION1", 4, 0, 0, 0, 0, Vec3(70, 100, -1430), "LAB"},
        {"QUESTION12", "QUESTION1", 5, 0, 0, 0, 0, Vec3(1660, 300, -2170), "LAB"},
        {"QUESTION13", "QUESTION1", 8, 0, 0, 0, 0, Vec3(500, 100, -2240), "LAB"},
        {"QUESTION14", "QUESTION1", 7, 1, 0, 0, 0, Vec3(1110, 500, -755), "LAB2"},
        {"QUESTION15", "QUESTION1", 6, 1, 0, 0, 0, Vec3(740, 0, -645), "LAB2"},
        {"HEALTH_B1", "HEALTH__BIG", 2, 0, 0, 0, 0, Vec3(245, 400, -200), "LAB"},
        {"HEALTH_B2", "HEALTH__BIG", 2, 2, 0, 0, 0, Vec3(228, 0, -340), "LAB3"},
        {"HEALTH_S1", "HEALTH__SMALL", 3, 0, 0, 0, 0, Vec3(310, 300, -2260), "LAB"},
        {"HEALTH_S2", "HEALTH__SMALL", 3, 2, 0, 0, 0, Vec3(1140, 0, -1090), "LAB3"},
    };
    ASSERT_EQ(objectStore.lightObjectCount, 21);
    for (int i = 0; i < 21; ++i) {
        const LightObject& o = *objectStore.lightObjects[i];
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(o.name, row.name);
        EXPECT_STREQ(o.model->name, row.model);
        EXPECT_EQ(o.kind, row.kind);
        EXPECT_EQ(o.sceneId, row.sceneId);
        EXPECT_EQ(o.fireChance, row.fireChance);
        EXPECT_EQ(o.heading, row.heading);
        EXPECT_EQ(o.canBeViewpoint, row.canBeViewpoint);
        EXPECT_EQ(o.visible, 1);
        EXPECT_EQ(o.position.x, row.position.x);
        EXPECT_EQ(o.position.y, row.position.y);
        EXPECT_EQ(o.position.z, row.position.z);
        ASSERT_NE(o.world, nullptr);
        EXPECT_STREQ(o.world->name, row.world);
    }
    // The loop compares worlds by name only; this checks that the pointer is the very object the
    // viewer uses too.
    EXPECT_EQ(objectStore.lightObjects[0]->world, cityObject);

    // The player is kept outside the list of 21 and reached through its own pointer.
    const LightObject* player = objectStore.player;
    ASSERT_NE(player, nullptr);
    EXPECT_STREQ(player->name, "PLAYER1");
    EXPECT_STREQ(player->model->name, "PLAYER");
    EXPECT_EQ(player->kind, KIND_PLAYER);
    EXPECT_EQ(player->heading, 270);
    EXPECT_EQ(player->sceneId, 0);
    EXPECT_EQ(player->world, cityObject);
    EXPECT_EQ(player->canBeViewpoint, 1);
    EXPECT_EQ(player->visible, 1);
    EXPECT_EQ(player->position.z, -80.0f);
}

TEST_F(SceneSetUp, PlacementTurnsAddUpAndAreNeverReset) {
    setUpScene();
    auto orientationOf = [](int index) { return objectStore.lightObjects[index]->orientation; };
    const float c = cosTable[90];
    // One quarter turn, with the table's inexact cosine in place of 0. Multiplied by itself it
    // gives c*c - 1, which rounds to -1, in the corners m00 and m22, and -2c and 2c in m02 and
    // m20: the half turn below, but not bit for bit.
    const Mat3 quarter(c, 0, -1, 0, 1, 0, 1, 0, c);
    const Mat3 half(-1, 0, 0, 0, 1, 0, 0, 0, -1);
    const Mat3 first = orientationOf(0);
    // Bitwise comparison is possible only for the first two objects, where no rounding has built
    // up: no turn yet, then exactly one.
    EXPECT_EQ(std::memcmp(&first, &IDENTITY_MATRIX, sizeof(Mat3)), 0);
    const Mat3 second = orientationOf(1);
    EXPECT_EQ(std::memcmp(&second, &quarter, sizeof(Mat3)), 0);
    expectNear(orientationOf(3), half);
    expectNear(orientationOf(7), IDENTITY_MATRIX);  // four turns
    // Six quarter turns amount to two, so from here on the objects share the half turn, and the
    // player placed apart from them has it too.
    for (int i = 9; i < 21; ++i) {
        SCOPED_TRACE(i);
        expectNear(orientationOf(i), half);
    }
    expectNear(objectStore.player->orientation, half);
}

TEST_F(SceneSetUp, ViewerSoundsDoorsAndStateAtTheStart) {
    // The sounds in the order that numbers them; each file gets a sample rate of its own, so
    // that the buffers made show which file went where.
    const struct {
        const char* file;
        bool loops;
    } sounds[] = {
        {"Applause.wav", false}, {"argh.wav", false},     {"flush.wav", false},
        {"crdchers.wav", false}, {"superb.wav", false},   {"bubble.wav", false},
        {"spacdoor.wav", false}, {"camera.wav", false},   {"danger.wav", false},
        {"gong.wav", false},     {"modem.wav", true},     {"termnatd.wav", false},
        {"slurp.wav", false},    {"aa.wav", false},       {"aagh.wav", false},
        {"fall.wav", false},     {"fffp.wav", false},
    };
    constexpr std::uint32_t FIRST_RATE = 11000;
    for (std::uint32_t n = 0; n < 17; ++n) {
        dir.write(sounds[n].file, mono16File(FIRST_RATE + n, {0}));
    }
    // Drops what was logged before, so that the buffers counted below come from setUpScene alone.
    headlessAudioTakeLog();
    setUpScene();
    ASSERT_NE(cityObject, nullptr);
    EXPECT_EQ(cityObject, objectStore.objects[0]);
    EXPECT_EQ(viewer.world, cityObject);
    EXPECT_EQ(viewer.position.x, 100.0f);
    EXPECT_EQ(viewer.position.y, 30.0f);
    EXPECT_EQ(viewer.position.z, -100.0f);
    EXPECT_EQ(viewer.pitch, 0);
    // The viewer starts from the base matrix, whereas placed objects start from the identity.
    EXPECT_EQ(std::memcmp(&viewer.orientation, &baseMatrix, sizeof(Mat3)), 0);
    EXPECT_EQ(objectStore.currentScene, 0);
    EXPECT_EQ(objectStore.viewIndex, -1);

    EXPECT_EQ(health, 100);
    EXPECT_EQ(firstPerson, 1);
    EXPECT_EQ(viewpoint, nullptr);
    EXPECT_EQ(secretUsed, 0);
    // SetUp had already chosen this mode, so the check shows only that the set-up doesn't leave
    // another one.
    EXPECT_EQ(gameMode, MODE_INTRO);
    EXPECT_EQ(pixelCount, 640 * 480);
    // 76800 words for 307200 pixels: one byte a pixel, four pixels to a word.
    EXPECT_EQ(frameWordCount, 640 * 480 / 4);
    EXPECT_EQ(frameBuffer, (*drawContextRef)->surface);
    EXPECT_EQ(MGL_getCurrentDC()->color, 109);
    EXPECT_EQ(MGL_getCurrentDC()->penWidth, 3);
    EXPECT_EQ(MGL_getCurrentDC()->penHeight, 3);
    // One sample each from the inverse matrix and the jump tables shows that setUpScene fills them
    // itself; nothing in this fixture does. Entry 4 is the middle of the nine steps, where the
    // forward step is longest.
    EXPECT_FLOAT_EQ(inverseBaseMatrix.m11, -0.75f);
    EXPECT_NEAR(jumpPathForward[4].z, 21.6932f, 0.0001f);

    ASSERT_NE(backgroundBitmap, nullptr);
    EXPECT_EQ(backgroundBitmap->width, 640);
    EXPECT_EQ(backgroundBitmap->height, 480);
    EXPECT_EQ(backgroundBitmap->pal, nullptr);  // its pixels are the game palette's indices

    // With an empty list the loop would check nothing and still pass.
    ASSERT_GT(doorList.count, 0);
    for (int i = 0; i < doorList.count; ++i) {
        EXPECT_NE(doorList.doors[i].objectA, nullptr) << i;
        EXPECT_NE(doorList.doors[i].objectB, nullptr) << i;
    }

    ASSERT_EQ(soundManager.soundAvailable, 1);
    ASSERT_EQ(soundManager.count, 17);
    std::vector<std::uint32_t> rates;
    for (const std::string& line : headlessAudioTakeLog()) {
        unsigned buffer = 0, channels = 0, rate = 0;
        // sscanf returns 3 only if the whole pattern up to the rate was read, so other log lines
        // are skipped.
        if (std::sscanf(line.c_str(), "create buffer %u: %u ch, %u Hz", &buffer, &channels,
                        &rate) == 3) {
            rates.push_back(rate);
        }
    }
    ASSERT_EQ(rates.size(), 17u);
    for (std::uint32_t n = 0; n < 17; ++n) {
        SCOPED_TRACE(sounds[n].file);
        EXPECT_EQ(rates[n], FIRST_RATE + n);
        // Only modem.wav, number 10, loops. The position in the table is the number by which a
        // sound is played, so a file inserted in the middle would shift all those after it.
        EXPECT_EQ(soundManager.slots[n]->playFlags, sounds[n].loops ? DSBPLAY_LOOPING : 0u);
    }
}

TEST_F(SceneSetUp, MissingModelOrBackgroundDoesNotStopIt) {
    remove("hacken.qvd");
    remove("zeugnis.bmp");
    setUpScene();
    // The failed model keeps its slot, so the models after it don't move up; the 17 sounds show
    // that the set-up carried on to the end.
    ASSERT_EQ(objectStore.objectCount, 9);
    EXPECT_STREQ(objectStore.objects[5]->name, "QUESTION2");
    EXPECT_EQ(objectStore.objects[5]->loadFailed, 1);
    EXPECT_EQ(backgroundBitmap, nullptr);
    EXPECT_EQ(soundManager.count, 17);
}

TEST_F(SceneSetUp, UnreadableCityIsStillTheViewersWorld) {
    remove("city.qvd");
    remove("doors.qvd");
    // The door file has to exist even here, since a missing one is fatal; this short one replaces
    // the copied file so that the run turns on the unreadable city.
    dir.write("doors.qvd", "0\n");
    setUpScene();
    ASSERT_NE(cityObject, nullptr);  // stored all the same, marked as failed
    EXPECT_EQ(cityObject->loadFailed, 1);
    EXPECT_EQ(viewer.world, cityObject);
}

TEST_F(SceneSetUp, MissingDoorFileIsFatal) {
    remove("doors.qvd");
    EXPECT_EQ(fatalMessageOf([] { setUpScene(); }), "Couldn't read door specifications!");
}

TEST_F(SceneSetUp, MissingSoundIsFatal) {
    remove("fall.wav");
    EXPECT_EQ(fatalMessageOf([] { setUpScene(); }), "Sound not found!");
    // fall.wav is number 15, so numbers 0 to 14 were loaded before the error and fffp.wav, after
    // it, was not.
    EXPECT_EQ(soundManager.count, 15);
}

}  // namespace
