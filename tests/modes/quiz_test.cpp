// The quiz between the key handler and the frame drawing: a question picked on the first frame
// of a visit, one answer per question, the subject marked done, the energy halved after a third
// failed attempt, the page of a subject already done, the ending after all five subjects, and
// the secret screen's gift of a subject.
#include <gtest/gtest.h>

#include "game/frame_drawing.h"
#include "game/key_handler.h"
#include "game/question_catalogue.h"
#include "platform/framework/framework_backend.h"
#include "platform/framework/interval_timer.h"
#include "platform/headless/headless_runner.h"
#include "tests/modes/modes_fixture.h"
#include "tests/quiz/quiz_fixtures.h"
#include "tests/support/code_font.h"
#include "tests/support/lent_logo.h"

namespace {

constexpr int DIGIT1 = 2, DIGIT2 = 3, DIGIT3 = 4, ENTER = 28, SPACE = 57;

void press(int scanCode) {
    MGL_EventRecord event = keyEvent(scanCode);
    onKeyDown(&event);
}

using Sounds = std::vector<std::string>;

// One question per subject, answer 2 right; no "#ALGODAT1" questions when empty is set.
std::string questionsFile(bool lastEmpty = false) {
    std::string text;
    const char* keywords[] = {"#MATH", "#ETEC", "#MATHLOG", "#EPROG", "#ALGODAT1"};
    for (int s = 0; s < 5; ++s) {
        text += std::string(keywords[s]) + "\n";
        if (lastEmpty && s == 4) {
            text += "0\n";
            continue;
        }
        text += "1\n--\nQuestion " + std::to_string(s) + "?\n2\none\ntwo\nthree\nNo.\nYes.\n";
    }
    return text;
}

// At the terminal of subject 0 in the world, the questions read.
class Quiz : public GameFrame {
protected:
    void SetUp() override {
        GameFrame::SetUp();
        dir.write("questions.qvd", questionsFile());
        questionCatalogue.readFile("questions.qvd");
        dir.write("extro.qvd", "The end.\n");
        dir.write("secret.qvd", "A secret.\n");
        atTerminal(TERMINAL_MATH);
    }
    void TearDown() override {
        if (codeFont) MGL_unloadFont(codeFont);
        GameFrame::TearDown();
    }

    // Draws the following frames in the code font, so that their texts read back.
    void useCodeFont() {
        dir.write("code.fnt", codeFontFile());
        codeFont = MGL_loadFontFile("code.fnt");
        ASSERT_NE(codeFont, nullptr);
        ASSERT_EQ(MGL_selectFont(codeFont), 1);
    }

    void atTerminal(int terminal) {
        gameMode = MODE_WORLD;
        const Vec3 at = object(terminal)->position;
        viewer.position = Vec3(at.x, at.y + 30, at.z);
        press(ENTER);
        ASSERT_EQ(gameMode, MODE_QUIZ);
    }

    // One visit: the first frame picks the question, then the answer and Enter.
    void visit(int terminal, int digit) {
        atTerminal(terminal);
        drawFrame();
        press(digit);
        press(ENTER);
    }

    static SubjectQuestions& subject(int s) { return questionCatalogue.subjects[s]; }

