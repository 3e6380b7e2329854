/*
 * Keeps one question's texts and answer state and draws its quiz page. checkAnswer sets a flag,
 * showQuestion reads the flags on each call to choose the animation and the reply, and resetAnswer
 * clears them for the next visit. The page has no fixed rows for its texts: each block starts at
 * an offset from the y that drawTextLines returned for the block before.
 */
#include "game/question_record.h"

#include <cstring>

#include "game/colours.h"
#include "game/frame_ring.h"
#include "game/globals.h"
#include "platform/framework/interval_timer.h"
#include "platform/kit/mgl.h"

namespace {

constexpr int LINE_SPACING = 20;

}  // namespace

void QuestionRecord::setText(const char* text, int slot) {
    // The order must match QuestionTextSlot, since the slot number is the index.
    std::string* slots[] = {&question, &answer1, &answer2, &answer3, &wrongReply, &rightReply};
    if (slot < SLOT_QUESTION || slot > SLOT_RIGHT_REPLY) return;
    *slots[slot] = text;
}

int QuestionRecord::checkAnswer(int answer) {
    if (answer == rightAnswer) {
        answeredRight = 1;
        return 1;
    }
    answeredWrong = 1;
    return 0;
}

void QuestionRecord::resetAnswer() {
    answeredWrong = 0;
    answeredRight = 0;
}

int QuestionRecord::showQuestion(int x, int y, int attempt) {
    // The animation of the answer state; each of the three keeps its own frame.
    FrameNode** shown = answeredWrong ? &wrongFrame : answeredRight ? &rightFrame : &askFrame;
    if (*shown) {
        MGL_drawBitmapTransparent(*drawContextRef, 480, 10, (*shown)->bitmap,
                                  TRANSPARENT_COLOUR, 1);
        // At most one frame is advanced per call, however long the interval was, so a slow redraw
        // delays the animation instead of skipping frames.
        if (elapsedMicroseconds() > frameDelay) {
            stopTimer();
            startTimer();
            *shown = (*shown)->next;
        }
    }

    MGL_setDrawColor(TEXT_COLOUR);
    // With y 50 and a two-line question the last line is at 70, so answer 1 starts at 110; if that
    // is one line, answer 2 starts at 140.
    int yy = drawTextLines(question.c_str(), x, y) + 40;
    drawTextLines("1)", x, yy);
    yy = drawTextLines(answer1.c_str(), x + 40, yy) + 30;
    drawTextLines("2)", x, yy);
    yy = drawTextLines(answer2.c_str(), x + 40, yy) + 30;
    drawTextLines("3)", x, yy);
    yy = drawTextLines(answer3.c_str(), x + 40, yy);
    if (answeredWrong) {
        yy = drawTextLines(wrongReply.c_str(), x, yy + 60);
        if (attempt == 3) {
            yy = drawTextLines(
                "Dies war der dritte erfolglose Antritt!$$Deine Kraftreserven werden halbiert!", x,
                yy + 40);
        }
    }
    if (answeredRight) {
        yy = drawTextLines(rightReply.c_str(), x, yy + 60);
        if (attempt == 3) drawTextLines("Uff! Gerade noch im 3. Versuch geschafft!", x, yy + 40);
    }

    MGL_setDrawColor(PROMPT_COLOUR);
    MGL_drawTextAt(100, 450, "<Enter drücken, um zum Spiel zurückzukehren>");
    MGL_setDrawColor(NORMAL_COLOUR);
    return attempt;
}

int drawTextLines(const char* text, int x, int y) {
    char line[256];
    // The text is cut up in place below, so it works on a copy. strncpy writes no terminator when
    // the text fills the space, hence the next line.
    std::strncpy(line, text, sizeof line - 1);
    line[sizeof line - 1] = '\0';

    int lineY = y;
    bool first = true;
    for (char* piece = line; *piece;) {
        char* end = std::strchr(piece, '$');
        if (end) *end = '\0';
        // "A$$B" at y 100 draws A at 100, skips the empty piece without moving down, draws B at
        // 120 and returns 120.
        if (*piece) {
            if (!first) lineY += LINE_SPACING;
            MGL_drawTextAt(x, lineY, piece);
            first = false;
        }
        if (!end) break;
        piece = end + 1;
    }
    return lineY;
}
