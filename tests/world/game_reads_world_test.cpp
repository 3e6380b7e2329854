// The game's own readers on the built files: the question catalogue reads every question, the
// animation rings load every frame, and every quiz page the game draws keeps its texts above the
// prompt at the foot of the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "game/frame_ring.h"
#include "game/globals.h"
#include "game/question_catalogue.h"
#include "platform/kit/mgl.h"
#include "tests/world/game_folder.h"

namespace {

// Lets the game's own FrameRing and QuestionCatalogue load the built files, then examines the
// results. The quiz pages are really drawn, into a memory context, and the pixels are searched for
// the text colour 109. SetUp sets MGL_ROOT before anything is loaded, because the rings and the
// font are named without a folder.
class GameReadsTheWorld : public ::testing::Test {
protected:
    void SetUp() override { setenv("MGL_ROOT", ORVAN_GAME_DIR, 1); }
};

TEST_F(GameReadsTheWorld, TheAnimationRingsLoadFourteenFramesEach) {
    for (const char* base : {"orvan", "f", "s", "w"}) {
        FrameRing ring(base, 14);
        ASSERT_NE(ring.head, nullptr) << base;
        FrameNode* node = ring.head;
        for (int k = 0; k < 14; ++k) {
            ASSERT_NE(node->bitmap, nullptr) << base << k + 1;
            EXPECT_LE(node->bitmap->width, 160) << base << k + 1;
            node = node->next;
        }
        // A ring with one frame too many would end on another node after fourteen steps.
        EXPECT_EQ(node, ring.head) << base;
    }
}

TEST_F(GameReadsTheWorld, TheCatalogueReadsEveryQuestionAndEveryPageEndsAboveThePrompt) {
    // The rings are declared before the catalogue that holds pointers to them, so they are
    // destroyed after it.
    FrameRing ask("f", 14), right("s", 14), wrong("w", 14);
    QuestionCatalogue catalogue(100000, &ask, &right, &wrong);
    catalogue.readFile(gameFile("questions.qvd").c_str());
    EXPECT_EQ(catalogue.loadFailed, 0);

    MGL_dc* dc = MGL_createMemoryDC(640, 480);
    MGL_makeCurrentDC(dc);
    MGL_dc* current = dc;
    // Points to a local variable, so it has to be cleared before the test returns.
    drawContextRef = &current;
    MGL_font* font = MGL_loadFontFile("Ncen22b.fnt");
    ASSERT_NE(font, nullptr);
    MGL_selectFont(font);

    for (int s = 0; s < SUBJECT_COUNT; ++s) {
        const SubjectQuestions& subject = catalogue.subjects[s];
        EXPECT_GE(subject.questionCount, 8) << subjectKeywords[s];
        // The loop below runs to readCount, so this equality makes it cover every question.
        EXPECT_EQ(subject.readCount, subject.questionCount) << subjectKeywords[s];
        for (int q = 0; q < subject.readCount; ++q) {
            QuestionRecord& record = subject.questions[q];
            // The wrong answer tried below is rightAnswer % 3 + 1: 1 gives 2, 2 gives 3 and 3
            // gives 1.
            ASSERT_GE(record.rightAnswer, 1);
            // The longest pages: a reply and the third attempt's message below it.
            for (int answer : {record.rightAnswer, record.rightAnswer % 3 + 1}) {
                // Wipes the previous page, whose pixels would otherwise be counted.
                std::memset(dc->surface, 0, 640 * 480);
                record.resetAnswer();
                record.checkAnswer(answer);
                record.showQuestion(50, 100, 3);
                int lowest = 0;
                // Rows are scanned downwards, so the last match is the lowest.
                for (int y = 0; y < 480; ++y)
                    for (int x = 0; x < 480; ++x)
                        if (dc->surface[y * 640 + x] == 109) lowest = y;
                EXPECT_GT(lowest, 250) << "the reply and the message are drawn: " << record.question;
                EXPECT_LT(lowest, 450) << record.question;
                // A text pixel in the last column shows a line running off the screen.
                for (int y = 0; y < 480; ++y)
                    EXPECT_NE(dc->surface[y * 640 + 639], 109) << "text reaches the right edge: " << record.question;
            }
            record.resetAnswer();
        }
    }
    drawContextRef = nullptr;
    MGL_makeCurrentDC(nullptr);
    MGL_unloadFont(font);
    MGL_destroyDC(dc);
}

}  // namespace
