// The object store: its capacities, name lookups and the order in which it draws a scene.
#include <gtest/gtest.h>

#include <string>

#include "engine/angles.h"
#include "engine/object3d.h"
#include "engine/object_store.h"
#include "engine/texture_manager.h"
#include "tests/engine/world_fixture.h"
#include "tests/support/fatal_error.h"
#include "tests/support/temp_dir.h"

namespace {

const Vec3 ORIGIN;

class ObjectStoreTest : public testing::Test {
protected:
    void SetUp() override { fillAngleTables(); }

    // A model that cannot be read: stored all the same, by its name.
    Object3D* addMissing(const std::string& name, int sceneId = -1) {
        return store_.addObject(name.c_str(), "missing.qvd", &IDENTITY, &ORIGIN, &textures_,
                                sceneId, -1, &ORIGIN, &ORIGIN);
    }
    Object3D* addModel(const char* name, const std::string& text, int sceneId) {
        const std::string file = std::string(name) + ".qvd";
        dir_.write(file, text);
        return store_.addObject(name, file.c_str(), &IDENTITY, &ORIGIN, &textures_, sceneId, -1,
                                &ORIGIN, &ORIGIN);
    }
    LightObject* place(const char* name, const char* model, const Vec3& at, int sceneId,
                       int visible = 1) {
        return store_.addLightObject(name, model, &IDENTITY, 0, &at, sceneId, nullptr, 0, 2, 0,
                                     visible);
    }

    ScopedTempDir dir_;
    TextureManager textures_{TEXTURE_LIST_CAPACITY};
    ObjectStore store_;
};

TEST_F(ObjectStoreTest, TheEleventhModelEndsTheGameEvenWithAStoredName) {
    for (int i = 0; i < 10; ++i) addMissing("M" + std::to_string(i));
    EXPECT_EQ(store_.objectCount, 10);
    EXPECT_EQ(fatalMessageOf([&] { addMissing("M10"); }),
              "Already stored maximum number of 3D objects!");
    EXPECT_EQ(fatalMessageOf([&] { addMissing("M0"); }),
              "Already stored maximum number of 3D objects!");
}

TEST_F(ObjectStoreTest, TheThirtyFirstPlacementEndsTheGame) {
    addMissing("THING");
    for (int i = 0; i < 30; ++i) place(("T" + std::to_string(i)).c_str(), "THING", ORIGIN, 0);
    EXPECT_EQ(store_.lightObjectCount, 30);
    EXPECT_EQ(fatalMessageOf([&] { place("T30", "THING", ORIGIN, 0); }),
              "Already stored maximum number of 3D objects light!");
}

TEST_F(ObjectStoreTest, ASecondAddOfAStoredNameReturnsTheStoredModel) {
    Object3D* failed = addMissing("LAB", 0);
    ASSERT_EQ(failed->loadFailed, 1);
    // A readable file under the same name is not read: the failed model stays.
    EXPECT_EQ(addModel("LAB", modelText({floorQuad(0, 100, 0, 100, 0)}), 2), failed);
    EXPECT_EQ(failed->loadFailed, 1);
    EXPECT_EQ(failed->sceneId, 0);

    Object3D* loaded = addModel("ROOM", modelText({floorQuad(0, 100, 0, 100, 0)}), 1);
    ASSERT_EQ(loaded->loadFailed, 0);
    EXPECT_EQ(addMissing("ROOM", 2), loaded);
    EXPECT_EQ(loaded->sceneId, 1);
    EXPECT_EQ(store_.objectCount, 2);
    EXPECT_EQ(store_.findObject("room"), nullptr);  // names are case-sensitive
}

TEST_F(ObjectStoreTest, APlacementOfAnUnknownModelEndsTheGame) {
    addMissing("THING");
    EXPECT_EQ(fatalMessageOf([&] { place("T", "THING ", ORIGIN, 0); }),
              "Corresponding 3D object to the light object was not found!");
    EXPECT_EQ(fatalMessageOf([&] {
                  store_.createPlayerObject("PLAYER1", "PLAYER", &IDENTITY, 0, &ORIGIN, 0,
                                            nullptr, 0, 0, 1);
              }),
              "Corresponding 3D object to the player object was not found!");
    EXPECT_EQ(store_.lightObjectCount, 0);
    EXPECT_EQ(store_.player, nullptr);
}

TEST_F(ObjectStoreTest, APlacedObjectCopiesItsPlacement) {
    Object3D* model = addMissing("K2R2D");
    Object3D* world = addMissing("LAB", 0);
    Mat3 turned = IDENTITY;
    turned.yaw(90);
    Vec3 at(150, 0, -150);
    LightObject* robot = store_.addLightObject("K2R2D1", "K2R2D", &turned, 270, &at, 0, world, 30,
                                               1, 1, 1);
    turned.yaw(90);
    at.x = 0;
    EXPECT_STREQ(robot->name, "K2R2D1");
    EXPECT_EQ(robot->model, model);
    EXPECT_EQ(robot->world, world);
    EXPECT_EQ(robot->position.x, 150.0f);
    EXPECT_EQ(robot->orientation.m00, cosTable[90]);
    EXPECT_EQ(robot->heading, 270);
    EXPECT_EQ(robot->fireChance, 30);
    EXPECT_EQ(robot->fireCooldown, 0);
    EXPECT_EQ(robot->kind, 1);
    EXPECT_EQ(robot->canBeViewpoint, 1);
    EXPECT_EQ(robot->visible, 1);
    EXPECT_EQ(store_.lightObjects[0], robot);
}

TEST_F(ObjectStoreTest, ThePlayerIsMadeOnceAndKeptApart) {
    addMissing("PLAYER");
    const Vec3 first(1, 2, 3);
    const Vec3 second(4, 5, 6);
    LightObject* player =
        store_.createPlayerObject("PLAYER1", "PLAYER", &IDENTITY, 0, &first, 0, nullptr, 0, 0, 1);
    EXPECT_EQ(store_.createPlayerObject("OTHER", "PLAYER", &IDENTITY, 90, &second, 1, nullptr, 5,
                                        1, 0),
              player);
    EXPECT_STREQ(player->name, "PLAYER1");
    EXPECT_EQ(player->position.x, 1.0f);
    EXPECT_EQ(player->visible, 1);
    EXPECT_EQ(store_.lightObjectCount, 0);
}

// Flat faces of equal depth: the one drawn first keeps its pixels, so the picture shows the
// order in which drawScene draws. Everything lies at depth 100 before an eye at the origin
// looking along +z (identity view): the scene's model covers columns 32 to 223 and rows 192 to
// 431, a placed copy of the second model columns 32 to 415 and rows 336 to 431, and the player
// columns 32 to 607 there too.
class DrawSceneTest : public ObjectStoreTest {
protected:
    void SetUp() override {
        ObjectStoreTest::SetUp();
        addModel("CITY", modelText({wallQuad(-90, -30, -20, 80, 100, 1)}), 0);
        addModel("THING", modelText({wallQuad(-90, 30, -20, 20, 100, 2)}), -1);
        addModel("PLAYER", modelText({wallQuad(-90, 90, -20, 20, 100, 3)}), -1);
        place("SHOWN", "THING", Vec3(0, 60, 0), 0);
        place("HIDDEN", "THING", Vec3(0, -60, 0), 0, 0);
        place("ELSEWHERE", "THING", Vec3(0, -60, 0), 1);
        const Vec3 low(0, 60, 0);
        store_.createPlayerObject("PLAYER1", "PLAYER", &IDENTITY, 0, &low, 2, nullptr, 0, 0, 1);
    }
    void draw(int skipPlayer) {
        frame_.clear();
        store_.drawScene(&IDENTITY, &ORIGIN, skipPlayer);
    }

