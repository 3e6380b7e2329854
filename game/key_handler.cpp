// The key-down handler: every change of game mode but two (the frame drawing starts the
// game-over screen, the world update the secret screen), and the single-key commands of the
// 3D world. A key that the current mode does not name does nothing.
#include "game/key_handler.h"

#include "engine/door.h"
#include "engine/light_object.h"
#include "engine/object_store.h"
#include "engine/viewer.h"
#include "game/colours.h"
#include "game/global_objects.h"
#include "game/globals.h"
#include "game/question_catalogue.h"
#include "game/sound_numbers.h"
#include "platform/framework/interval_timer.h"
#include "platform/kit/mgl.h"
#include "platform/random/game_random.h"

namespace {

// Set-1 make codes of the keys the handler reads.
constexpr int SCAN_ESC = 1;
constexpr int SCAN_TAB = 15;
constexpr int SCAN_ENTER = 28;
constexpr int SCAN_SPACE = 57;
constexpr int SCAN_F1 = 59;
constexpr int SCAN_F2 = 60;
constexpr int SCAN_HOME = 71;
constexpr int SCAN_END = 79;
constexpr int SCAN_INSERT = 82;

constexpr int SCAN_1 = 2;
constexpr int SCAN_3 = 4;

// The third failed attempt at a subject halves the energy; below this the danger sound warns.
constexpr int FAILED_ATTEMPT = 3;
constexpr int LOW_HEALTH = 20;

// Reach of Enter and Space: the squared horizontal distance must be below this, and the
// nearest candidate wins; of equal distances the earlier one in its list.
constexpr float REACH_LIMIT = 1000.0f;
constexpr float FAR_AWAY = 1e15f;
// Enter reaches an object when the eye stands between these heights above its origin.
constexpr float OBJECT_EYE_LOW = 24.0f;
constexpr float OBJECT_EYE_HIGH = 36.0f;
// Space reaches a door when the eye is within this height of the door's first point.
constexpr float DOOR_EYE_RANGE = 5.0f;

constexpr int TILT_STEP = 15;
constexpr int TILT_LIMIT = 75;

constexpr int SMALL_HEALTH_GAIN = 20;
constexpr int FULL_HEALTH = 100;

// The candidate nearest to the viewer by horizontal distance among those offered; a later one
// replaces it only when strictly nearer.
template <typename T>
class Nearest {
public:
    void offer(T* candidate, const Vec3& offset) {
        const float distance = offset.x * offset.x + offset.z * offset.z;
        if (distance < distance_) {
            best_ = candidate;
            distance_ = distance;
        }
    }
    // The nearest, or null when it is not within reach.
    T* inReach() const { return distance_ < REACH_LIMIT ? best_ : nullptr; }

private:
    T* best_ = nullptr;
    float distance_ = FAR_AWAY;
};

// Tab: the next placed object of the current scene that can serve as a viewpoint, after the
// one viewed now; past the last one, back to the player's own view.
void nextViewpoint() {
    const int count = objectStore.lightObjectCount;
    bool searching = true;
    if (firstPerson) {
        objectStore.viewIndex = 0;
    } else if (objectStore.viewIndex == count - 1) {
        searching = false;
    } else {
        objectStore.viewIndex += 1;
    }
    LightObject* found = nullptr;
    if (searching) {
        for (; objectStore.viewIndex < count; ++objectStore.viewIndex) {
            LightObject* candidate = objectStore.lightObjects[objectStore.viewIndex];
            if (candidate->canBeViewpoint && candidate->sceneId == objectStore.currentScene) {
                found = candidate;
                break;
            }
        }
    }
    viewpoint = found;
    firstPerson = found ? 0 : 1;
    soundManager.playSound(SOUND_CAMERA);
}

// Enter: the nearest visible terminal or health object of the current scene in reach.
void useNearestObject() {
    Nearest<LightObject> nearest;
    for (int i = 0; i < objectStore.lightObjectCount; ++i) {
        LightObject* object = objectStore.lightObjects[i];
        if (object->kind <= KIND_ROBOT || object->sceneId != objectStore.currentScene ||
            !object->visible) {
            continue;
        }
        Vec3 d;
        viewer.position.subtract(object->position, d);
        if (d.y > OBJECT_EYE_LOW && d.y < OBJECT_EYE_HIGH) nearest.offer(object, d);
    }
    selectedTerminal = nearest.inReach();
    if (!selectedTerminal) return;

    const int kind = selectedTerminal->kind;
    if (kind >= KIND_TERMINAL_FIRST && kind <= KIND_TERMINAL_LAST) {
        // The quiz page's animation runs on the shared interval timer.
        startTimer();
        soundManager.playSound(SOUND_GONG);
        currentSubject = kind - KIND_TERMINAL_FIRST;
        gameMode = MODE_QUIZ;
    } else if (kind == KIND_HEALTH_SMALL) {
        health += SMALL_HEALTH_GAIN;
        if (health > FULL_HEALTH) health = FULL_HEALTH;
        selectedTerminal->visible = 0;
        soundManager.playSound(SOUND_SLURP);
    } else if (kind == KIND_HEALTH_BIG) {
        health = FULL_HEALTH;
        selectedTerminal->visible = 0;
        soundManager.playSound(SOUND_SLURP);
    }
}

// Space: through the nearest door of the current scene in reach, into its other scene. The
// orientation and the tilt stay as they were.
void walkThroughDoor() {
    Nearest<Door> nearest;
    for (int i = 0; i < doorList.count; ++i) {
        Door* door = &doorList.doors[i];
        if (door->sceneA != objectStore.currentScene) continue;
        Vec3 d;
        viewer.position.subtract(door->pointA, d);
        if (d.y > -DOOR_EYE_RANGE && d.y < DOOR_EYE_RANGE) nearest.offer(door, d);
    }
    selectedDoor = nearest.inReach();
    if (!selectedDoor) return;

    soundManager.playSound(gameRand() % 2 == 0 ? SOUND_BUBBLE : SOUND_SPACE_DOOR);
    viewer.position = selectedDoor->pointB;
    viewer.world = selectedDoor->objectB;
    objectStore.currentScene = selectedDoor->sceneB;
}

// Home and End: tilt by t degrees; no further than 90 degrees up or down.
void tilt(int t) {
    const int magnitude = viewer.pitch < 0 ? -viewer.pitch : viewer.pitch;
    const bool sameSign = (t > 0 && viewer.pitch > 0) || (t < 0 && viewer.pitch < 0);
    if (magnitude > TILT_LIMIT && sameSign) return;
    viewer.pitch += t;
    viewer.orientation.pitch(t);
}

// Insert: the view level again.
void levelView() {
    viewer.orientation.pitch(-viewer.pitch);
    viewer.pitch = 0;
}

// Space on a text screen: the screen closes and the modem sound it started when its text ran
// out stops.
void closeTextScreen(TextScroller& screen) {
    screen.closeScroller();
    soundManager.stopSound(SOUND_MODEM);
}

// All five subjects done: the ending screen.
void openEnding() {
    gameMode = MODE_EXTRO;
    extroScroller.openScroller("extro.qvd", &screenAnimation);
    soundManager.playSound(SOUND_APPLAUSE);
    MGL_setDrawColor(TEXT_COLOUR);
}

// 1, 2 or 3 on the quiz page, once, while a question is shown. A right answer gives the
// terminal its answered look.
void answer(int n) {
    if (!currentQuestion || chosenAnswer != -1) return;
    chosenAnswer = n;
    if (currentQuestion->checkAnswer(n)) {
        Object3D* answered = objectStore.findObject("QUESTION2");
        if (answered && selectedTerminal) selectedTerminal->model = answered;
        soundManager.playSound(gameRand() % 2 == 0 ? SOUND_CHEERS : SOUND_SUPERB);
    } else {
        soundManager.playSound(gameRand() % 2 == 0 ? SOUND_ARGH : SOUND_FLUSH);
    }
}

// Enter on the quiz page, once an answer was given or the page shows only a message: the
// subject's bookkeeping, then back to the game or on to the ending.
void leaveQuiz() {
    if (chosenAnswer == -1) return;
    gameMode = MODE_WORLD;
    stopTimer();
    SubjectQuestions& subject = questionCatalogue.subjects[currentSubject];
    if (!subject.done) {
        subject.done = currentQuestion && currentQuestion->answeredRight == 1 ? 1 : 0;
        if (subject.attempt == FAILED_ATTEMPT && !subject.done) health = health / 2;
    }
    if (questionCatalogue.allSubjectsPassed()) {
        openEnding();
    } else if (health > 0 && health < LOW_HEALTH) {
        soundManager.playSound(SOUND_DANGER);
    }
    if (currentQuestion) {
        currentQuestion->resetAnswer();
        currentQuestion = nullptr;
    }
    chosenAnswer = -1;
}

void onQuizKey(int scanCode) {
    if (scanCode == SCAN_ESC) {
        frameworkQuit();
    } else if (scanCode >= SCAN_1 && scanCode <= SCAN_3) {
        answer(scanCode - SCAN_1 + 1);
    } else if (scanCode == SCAN_ENTER) {
        leaveQuiz();
    }
}

// Space on the secret screen: the first subject not yet done, in the order #MATH, #EPROG,
// #MATHLOG, #ETEC, #ALGODAT1, becomes done.
void leaveSecretScreen() {
    closeTextScreen(secretScroller);
    constexpr int ORDER[SUBJECT_COUNT] = {SUBJECT_MATH, SUBJECT_EPROG, SUBJECT_MATHLOG,
                                          SUBJECT_ETEC, SUBJECT_ALGODAT1};
    for (int s : ORDER) {
        if (!questionCatalogue.subjects[s].done) {
            questionCatalogue.subjects[s].done = 1;
            break;
        }
    }
    if (questionCatalogue.allSubjectsPassed()) {
        openEnding();
    } else {
        gameMode = MODE_WORLD;
        MGL_setDrawColor(NORMAL_COLOUR);
    }
}

void onWorldKey(int scanCode) {
    switch (scanCode) {
        case SCAN_ESC: frameworkQuit(); break;
        case SCAN_TAB: nextViewpoint(); break;
        case SCAN_ENTER: useNearestObject(); break;
        case SCAN_SPACE: walkThroughDoor(); break;
        case SCAN_F1: gameMode = MODE_KEY_HELP; break;
        case SCAN_F2: gameMode = MODE_REPORT_CARD; break;
        // A running jump restores its saved orientation at every step, which would undo a
        // tilt while the pitch kept it; so the view is tilted only between jumps.
        case SCAN_HOME:
            if (jumpStep < 0) tilt(TILT_STEP);
            break;
        case SCAN_END:
            if (jumpStep < 0) tilt(-TILT_STEP);
            break;
        case SCAN_INSERT:
            if (jumpStep < 0) levelView();
            break;
        default: break;
    }
}

}  // namespace

void onKeyDown(MGL_EventRecord* event) {
    const int scanCode = eventScanCode(*event);
    switch (gameMode) {
        case MODE_WORLD: onWorldKey(scanCode); break;
        case MODE_QUIZ: onQuizKey(scanCode); break;
        case MODE_REPORT_CARD:
            if (scanCode == SCAN_F2) gameMode = MODE_WORLD;
            break;
        case MODE_KEY_HELP:
            if (scanCode == SCAN_F1) gameMode = MODE_WORLD;
            break;
        case MODE_INTRO:
            if (scanCode == SCAN_SPACE) {
                closeTextScreen(introScroller);
                gameMode = MODE_WORLD;
                MGL_setDrawColor(NORMAL_COLOUR);
            }
            break;
        case MODE_EXTRO:
            if (scanCode == SCAN_SPACE) {
                closeTextScreen(extroScroller);
                frameworkQuit();
            }
            break;
        case MODE_GAME_OVER:
            if (scanCode == SCAN_SPACE) {
                closeTextScreen(gameOverScroller);
                frameworkQuit();
            }
            break;
        case MODE_SECRET:
            if (scanCode == SCAN_SPACE) leaveSecretScreen();
            break;
    }
}
