// The key handler in the 3D world: reach of terminals, health objects and doors, the view's
// tilt, viewpoint cycling, and which keys each mode answers to.
#include <gtest/gtest.h>

#include <cmath>

#include "game/key_handler.h"
#include "platform/framework/framework.h"
#include "platform/headless/headless_runner.h"
#include "tests/modes/modes_fixture.h"

namespace {

// Keyboard scan codes, the numbers that onKeyDown receives, not characters. The jump test at the
// end passes 71, 79 and 82 as plain numbers; they are HOME, END and INSERT.
constexpr int ESC = 1, TAB = 15, ENTER = 28, SPACE = 57, F1 = 59, F2 = 60, HOME = 71, END = 79,
              INSERT = 82;

// Calls the handler directly, without a main loop, so its whole effect can be checked on the next
// line and no frame is drawn between two presses.
void press(int scanCode) {
    MGL_EventRecord event = keyEvent(scanCode);
    onKeyDown(&event);
}

using Sounds = std::vector<std::string>;

class WorldKeys : public GameWorld {};

// Both limits are exclusive: the eye must be more than 24 and less than 36 above the object's
// origin, and the squared horizontal distance must stay below 1000. Height plays no part in that
// distance: 10 and 30 to the side give 100 + 900 = 1000, just out of reach, while 31.6 gives
// 998.56, just within. The cases sit right at the edges, so a change from < to <= shows up here.
TEST_F(WorldKeys, EnterReachesATerminalOnlyWithinItsHeightBandAndDistance) {
    struct Case {
        float dx, dy, dz;
        bool reached;
    } cases[] = {
        {0, 30, 0, true},
        {0, 24, 0, false},      // the eye exactly 24 above the origin
        {0, 24.01f, 0, true},
        {0, 35.99f, 0, true},
        {0, 36, 0, false},      // exactly 36
        {10, 30, 30, false},    // horizontal distance squared exactly 1000
        {0, 30, 31.6f, true},   // 998.56
        {-31.6f, 30, 0, true},
        {0, 30, -31.7f, false}, // 1004.89
    };
    const Vec3 at = FIXTURE_PLACEMENTS[TERMINAL_MATH].position;
    for (const Case& c : cases) {
        // A case that reaches the terminal leaves the quiz open and the terminal selected, so each
        // case has to start from a fresh world.
        resetState();
        viewer.position = Vec3(at.x + c.dx, at.y + c.dy, at.z + c.dz);
        press(ENTER);
        const std::string where = std::to_string(c.dx) + " " + std::to_string(c.dy) + " " +
                                  std::to_string(c.dz);
        EXPECT_EQ(gameMode, c.reached ? MODE_QUIZ : MODE_WORLD) << where;
        // A press that reaches nothing must leave no selection behind, hence the null pointer for
        // the failing cases.
        EXPECT_EQ(selectedTerminal, c.reached ? object(TERMINAL_MATH) : nullptr) << where;
    }
}

TEST_F(WorldKeys, EnterAtATerminalOpensTheQuizOfItsSubjectWithTheGong) {
    const Vec3 at = FIXTURE_PLACEMENTS[TERMINAL_EPROG].position;
    viewer.position = Vec3(at.x + 5, at.y + 30, at.z);
    press(ENTER);
    EXPECT_EQ(gameMode, MODE_QUIZ);
    EXPECT_EQ(currentSubject, 3);
    EXPECT_EQ(selectedTerminal, object(TERMINAL_EPROG));
    EXPECT_EQ(sounds(), Sounds{"play 9"});
}

// The small object adds 20 and the big one fills up to 100, with the sum capped at 100: 90 + 20
// gives 100, not 110. Energy below zero is counted from where it stands, so -5 becomes 15. At full
// energy the object is used up all the same.
TEST_F(WorldKeys, HealthObjectsGiveEnergyOnceAndVanish) {
    struct Case {
        int object;
        int before, after;
    } cases[] = {
        {HEALTH_SMALL, 50, 70}, {HEALTH_SMALL, 90, 100}, {HEALTH_SMALL, -5, 15},
        {HEALTH_BIG, 1, 100},   {HEALTH_BIG, 100, 100},
    };
    for (const Case& c : cases) {
        resetState();
        health = c.before;
        const Vec3 at = FIXTURE_PLACEMENTS[c.object].position;
        viewer.position = Vec3(at.x, at.y + 30, at.z + 10);
        press(ENTER);
        EXPECT_EQ(health, c.after) << c.object << " from " << c.before;
        EXPECT_EQ(object(c.object)->visible, 0);
        EXPECT_EQ(gameMode, MODE_WORLD);
        // Reading the sounds also empties the record, so the second read below sees only what the
        // second Enter played.
        EXPECT_EQ(sounds(), Sounds{"play 12"});
        // Taken: neither in reach nor worth anything again.
        health = 10;
        // Energy was put down to 10 first because at 100 the cap would hide a second gift.
        press(ENTER);
        EXPECT_EQ(health, 10);
        EXPECT_EQ(selectedTerminal, nullptr);
        EXPECT_EQ(sounds(), Sounds{});
    }
}

// The search has to compare all objects in reach and replace its choice only for a strictly
// smaller distance; with <= the later object would win a tie. The energy tells the two apart as
// well: from 50 the small one gives 70, the big one 100.
TEST_F(WorldKeys, EnterTakesTheNearestAndOfEqualDistancesTheEarlierObject) {
    // Small at 10 to the right, big at 10 to the left: equal, the small one comes first.
    object(HEALTH_SMALL)->position = Vec3(10, 0, 0);
    object(HEALTH_BIG)->position = Vec3(-10, 0, 0);
    health = 50;
    press(ENTER);
    EXPECT_EQ(selectedTerminal, object(HEALTH_SMALL));
    EXPECT_EQ(health, 70);
    // The big one nearer than the small one.
    resetState();
    object(HEALTH_SMALL)->position = Vec3(10, 0, 0);
    // At 9 against 10 the later object in the list wins, which shows that the search does not
    // simply stop at the first one in reach.
    object(HEALTH_BIG)->position = Vec3(-9, 0, 0);
    health = 50;
    press(ENTER);
    EXPECT_EQ(selectedTerminal, object(HEALTH_BIG));
    EXPECT_EQ(health, 100);
}

TEST_F(WorldKeys, EnterIgnoresRobotsAndObjectsOfOtherScenes) {
    // A robot right below the eye and a health object of scene 1 at the same place.
    object(ROBOT_A)->position = Vec3(0, 0, 0);
    object(HEALTH_OTHER_SCENE)->position = Vec3(0, 0, 0);
    health = 50;
    press(ENTER);
    EXPECT_EQ(selectedTerminal, nullptr);
    EXPECT_EQ(health, 50);
    EXPECT_EQ(object(HEALTH_OTHER_SCENE)->visible, 1);
    // Only the scene number changes before the second Enter. That the object is now taken proves
    // it was in reach the first time and was passed over for its scene alone.
    objectStore.currentScene = 1;
    press(ENTER);
    EXPECT_EQ(selectedTerminal, object(HEALTH_OTHER_SCENE));
    EXPECT_EQ(health, 70);
}

// Two doors out of scene 0 and one out of scene 1.
class Doors : public GameWorld {
protected:
    // The base set-up must run first, since findObject needs the filled object store and the door
    // list is replaced here. The old array is freed with delete[] and its successor made with
    // new[], so the list goes on holding the same kind of allocation.
    void SetUp() override {
        GameWorld::SetUp();
        delete[] doorList.doors;
        doorList.doors = new Door[3];
        doorList.count = 3;
        Object3D* lab2 = objectStore.findObject("LAB2");
        Object3D* lab = objectStore.findObject("LAB");
        // The order is entry point, exit point, world object on either side, then scene on either
        // side. Door 0 thus leads from (100, 30, 0) in scene 0 to (500, 40, 500) in scene 1, where
        // LAB2 becomes the viewer's world.
        doorList.doors[0] = {Vec3(100, 30, 0), Vec3(500, 40, 500), lab, lab2, 0, 1};
        doorList.doors[1] = {Vec3(-100, 30, 0), Vec3(600, 40, 600), lab, lab2, 0, 2};
        doorList.doors[2] = {Vec3(0, 30, 0), Vec3(700, 50, 700), lab2, lab, 1, 0};
    }
};

// Height is measured here between the eye and the door's own entry point, with 5 either way
// already too far: at a door height of 30, 34.9 and 25.1 work, 35 and 25 do not. The horizontal
// limit is the one for terminals, a squared distance below 1000.
TEST_F(Doors, SpaceReachesADoorWithinFiveUnitsOfHeightAndTheDistance) {
    struct Case {
        Vec3 eye;
        int door;  // -1: none
    } cases[] = {
        {Vec3(100, 30, 0), 0},     {Vec3(100, 34.9f, 0), 0}, {Vec3(100, 35, 0), -1},
        {Vec3(100, 25, 0), -1},    {Vec3(100, 25.1f, 0), 0}, {Vec3(110, 30, 30), -1},
        {Vec3(131.6f, 30, 0), 0},  {Vec3(-100, 30, 20), 1},
        {Vec3(0, 30, 0), -1},      // door 2 lies in scene 1
    };
    for (const Case& c : cases) {
        resetState();
        viewer.position = c.eye;
        press(SPACE);
        const std::string where = std::to_string(c.eye.x) + " " + std::to_string(c.eye.y) +
                                  " " + std::to_string(c.eye.z);
        // A case without a door must leave scene, position and sounds untouched. It ends here
        // because -1 must not be used as an index into the doors below.
        if (c.door < 0) {
            EXPECT_EQ(selectedDoor, nullptr) << where;
            EXPECT_EQ(objectStore.currentScene, 0) << where;
            EXPECT_EQ(viewer.position.x, c.eye.x) << where;
            EXPECT_EQ(sounds(), Sounds{}) << where;
            continue;
        }
        const Door& door = doorList.doors[c.door];
        EXPECT_EQ(selectedDoor, &door) << where;
        EXPECT_EQ(objectStore.currentScene, door.sceneB) << where;
        EXPECT_EQ(viewer.world, door.objectB) << where;
        EXPECT_EQ(viewer.position.x, door.pointB.x) << where;
        EXPECT_EQ(viewer.position.y, door.pointB.y) << where;
        EXPECT_EQ(viewer.position.z, door.pointB.z) << where;
        const Sounds played = sounds();
        // Either of two sounds may accompany a door, so a single passage can only be checked
        // against both; BothDoorSoundsComeUp checks that each of them occurs.
        EXPECT_TRUE(played == Sounds{"play 5"} || played == Sounds{"play 6"}) << where;
    }
}

// Going through a door moves the viewer but must not touch the orientation or the pitch. Door 1
// gets the entry point of door 0, and the exits differ in scene, 1 against 2, so the scene alone
// shows which door was taken.
TEST_F(Doors, OfTwoDoorsAtTheSameDistanceTheEarlierOneLeadsAndTheViewIsKept) {
    doorList.doors[1].pointA = Vec3(100, 30, 0);
    viewer.position = Vec3(100, 31, 10);
    viewer.orientation.yaw(30);
    const Mat3 turned = viewer.orientation;
    press(HOME);
    press(SPACE);
    EXPECT_EQ(selectedDoor, &doorList.doors[0]);
    EXPECT_EQ(objectStore.currentScene, 1);
    EXPECT_EQ(viewer.pitch, 15);
    Mat3 tilted = turned;
    // The expected matrix repeats the single pitch step of the HOME key on a copy taken before it,
    // so the entries can be compared exactly, without a tolerance.
    tilted.pitch(15);
    EXPECT_EQ(viewer.orientation.m12, tilted.m12);
    EXPECT_EQ(viewer.orientation.m00, tilted.m00);
    // In scene 1 the way back is door 2, from its own first point.
    viewer.position = Vec3(0, 30, 0);
    press(SPACE);
    EXPECT_EQ(selectedDoor, &doorList.doors[2]);
    EXPECT_EQ(objectStore.currentScene, 0);
}

TEST_F(Doors, BothDoorSoundsComeUp) {
    bool heard5 = false, heard6 = false;
    // The choice of sound varies from one passage to the next, so the loop tries up to 40 times
    // and stops once both were heard. With even odds, one sound would stay out in about 2 of 2^40
    // runs.
    for (int i = 0; i < 40 && !(heard5 && heard6); ++i) {
        resetState();
        viewer.position = Vec3(100, 30, 0);
        press(SPACE);
        const Sounds played = sounds();
        heard5 = heard5 || played == Sounds{"play 5"};
        heard6 = heard6 || played == Sounds{"play 6"};
    }
    EXPECT_TRUE(heard5 && heard6);
}

// Sums the absolute differences of all nine entries from the level view's matrix. Repeated turns
// leave rounding errors, so callers test for a sum below 1e-5 instead of equality.
float distanceToBase(const Mat3& m) {
    const Mat3& b = baseMatrix;
    return std::fabs(m.m00 - b.m00) + std::fabs(m.m01 - b.m01) + std::fabs(m.m02 - b.m02) +
           std::fabs(m.m10 - b.m10) + std::fabs(m.m11 - b.m11) + std::fabs(m.m12 - b.m12) +
           std::fabs(m.m20 - b.m20) + std::fabs(m.m21 - b.m21) + std::fabs(m.m22 - b.m22);
}

TEST_F(WorldKeys, HomeAndEndTiltInFifteenDegreeStepsUpToNinety) {
    struct Case {
        int pitch, key, after;
    } cases[] = {
        {0, HOME, 15},  {0, END, -15},  {75, HOME, 90}, {90, HOME, 90},
        {90, END, 75},  {-90, END, -90}, {-90, HOME, -75}, {-75, END, -90},
    };
    for (const Case& c : cases) {
        resetState();
        // Reach the starting tilt with the keys themselves.
        for (int p = 0; p != c.pitch; p += c.pitch > 0 ? 15 : -15) press(c.pitch > 0 ? HOME : END);
        ASSERT_EQ(viewer.pitch, c.pitch);
        press(c.key);
        EXPECT_EQ(viewer.pitch, c.after) << c.pitch << " key " << c.key;
    }
    // Up as far as it goes and back down again gives the level view.
    resetState();
    // Six presses reach 90; the other two must change neither the pitch nor the matrix. If the
    // matrix turned on while the pitch stayed at 90, six END presses would bring the pitch to 0
    // but leave the view 30 degrees off.
    for (int i = 0; i < 8; ++i) press(HOME);
    EXPECT_EQ(viewer.pitch, 90);
    EXPECT_NEAR(viewer.orientation.m12, -baseMatrix.m11, 1e-5);  // straight up
    for (int i = 0; i < 6; ++i) press(END);
    EXPECT_EQ(viewer.pitch, 0);
    EXPECT_LT(distanceToBase(viewer.orientation), 1e-5f);
}

TEST_F(WorldKeys, InsertLevelsTheViewFromAnyTilt) {
    // Positive counts press HOME, negative ones END. Zero tries Insert on a view already level,
    // and 6 and -6 try it from the limits of 90 and -90.
    for (int presses : {0, 1, 4, 6, -3, -6}) {
        resetState();
        for (int i = 0; i < std::abs(presses); ++i) press(presses > 0 ? HOME : END);
        press(INSERT);
        EXPECT_EQ(viewer.pitch, 0) << presses;
        EXPECT_LT(distanceToBase(viewer.orientation), 1e-5f) << presses;
    }
}

TEST_F(WorldKeys, TabCyclesTheRobotsOfTheSceneThenTheOwnView) {
    press(TAB);
    EXPECT_EQ(viewpoint, object(ROBOT_A));
    EXPECT_EQ(firstPerson, 0);
    EXPECT_EQ(objectStore.viewIndex, ROBOT_A);
    EXPECT_EQ(sounds(), Sounds{"play 7"});
    press(TAB);  // ROBOT_B is in scene 1
    EXPECT_EQ(viewpoint, object(ROBOT_C));
    EXPECT_EQ(objectStore.viewIndex, ROBOT_C);
    press(TAB);
    EXPECT_EQ(viewpoint, nullptr);
    EXPECT_EQ(firstPerson, 1);
    // One past the last object: the search ran off the list without finding another robot, and the
    // next Tab begins again at its start.
    EXPECT_EQ(objectStore.viewIndex, FIXTURE_OBJECTS);
    // Two Tabs were pressed since the last read, but only one camera sound is expected.
    EXPECT_EQ(sounds(), Sounds{"play 7"});
    press(TAB);
    EXPECT_EQ(viewpoint, object(ROBOT_A));
}

TEST_F(WorldKeys, TabInASceneWithoutRobotsKeepsTheOwnViewWithTheCameraSound) {
    objectStore.currentScene = 2;
    press(TAB);
    EXPECT_EQ(viewpoint, nullptr);
    EXPECT_EQ(firstPerson, 1);
    EXPECT_EQ(sounds(), Sounds{"play 7"});
    // Viewing from the list's last object: the next Tab goes back to the own view at once.
    objectStore.currentScene = 1;
    object(HEALTH_OTHER_SCENE)->canBeViewpoint = 1;
    press(TAB);
    press(TAB);
    EXPECT_EQ(viewpoint, object(HEALTH_OTHER_SCENE));
    EXPECT_EQ(objectStore.viewIndex, FIXTURE_OBJECTS - 1);
    press(TAB);
    EXPECT_EQ(viewpoint, nullptr);
    EXPECT_EQ(firstPerson, 1);
    // Leaving the last object keeps the index there, unlike the cycle above, where the search ran
    // on to FIXTURE_OBJECTS.
    EXPECT_EQ(objectStore.viewIndex, FIXTURE_OBJECTS - 1);
    object(HEALTH_OTHER_SCENE)->canBeViewpoint = 0;
}

// A key that opens a page also closes it, and the other keys tried must leave the mode alone. Esc
// is missing because it ends the main loop instead of changing the mode; quitsOn covers it.
TEST_F(WorldKeys, EachScreenAnswersOnlyToItsOwnKeys) {
    struct Case {
        GameMode mode;
        int key;
        GameMode after;
    } cases[] = {
        {MODE_WORLD, F1, MODE_KEY_HELP},      {MODE_WORLD, F2, MODE_REPORT_CARD},
        {MODE_KEY_HELP, F1, MODE_WORLD},      {MODE_KEY_HELP, F2, MODE_KEY_HELP},
        {MODE_KEY_HELP, SPACE, MODE_KEY_HELP}, {MODE_REPORT_CARD, F2, MODE_WORLD},
        {MODE_REPORT_CARD, F1, MODE_REPORT_CARD}, {MODE_REPORT_CARD, ENTER, MODE_REPORT_CARD},
        {MODE_INTRO, F1, MODE_INTRO},          {MODE_INTRO, ENTER, MODE_INTRO},
        {MODE_INTRO, SPACE, MODE_WORLD},       {MODE_QUIZ, F1, MODE_QUIZ},
        {MODE_QUIZ, SPACE, MODE_QUIZ},         {MODE_EXTRO, F2, MODE_EXTRO},
        {MODE_GAME_OVER, TAB, MODE_GAME_OVER}, {MODE_SECRET, F1, MODE_SECRET},
    };
    for (const Case& c : cases) {
        resetState();
        gameMode = c.mode;
        press(c.key);
        EXPECT_EQ(gameMode, c.after) << "mode " << c.mode << " key " << c.key;
    }
}

TEST_F(WorldKeys, LeavingTheIntroSetsTheWorldsDrawColour) {
    MGL_dc* dc = MGL_createMemoryDC(640, 480);
    MGL_makeCurrentDC(dc);
    // Starts from a colour other than the world's, so that 11 can only come from the key handler.
    MGL_setDrawColor(109);
    gameMode = MODE_INTRO;
    press(SPACE);
    EXPECT_EQ(gameMode, MODE_WORLD);
    EXPECT_EQ(dc->color, 11);
    // The context is deselected before it is destroyed, so that the library does not keep a
    // destroyed one as current.
    MGL_makeCurrentDC(nullptr);
    MGL_destroyDC(dc);
}

// Whether the key ends the game: run through the framework's main loop, a quit ends the loop
// after the iteration of the key, else it runs to the script's end at iteration 3.
int iterations = 0;
void countIteration() { ++iterations; }

// Takes the mode and open screens as the caller left them, so they must be set up before the call.
// The counter is cleared just before the loop, since it outlives the call: a result of 1 means
// that the key stopped the loop, while without a quit it goes on to the script's end.
bool quitsOn(int scanCode) {
    HeadlessOptions options;
    options.script = "1 press " + std::to_string(scanCode) + "\n3 end\n";
    headlessConfigure(options);
    EXPECT_NE(frameworkInit("Orvan"), nullptr);
    frameworkSetKeyDownHandler(onKeyDown);
    frameworkSetLoopCallback(countIteration);
    frameworkSetFrameCallback(nullptr);
    const FrameworkModeInfo mode = {640, 480, 8, MODE_FLAG_8BIT};
    EXPECT_EQ(frameworkSetMode(&mode, 1, 2, 1), 1);
    iterations = 0;
    frameworkRunMainLoop();
    return iterations == 1;
}

TEST_F(WorldKeys, EscEndsTheGameOnlyInTheWorldAndOnTheQuizPage) {
    struct Case {
        GameMode mode;
        bool quits;
    } cases[] = {
        {MODE_WORLD, true},     {MODE_QUIZ, true},     {MODE_REPORT_CARD, false},
        {MODE_KEY_HELP, false}, {MODE_INTRO, false},   {MODE_EXTRO, false},
        {MODE_GAME_OVER, false}, {MODE_SECRET, false},
    };
    for (const Case& c : cases) {
        resetState();
        gameMode = c.mode;
        EXPECT_EQ(quitsOn(ESC), c.quits) << "mode " << c.mode;
        // Even where Esc ends the loop, the mode itself stays as it was.
        EXPECT_EQ(gameMode, c.mode);
    }
}

TEST_F(WorldKeys, SpaceClosesATextScreenAndSilencesTheModem) {
    struct Case {
        GameMode mode;
        TextScroller* screen;
        bool quits;
    } cases[] = {
        {MODE_INTRO, &introScroller, false},
        {MODE_EXTRO, &extroScroller, true},
        {MODE_GAME_OVER, &gameOverScroller, true},
    };
    dir.write("text.qvd", "a line\n");
    for (const Case& c : cases) {
        resetState();
        gameMode = c.mode;
        ASSERT_EQ(c.screen->openScroller("text.qvd", &screenAnimation), 1);
        soundManager.playSound(10);
        // Drops the record of starting sound 10, so that the check below sees only what the key
        // caused.
        sounds();
        EXPECT_EQ(quitsOn(SPACE), c.quits) << "mode " << c.mode;
        EXPECT_FALSE(c.screen->file->isOpen()) << "mode " << c.mode;
        EXPECT_EQ(sounds(), Sounds{"stop 10"}) << "mode " << c.mode;
        // Space leads from the intro into the world, while the other two screens end the game and
        // keep their mode.
        EXPECT_EQ(gameMode, c.quits ? c.mode : MODE_WORLD);
    }
}

}  // namespace

namespace {

TEST_F(WorldKeys, TheViewIsNotTiltedDuringAJump) {
    press(71);
    ASSERT_EQ(viewer.pitch, 15);
    const Mat3 tilted = viewer.orientation;
    // A jump step of 4 stands for a jump under way and -1 for none. The matrix is checked along
    // with the pitch, since either could change without the other. Insert working again after the
    // reset shows that the jump alone held the keys back.
    jumpStep = 4;
    for (int key : {71, 79, 82}) {
        press(key);
        EXPECT_EQ(viewer.pitch, 15) << key;
        EXPECT_EQ(viewer.orientation.m12, tilted.m12) << key;
    }
    jumpStep = -1;
    press(82);
    EXPECT_EQ(viewer.pitch, 0);
}

}  // namespace