    MGL_font* codeFont = nullptr;
};

TEST_F(Quiz, ARightAnswerMarksTheSubjectDoneAndGivesTheTerminalItsAnsweredLook) {
    sounds();
    // No question before the first frame: digits and Enter do nothing.
    press(DIGIT2);
    press(ENTER);
    EXPECT_EQ(chosenAnswer, -1);
    EXPECT_EQ(gameMode, MODE_QUIZ);

    drawFrame();
    ASSERT_NE(currentQuestion, nullptr);
    QuestionRecord* question = currentQuestion;
    EXPECT_EQ(subject(0).attempt, 1);
    press(ENTER);  // no answer yet
    EXPECT_EQ(gameMode, MODE_QUIZ);
    press(DIGIT3 + 1);  // 4 is no answer
    EXPECT_EQ(chosenAnswer, -1);

    press(DIGIT2);
    EXPECT_EQ(chosenAnswer, 2);
    EXPECT_EQ(question->answeredRight, 1);
    EXPECT_EQ(object(TERMINAL_MATH)->model, objectStore.findObject("QUESTION2"));
    const Sounds cheer = sounds();
    EXPECT_TRUE(cheer == Sounds{"play 3"} || cheer == Sounds{"play 4"});
    press(DIGIT1);  // one answer only
    EXPECT_EQ(chosenAnswer, 2);
    EXPECT_EQ(question->answeredWrong, 0);

    drawFrame();
    EXPECT_EQ(currentQuestion, question);  // the page keeps its question
    EXPECT_EQ(subject(0).attempt, 1);
    press(ENTER);
    EXPECT_EQ(gameMode, MODE_WORLD);
    EXPECT_EQ(subject(0).done, 1);
    EXPECT_EQ(currentQuestion, nullptr);
    EXPECT_EQ(chosenAnswer, -1);
    EXPECT_EQ(question->answeredRight, 0);
    EXPECT_EQ(health, 100);
    EXPECT_EQ(sounds(), Sounds{});
}

TEST_F(Quiz, AWrongAnswerLeavesTheSubjectOpenAndTheTerminalAsItWas) {
    drawFrame();
    sounds();
    press(DIGIT3);
    const Sounds groan = sounds();
    EXPECT_TRUE(groan == Sounds{"play 1"} || groan == Sounds{"play 2"});
    EXPECT_EQ(currentQuestion->answeredWrong, 1);
    EXPECT_EQ(object(TERMINAL_MATH)->model, objectStore.findObject("QUESTION1"));
    press(ENTER);
    EXPECT_EQ(gameMode, MODE_WORLD);
    EXPECT_EQ(subject(0).done, 0);
    EXPECT_EQ(health, 100);
}

TEST_F(Quiz, EveryThirdFailedAttemptHalvesTheEnergy) {
    struct Case {
        int before, after;
        bool danger;
    } cases[] = {{100, 50, false}, {37, 18, true}, {39, 19, true}, {1, 0, false}};
    for (const Case& c : cases) {
        questionCatalogue.readFile("questions.qvd");
        health = c.before;
        visit(TERMINAL_MATH, DIGIT1);
        visit(TERMINAL_MATH, DIGIT3);
        EXPECT_EQ(health, c.before) << c.before;
        atTerminal(TERMINAL_MATH);
        drawFrame();
        EXPECT_EQ(subject(0).attempt, 3);
        press(DIGIT1);
        sounds();
        press(ENTER);
        EXPECT_EQ(health, c.after) << c.before;
        EXPECT_EQ(sounds(), c.danger ? Sounds{"play 8"} : Sounds{}) << c.before;
        EXPECT_EQ(gameMode, MODE_WORLD);
        // The fourth attempt counts as the first again.
        health = c.before;
        visit(TERMINAL_MATH, DIGIT1);
        EXPECT_EQ(subject(0).attempt, 1);
        EXPECT_EQ(health, c.before);
    }
    // Energy 0 from the quiz: the next world frame ends the game.
    health = 0;
    drawFrame();
    EXPECT_EQ(gameMode, MODE_GAME_OVER);
}

TEST_F(Quiz, ARightAnswerOnTheThirdAttemptCostsNothing) {
    visit(TERMINAL_MATH, DIGIT1);
    visit(TERMINAL_MATH, DIGIT1);
    visit(TERMINAL_MATH, DIGIT2);
    EXPECT_EQ(subject(0).done, 1);
    EXPECT_EQ(health, 100);
}

TEST_F(Quiz, TheTerminalOfASubjectDoneShowsOnlyItsMessageAndEnterLeaves) {
    visit(TERMINAL_MATH, DIGIT2);
    ASSERT_EQ(subject(0).done, 1);
    atTerminal(TERMINAL_MATH);
    press(ENTER);  // before the first frame: no answer, no message yet
    EXPECT_EQ(gameMode, MODE_QUIZ);
    drawFrame();
    EXPECT_EQ(chosenAnswer, 0);
    EXPECT_EQ(currentQuestion, nullptr);
    EXPECT_EQ(subject(0).attempt, 1);  // nothing picked
    EXPECT_EQ(dc->color, 11);
    press(DIGIT2);
    EXPECT_EQ(chosenAnswer, 0);
    press(ENTER);
    EXPECT_EQ(gameMode, MODE_WORLD);
    EXPECT_EQ(chosenAnswer, -1);
    EXPECT_EQ(subject(0).done, 1);
    EXPECT_EQ(health, 100);
}

TEST_F(Quiz, TheDoneMessagesStartWhereEachSubjectPutsThem) {
    ASSERT_NO_FATAL_FAILURE(useCodeFont());
    const ScreenText messages[] = {
        {109, 80, 200, "Der Teilbereich MATHEMATIK ist bereits erledigt!"},
        {109, 50, 200, "Der Teilbereich ELEKTROTECHNIK ist bereits erledigt!"},
        {109, 50, 200, "Der Teilbereich MATHEMATISCHE LOGIK ist bereits erledigt!"},
        {109, 150, 200, "Der Teilbereich EPROG ist bereits erledigt!"},
        {109, 80, 200, "Der Teilbereich ALGODAT 1 ist bereits erledigt!"},
    };
    for (int s = 0; s < 5; ++s) {
        subject(s).done = 1;
        currentSubject = s;
        gameMode = MODE_QUIZ;
        drawFrame();
        EXPECT_EQ(readTexts(dc), (std::vector<ScreenText>{messages[s], PROMPT})) << s;
    }
}

TEST_F(Quiz, TheQuestionOfASubjectNotDoneStandsFromTheTopLeftOfThePage) {
    ASSERT_NO_FATAL_FAILURE(useCodeFont());
    drawFrame();
    const std::vector<ScreenText> texts = readTexts(dc);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), (ScreenText{109, 50, 100, "Question 0?"}));
    EXPECT_EQ(texts.back(), PROMPT);
}