    WorldFrame frame_;
};

TEST_F(DrawSceneTest, ModelsThenVisiblePlacedObjectsThenThePlayer) {
    draw(0);
    EXPECT_EQ(frame_.pixel(100, 380), 1);
    EXPECT_EQ(frame_.pixel(300, 380), 2);
    EXPECT_EQ(frame_.pixel(500, 380), 3);  // the player, though it stands in scene 2
    // The model of scene −1 itself, the invisible copy and the copy of scene 1 are not drawn.
    EXPECT_EQ(frame_.pixel(300, 240), 0);
    EXPECT_EQ(frame_.pixel(300, 96), 0);
}

TEST_F(DrawSceneTest, ModelsAndPlacedObjectsEachInStoreOrder) {
    // A second scene model over the first and a second placed object over the first, at the same
    // depth: the one stored first keeps its pixels.
    addModel("TOWN", modelText({wallQuad(-90, -30, -20, 80, 100, 4)}), 0);
    addModel("OTHER", modelText({wallQuad(-90, 90, -20, 20, 100, 5)}), -1);
    place("LATER", "OTHER", Vec3(0, 60, 0), 0);
    draw(1);
    EXPECT_EQ(frame_.pixel(100, 380), 1);
    EXPECT_EQ(frame_.count(4), 0);
    EXPECT_EQ(frame_.pixel(300, 380), 2);
    EXPECT_EQ(frame_.pixel(500, 380), 5);
}

TEST_F(DrawSceneTest, ThePlayerOnlyWhenAsked) {
    draw(1);
    EXPECT_EQ(frame_.pixel(300, 380), 2);
    EXPECT_EQ(frame_.count(3), 0);
}

TEST_F(DrawSceneTest, OnlyTheCurrentScene) {
    store_.currentScene = 1;
    draw(1);
    EXPECT_EQ(frame_.count(1), 0);
    EXPECT_EQ(frame_.pixel(300, 96), 2);
    EXPECT_EQ(frame_.pixel(300, 380), 0);
}

TEST_F(DrawSceneTest, TwoCopiesOfOneModelAreBothDrawnWhole) {
    draw(1);
    const int one = frame_.count(2);
    ASSERT_GT(one, 0);
    place("SECOND", "THING", Vec3(0, -60, 0), 0);
    draw(1);
    int first = 0, last = 0;
    // The second copy, clear of the scene's model, shows whole: columns 32 to 415, rows 48 to 143.
    EXPECT_EQ(frame_.count(2, &first, &last), one + 384 * 96);
    EXPECT_EQ(first, 48);
    EXPECT_EQ(last, 431);
}

// A model turned a quarter to the left (yaw 90), standing away from the origin, seen from an eye
// elsewhere through a view turned back a quarter and tilted by 90 degrees (V = yaw(−90)·pitch(90)).
// The two turns do not commute, and the eye lies off the model's vertical axis, so the picture
// shows the order of the product orientation × view and the eye's place in model space (the rows
// of the orientation applied to the eye's offset). orientation × view is pitch(90) here: a model
// point p lies in camera space at (p.x + 2, p.z, 10 − p.y), and the eye at (−2, 10, 0) in model
// space.
TEST_F(ObjectStoreTest, ATurnedModelAwayFromTheOriginInATurnedView) {
    Mat3 turned = IDENTITY;
    turned.yaw(90);
    Mat3 view = IDENTITY;
    view.yaw(-90).pitch(90);
    const Vec3 eye(50, 40, -30);
    const Vec3 at(50, 30, -28);  // 10 ahead of the eye and 2 to its right

    // The top faces the eye (above it in model space): columns 256 to 415, rows 264 to 311.
    FixturePolygon top = floorQuad(-4, 1, 1, 3, 0);
    top.colour = 4;
    // Two faces in the plane x = −1, between the top and the eye's side (x = −2): the one facing
    // the eye shows at depth 5 to 20, columns 336 to 384 (at column 352, depth 10: rows 168 to
    // 216); the one facing away would show at rows 336 to 384 there, and is not drawn.
    const FixturePolygon side{
        {Vec3(-1, -10, -3), Vec3(-1, 5, -3), Vec3(-1, 5, -1), Vec3(-1, -10, -1)}, Vec3(-1, 0, 0), 5};
    const FixturePolygon back{
        {Vec3(-1, -10, 4), Vec3(-1, 5, 4), Vec3(-1, 5, 6), Vec3(-1, -10, 6)}, Vec3(1, 0, 0), 6};
    const std::string text = modelText({top, side, back});
    dir_.write("turned.qvd", text);
    // The same picture from the scene's own model (scene 0) and from a placed copy (scene 1).
    ASSERT_EQ(store_.addObject("TURNED", "turned.qvd", &turned, &at, &textures_, 0, -1, &ORIGIN,
                               &ORIGIN)
                  ->loadFailed,
              0);
    store_.addLightObject("COPY", "TURNED", &turned, 0, &at, 1, nullptr, 0, 2, 0, 1);
    WorldFrame frame;
    for (int scene : {0, 1}) {
        SCOPED_TRACE(scene);
        store_.currentScene = scene;
        frame.clear();
        store_.drawScene(&view, &eye, 1);
        int first = 0, last = 0;
        EXPECT_EQ(frame.count(4, &first, &last), 160 * 48);
        EXPECT_EQ(first, 264);
        EXPECT_EQ(last, 311);
        EXPECT_EQ(frame.pixel(256, 264), 4);
        EXPECT_EQ(frame.pixel(415, 311), 4);
        EXPECT_EQ(frame.pixel(255, 288), 0);
        EXPECT_EQ(frame.pixel(416, 288), 0);
        EXPECT_EQ(frame.pixel(352, 192), 5);
        EXPECT_EQ(frame.pixel(352, 160), 0);
        EXPECT_EQ(frame.count(6), 0);
    }
}

TEST_F(DrawSceneTest, AModelThatFailedToLoadIsNeverDrawn) {
    addMissing("GHOST", 0);
    place("GHOST1", "GHOST", ORIGIN, 0);
    draw(1);
    EXPECT_EQ(frame_.pixel(100, 380), 1);
    EXPECT_EQ(frame_.pixel(300, 380), 2);
}

}  // namespace
