#include "game/text_scroller.h"

#include "game/colours.h"
#include "game/frame_ring.h"
#include "game/global_objects.h"
#include "game/globals.h"
#include "game/sound_numbers.h"
#include "platform/framework/interval_timer.h"
#include "platform/kit/mgl.h"

namespace {

constexpr int LOGO_X = 480;
constexpr int LOGO_Y = 10;
constexpr int LINE_X = 50;
// A new line enters here, just below the last screen row.
constexpr int ENTRY_Y = 480;
constexpr int CAPTION_X = 50;
constexpr int CAPTION_Y = 400;
constexpr int PROMPT_Y = 450;

// What each kind of screen shows once its text has run out; the secret screen has no caption.
struct EndTexts {
    const char* caption;
    int promptX;
    const char* prompt;
};
const EndTexts END_TEXTS[] = {
    {"Stelle Netzwerkverbindung her ...", 100, "<Leertaste drücken, um das Spiel zu beginnen>"},
    {"Trenne Netzwerkverbindung ...", 100, "<Leertaste drücken, um das Spiel zu beenden>"},
    {"Trenne Netzwerkverbindung ...", 100, "<Leertaste drücken, um das Spiel zu beenden>"},
    {nullptr, 70, "<Leertaste drücken, um zum Spiel zurückzukehren>"},
};

}  // namespace

TextScroller::TextScroller(std::uint32_t stepMicroseconds, int framesEvery, int kind)
    : stepMicroseconds(stepMicroseconds), framesEvery(framesEvery), kind(kind) {}

TextScroller::~TextScroller() {
    if (file) closeScroller();
}

int TextScroller::openScroller(const char* fileName, FrameRing* animation) {
    // The stream stays, opened or not. A screen without its file shows no logo but runs as an
    // empty text would, so that its caption and prompt still tell the player how to go on.
    if (!file) file = std::make_unique<LineReader>();
    const bool opened = file->open(fileName);
    if (opened && animation) currentFrame = animation->head;
    startTimer();
    return opened ? 1 : 0;
}

int TextScroller::drawScroller() {
    MGL_setDrawColor(TEXT_COLOUR);
    if (currentFrame) {
        MGL_drawBitmapTransparent(*drawContextRef, LOGO_X, LOGO_Y, currentFrame->bitmap,
                                  TRANSPARENT_COLOUR, 1);
    }
    for (int i = 0; i < SCROLLER_LINES; ++i) {
        if (lines[i]) {
            MGL_drawTextAt(LINE_X, ENTRY_Y - SCROLLER_LINE_SPACING * i - scrollOffset,
                           lines[i].get());
        }
    }
    // At most one step a frame; the timer restarts with each step, so time beyond a step's
    // length is not made up later.
    const bool stepDue = elapsedMicroseconds() > stepMicroseconds;
    if (!scrolling) {
        if (stepDue) logoStep();
        drawEndTexts();
        return 1;
    }
    if (stepDue) {
        logoStep();
        scrollStep();
    }
    return 1;
}

int TextScroller::closeScroller() {
    for (auto& line : lines) line.reset();
    stopTimer();
    if (!file) return 0;
    file->close();
    return 1;
}

// The step count restarts at 1, not 0, so the logo moves on every (framesEvery − 1)th step.
void TextScroller::logoStep() {
    stopTimer();
    startTimer();
    stepCount += 1;
    if (framesEvery > 0 && stepCount % framesEvery == 0) {
        stepCount = 1;
        if (currentFrame) currentFrame = currentFrame->next;
    }
}

// One pixel up; every SCROLLER_LINE_SPACING pixels the oldest line goes and the next line of
// the file comes in at the bottom.
void TextScroller::scrollStep() {
    scrollOffset += 1;
    if (scrollOffset % SCROLLER_LINE_SPACING != 0) return;
    scrollOffset = 0;
    for (int i = SCROLLER_LINES - 1; i >= 1; --i) lines[i] = std::move(lines[i - 1]);
    lines[0] = std::make_unique<char[]>(LINE_BUFFER_SIZE);
    if (file) file->readLine(lines[0].get());
    if (!file || file->atEnd()) {
        scrolling = 0;
        soundManager.playSound(SOUND_MODEM);  // loops until the screen closes
    }
}

void TextScroller::drawEndTexts() const {
    if (kind < SCROLLER_INTRO || kind > SCROLLER_SECRET) return;
    const EndTexts& texts = END_TEXTS[kind];
    if (texts.caption) {
        MGL_setDrawColor(TEXT_COLOUR);
        MGL_drawTextAt(CAPTION_X, CAPTION_Y, texts.caption);
    }
    MGL_setDrawColor(PROMPT_COLOUR);
    MGL_drawTextAt(texts.promptX, PROMPT_Y, texts.prompt);
}
