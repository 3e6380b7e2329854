// The frame callback: clears the back buffer, advances a running jump, draws the screen of the
// game mode (the 3D world with its energy bar, or a screen over the background bitmap) and
// shows the frame with a wait for the retrace.
#include "game/frame_drawing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/light_object.h"
#include "engine/object_store.h"
#include "engine/span_buffer.h"
#include "engine/viewer.h"
#include "game/colours.h"
#include "game/global_objects.h"
#include "game/globals.h"
#include "game/key_help.h"
#include "game/question_catalogue.h"
#include "game/sound_numbers.h"
#include "game/world_update.h"
#include "platform/framework/framework.h"
#include "platform/kit/mgl.h"

namespace {

// The view from a placed object is 30 above its origin; the player's figure stands 30 below
// the eye.
constexpr float EYE_HEIGHT = 30.0f;

// The energy bar: a raised border, filled from the left in proportion to the energy.
constexpr int BAR_LEFT = 10, BAR_TOP = 10, BAR_RIGHT = 100, BAR_BOTTOM = 30;
constexpr int BAR_FILL_LEFT = 13, BAR_FILL_TOP = 13, BAR_FILL_BOTTOM = 29;
constexpr double BAR_FILL_WIDTH = 86.0;

// The view matrix of a placed object: its orientation turned by its heading about the
// vertical axis, transposed, then the base matrix's axis flip and scale.
Mat3 viewFromObject(const LightObject& object) {
    Mat3 turned = object.orientation;
    turned.yaw(object.heading);
    const Mat3 transposed(turned.m00, turned.m10, turned.m20, turned.m01, turned.m11, turned.m21,
                          turned.m02, turned.m12, turned.m22);
    return transposed.multiply(baseMatrix);
}

void drawEnergyBar() {
    MGL_drawBevelBorder(BAR_LEFT, BAR_TOP, BAR_RIGHT, BAR_BOTTOM, 1, 1);
    if (health > 0) {
        const int width = static_cast<int>(BAR_FILL_WIDTH * health / 100.0);
        MGL_fillRectangle(BAR_FILL_LEFT, BAR_FILL_TOP, BAR_FILL_LEFT + width, BAR_FILL_BOTTOM);
        return;
    }
    // The energy is used up: this frame is still shown, the next one is the game-over screen.
    gameMode = MODE_GAME_OVER;
    gameOverScroller.openScroller("ex.qvd", &screenAnimation);
    MGL_setDrawColor(TEXT_COLOUR);
    soundManager.playSound(SOUND_TERMINATED);
}

void drawWorld() {
    std::fill(zBuffer, zBuffer + pixelCount, 0.0f);
    resetSpanBuffer();
    // Without a viewpoint (none was ever chosen) the view is the player's own.
    if (firstPerson || !viewpoint) {
        // The scene's models, then its visible placed objects; robots may fire in this view.
        // The player's own figure is left out.
        objectStore.drawScene(&viewer.orientation, &viewer.position, 1);
    } else {
        objectViewMatrix = viewFromObject(*viewpoint);
        objectViewPosition = viewpoint->position + Vec3(0.0f, EYE_HEIGHT, 0.0f);
        // The player's figure follows the viewer: its turns without the base matrix.
        LightObject* figure = objectStore.player;
        if (figure) {
            figure->orientation = inverseBaseMatrix.multiply(viewer.orientation);
            viewer.position.subtract(Vec3(0.0f, EYE_HEIGHT, 0.0f), figure->position);
        }
        objectStore.drawScene(&objectViewMatrix, &objectViewPosition, firstPerson);
    }
    drawEnergyBar();
}

// Every screen that is not the 3D world stands on the background bitmap.
void drawBackground() { MGL_drawBitmap(*drawContextRef, 0, 0, backgroundBitmap, 0); }

// The message of a subject already done, per subject: where it starts and what it says.
struct DoneMessage {
    int x;
    const char* text;
};
constexpr DoneMessage DONE_MESSAGES[SUBJECT_COUNT] = {
    {80, "Der Teilbereich MATHEMATIK ist bereits erledigt!"},
    {50, "Der Teilbereich ELEKTROTECHNIK ist bereits erledigt!"},
    {50, "Der Teilbereich MATHEMATISCHE LOGIK ist bereits erledigt!"},
    {150, "Der Teilbereich EPROG ist bereits erledigt!"},
    {80, "Der Teilbereich ALGODAT 1 ist bereits erledigt!"},
};
constexpr int DONE_MESSAGE_Y = 200;
constexpr int QUESTION_X = 50;
constexpr int QUESTION_Y = 100;

// A page that only shows a message (or nothing) and the Enter prompt; Enter leaves it.
void drawMessagePage(const DoneMessage* message) {
    if (message) {
        MGL_setDrawColor(TEXT_COLOUR);
        MGL_drawTextAt(message->x, DONE_MESSAGE_Y, message->text);
    }
    MGL_setDrawColor(PROMPT_COLOUR);
    MGL_drawTextAt(100, 450, "<Enter drücken, um zum Spiel zurückzukehren>");
    MGL_setDrawColor(NORMAL_COLOUR);
    chosenAnswer = 0;
}

// The quiz page of the current subject. A question is picked on the first frame of a visit and
// stays until the page is left.
void drawQuizPage() {
    SubjectQuestions& subject = questionCatalogue.subjects[currentSubject];
    if (subject.done) {
        drawMessagePage(&DONE_MESSAGES[currentSubject]);
        return;
    }
    if (!currentQuestion) currentQuestion = questionCatalogue.pickQuestion(currentSubject);
    // A subject without a complete question in the file has nothing to ask: the page shows
    // only its prompt, so that Enter leads back to the game.
    if (!currentQuestion) {
        drawMessagePage(nullptr);
        return;
    }
    subject.attempt = currentQuestion->showQuestion(QUESTION_X, QUESTION_Y, subject.attempt);
}

void drawScreen(TextScroller& screen) {
    drawBackground();
    screen.drawScroller();
}

}  // namespace

void drawFrame() {
    // A system-memory buffer: cleared with 32-bit stores, without locking.
    std::memset(frameBuffer, 0, static_cast<std::size_t>(frameWordCount) * sizeof(std::uint32_t));
    // In every mode: a jump begun just before a key opened another screen goes on behind it.
    if (jumpStep >= 0) advanceJump();
    switch (gameMode) {
        case MODE_WORLD: drawWorld(); break;
        case MODE_QUIZ:
            drawBackground();
            drawQuizPage();
            break;
        case MODE_REPORT_CARD:
            drawBackground();
            questionCatalogue.showReportCard();
            break;
        case MODE_EXTRO: drawScreen(extroScroller); break;
        case MODE_KEY_HELP:
            drawBackground();
            drawKeyHelp();
            break;
        case MODE_INTRO: drawScreen(introScroller); break;
        case MODE_GAME_OVER: drawScreen(gameOverScroller); break;
        case MODE_SECRET: drawScreen(secretScroller); break;
    }
    frameworkSwapBuffers(1);
}