TEST_F(Quiz, ASubjectWithoutQuestionsShowsOnlyThePromptAndEnterLeaves) {
    dir.write("questions.qvd", questionsFile(true));
    questionCatalogue.readFile("questions.qvd");
    currentSubject = 4;
    drawFrame();
    EXPECT_EQ(currentQuestion, nullptr);
    EXPECT_EQ(chosenAnswer, 0);
    press(ENTER);
    EXPECT_EQ(gameMode, MODE_WORLD);
    EXPECT_EQ(subject(4).done, 0);
    EXPECT_EQ(health, 100);
}

TEST_F(Quiz, TheQuizAnimationRunsAtEveryVisitAndItsTimerStopsWithThePage) {
    // 16 ms a loop iteration: the 100 ms frame delay passes on the seventh frame of a visit.
    HeadlessOptions options;
    options.clockStep = 16000;
    headlessConfigure(options);
    calibrateTimer();
    TestRing ask(14, 10);
    subject(0).questions[0].askFrame = ask.node(0);
    auto showFrames = [](int frames) {
        for (int i = 0; i < frames; ++i) {
            drawFrame();
            backendEndIteration();
        }
    };

    atTerminal(TERMINAL_MATH);
    showFrames(8);
    EXPECT_EQ(subject(0).questions[0].askFrame, ask.node(1)) << "first visit";
    press(DIGIT1);
    press(ENTER);
    ASSERT_EQ(gameMode, MODE_WORLD);
    // Left, the page's stopwatch stands still while the world runs.
    const std::uint32_t stopped = elapsedMicroseconds();
    for (int i = 0; i < 10; ++i) backendEndIteration();
    EXPECT_EQ(elapsedMicroseconds(), stopped);

    // The next visit starts it afresh, and the animation goes on from where it stopped.
    atTerminal(TERMINAL_MATH);
    showFrames(8);
    EXPECT_EQ(subject(0).questions[0].askFrame, ask.node(2)) << "second visit";
    subject(0).questions[0].askFrame = nullptr;
}

TEST_F(Quiz, BothSoundsOfARightAndOfAWrongAnswerComeUp) {
    const struct {
        int digit;
        Sounds first, second;
    } cases[] = {{DIGIT2, {"play 3"}, {"play 4"}}, {DIGIT1, {"play 1"}, {"play 2"}}};
    for (const auto& c : cases) {
        bool heardFirst = false, heardSecond = false;
        for (int i = 0; i < 40 && !(heardFirst && heardSecond); ++i) {
            questionCatalogue.readFile("questions.qvd");
            atTerminal(TERMINAL_MATH);
            drawFrame();
            sounds();
            press(c.digit);
            const Sounds played = sounds();
            heardFirst = heardFirst || played == c.first;
            heardSecond = heardSecond || played == c.second;
            press(ENTER);
        }
        EXPECT_TRUE(heardFirst && heardSecond) << c.digit;
    }
}

TEST_F(Quiz, TheLastSubjectDoneOpensTheEnding) {
    LentLogo logo;
    for (int s = 1; s < 5; ++s) subject(s).done = 1;
    health = 15;  // low, but the ending has only its applause
    drawFrame();
    press(DIGIT2);
    sounds();
    press(ENTER);
    EXPECT_EQ(gameMode, MODE_EXTRO);
    EXPECT_EQ(sounds(), Sounds{"play 0"});
    EXPECT_EQ(dc->color, 109);
    EXPECT_TRUE(extroScroller.file && extroScroller.file->isOpen());
    EXPECT_EQ(extroScroller.currentFrame, logo.first());
}

TEST_F(Quiz, TheSecretScreenGivesTheFirstOpenSubjectInItsOwnOrder) {
    struct Case {
        std::vector<int> doneBefore;
        int given;
    } cases[] = {
        {{}, 0}, {{0}, 3}, {{0, 3}, 2}, {{0, 2, 3}, 1}, {{3}, 0}, {{0, 1, 2, 3}, 4},
    };
    for (const Case& c : cases) {
        questionCatalogue.readFile("questions.qvd");
        for (int s : c.doneBefore) subject(s).done = 1;
        gameMode = MODE_SECRET;
        ASSERT_EQ(secretScroller.openScroller("secret.qvd", &screenAnimation), 1);
        soundManager.playSound(10);
        sounds();
        MGL_setDrawColor(128);
        press(SPACE);
        EXPECT_EQ(subject(c.given).done, 1) << c.given;
        int doneCount = 0;
        for (int s = 0; s < 5; ++s) doneCount += subject(s).done;
        EXPECT_EQ(doneCount, static_cast<int>(c.doneBefore.size()) + 1);
        EXPECT_FALSE(secretScroller.file->isOpen());
        if (doneCount == 5) {
            EXPECT_EQ(gameMode, MODE_EXTRO);
            EXPECT_EQ(sounds(), (Sounds{"stop 10", "play 0"}));
            EXPECT_EQ(dc->color, 109);
        } else {
            EXPECT_EQ(gameMode, MODE_WORLD);
            EXPECT_EQ(sounds(), Sounds{"stop 10"});
            EXPECT_EQ(dc->color, 11);
        }
    }
}

}  // namespace
