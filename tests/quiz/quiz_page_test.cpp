// The quiz page: its texts and where they stand, the answer flags, the animations and their
// timing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "game/globals.h"
#include "game/question_record.h"
#include "platform/framework/framework_backend.h"
#include "platform/framework/interval_timer.h"
#include "platform/headless/headless_runner.h"
#include "platform/kit/mgl.h"
#include "tests/kit/surface_picture.h"
#include "tests/quiz/quiz_fixtures.h"

namespace {

// Draws into two 640 × 480 surfaces in the game's font: the page under test and a reference
// made from the expected calls, compared pixel for pixel.
class QuizPage : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(screens.font, nullptr);
        page = screens.drawn;
        drawDc = page;
        drawContextRef = &drawDc;
        startClock(16000);

        q.frameDelay = 100000;
        q.askFrame = ask.node(0);
        q.rightFrame = right.node(0);
        q.wrongFrame = wrong.node(0);
        q.setText("Frage?", SLOT_QUESTION);
        q.setText("eins", SLOT_ANSWER1);
        q.setText("zwei", SLOT_ANSWER2);
        q.setText("drei", SLOT_ANSWER3);
        q.setText("Leider falsch.", SLOT_WRONG_REPLY);
        q.setText("Richtig!", SLOT_RIGHT_REPLY);
        q.rightAnswer = 2;
    }
    void TearDown() override { drawContextRef = nullptr; }

    // A headless clock that moves by step microseconds a loop iteration, and the page's timer
    // started on it.
    static void startClock(std::uint32_t step) {
        HeadlessOptions options;
        options.clockStep = step;
        headlessConfigure(options);
        calibrateTimer();
        startTimer();
    }

    // Runs showQuestion on a cleared page and returns its result.
    int show(int attempt) {
        screens.startDrawing();
        return q.showQuestion(50, 100, attempt);
    }
    // The page as the expected calls draw it, with the frame colour at (480, 10); the frame's
    // transparent pixel leaves the page as it was.
    void expectPage(const std::vector<Text>& texts, int frameColor) {
        MGL_dc* reference = screens.reference;
        std::memset(reference->surface, 0, 640 * 480);
        for (int y = 10; y < 12; ++y) std::memset(reference->surface + y * 640 + 480, frameColor, 2);
        reference->surface[11 * 640 + 481] = 0;
        drawTexts(reference, screens.font, texts);
        EXPECT_EQ(screens.differingPixels(), 0) << screens.drawnTexts();
        MGL_makeCurrentDC(page);
    }
    std::vector<Text> questionAndAnswers() const {
        return {{109, 50, 100, "Frage?"}, {109, 50, 140, "1)"},  {109, 90, 140, "eins"},
                {109, 50, 170, "2)"},     {109, 90, 170, "zwei"}, {109, 50, 200, "3)"},
                {109, 90, 200, "drei"}};
    }
    int frameColorShown() const { return page->surface[10 * 640 + 480]; }

    ScreenPair screens;
    MGL_dc* page = nullptr;
    MGL_dc* drawDc = nullptr;
    TestRing ask{14, 10};
    TestRing right{14, 40};
    TestRing wrong{14, 70};
    QuestionRecord q;
};

TEST_F(QuizPage, BeforeAnAnswerShowsTheQuestionTheAnswersTheAskFrameAndThePrompt) {
    EXPECT_EQ(show(2), 2);
    auto texts = questionAndAnswers();
    texts.push_back(PROMPT);
    expectPage(texts, 10);
    EXPECT_EQ(page->color, 11);
}

struct AnswerCase {
    const char* name;
    std::vector<int> answers;  // given one after the other
    int attempt;
    std::vector<Text> below;  // what stands below the answers
    int frameColor;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class AnsweredPage : public QuizPage, public testing::WithParamInterface<AnswerCase> {};

TEST_P(AnsweredPage, ShowsTheReplyAndOnTheThirdAttemptItsMessage) {
    const AnswerCase& c = GetParam();
    for (int answer : c.answers) q.checkAnswer(answer);
    EXPECT_EQ(show(c.attempt), c.attempt);
    auto texts = questionAndAnswers();
    texts.insert(texts.end(), c.below.begin(), c.below.end());
    texts.push_back(PROMPT);
    expectPage(texts, c.frameColor);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnsweredPage,
    testing::Values(
        AnswerCase{"WrongFirstAttempt", {1}, 1, {{109, 50, 260, "Leider falsch."}}, 70},
        AnswerCase{"WrongSecondAttempt", {3}, 2, {{109, 50, 260, "Leider falsch."}}, 70},
        AnswerCase{"WrongThirdAttempt",
                   {3},
                   3,
                   {{109, 50, 260, "Leider falsch."},
                    {109, 50, 300, "Dies war der dritte erfolglose Antritt!"},
                    {109, 50, 320, "Deine Kraftreserven werden halbiert!"}},
                   70},
        AnswerCase{"RightFirstAttempt", {2}, 1, {{109, 50, 260, "Richtig!"}}, 40},
        AnswerCase{"RightThirdAttempt",
                   {2},
                   3,
                   {{109, 50, 260, "Richtig!"},
                    {109, 50, 300, "Uff! Gerade noch im 3. Versuch geschafft!"}},
                   40},
        // Both flags set: the wrong-answer animation wins, and each reply stands 60 below the
        // text before it.
        AnswerCase{"WrongThenRight",
                   {1, 2},
                   1,
                   {{109, 50, 260, "Leider falsch."}, {109, 50, 320, "Richtig!"}},
                   70}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(QuizPage, ATwoLineQuestionMovesEverythingBelowItDownBy20) {
    q.setText("Erste Zeile$zweite Zeile", SLOT_QUESTION);
    q.setText("Falsch.$Zweite Zeile der Antwort", SLOT_WRONG_REPLY);
    q.checkAnswer(1);
    show(3);
    expectPage({{109, 50, 100, "Erste Zeile"},
                {109, 50, 120, "zweite Zeile"},
                {109, 50, 160, "1)"},
                {109, 90, 160, "eins"},
                {109, 50, 190, "2)"},
                {109, 90, 190, "zwei"},
                {109, 50, 220, "3)"},
                {109, 90, 220, "drei"},
                {109, 50, 280, "Falsch."},
                {109, 50, 300, "Zweite Zeile der Antwort"},
                {109, 50, 340, "Dies war der dritte erfolglose Antritt!"},
                {109, 50, 360, "Deine Kraftreserven werden halbiert!"},
                PROMPT},
               70);
}

TEST_F(QuizPage, WithoutFramesTheTextsAreStillDrawn) {
    q.askFrame = nullptr;
    show(1);
    auto texts = questionAndAnswers();
    texts.push_back(PROMPT);
    expectPage(texts, 0);
}

TEST(CheckAnswer, SetsTheFlagOfTheOutcomeAndKeepsTheOther) {
    QuestionRecord q;
    q.rightAnswer = 2;
    EXPECT_EQ(q.checkAnswer(3), 0);
    EXPECT_EQ(q.answeredWrong, 1);
    EXPECT_EQ(q.answeredRight, 0);
    EXPECT_EQ(q.checkAnswer(2), 1);
    EXPECT_EQ(q.answeredWrong, 1);
    EXPECT_EQ(q.answeredRight, 1);
    q.resetAnswer();
    EXPECT_EQ(q.answeredWrong, 0);
    EXPECT_EQ(q.answeredRight, 0);

    QuestionRecord none;  // right answer 0: no key is right
    for (int answer = 1; answer <= 3; ++answer) EXPECT_EQ(none.checkAnswer(answer), 0);
}

TEST(SetText, StoresACopyInSlots0To5AndNothingElsewhere) {
    QuestionRecord q;
    char text[] = "Text";
    for (int slot = -1; slot <= 6; ++slot) q.setText(text, slot);
    text[0] = 'N';
    for (const std::string* s :
         {&q.question, &q.answer1, &q.answer2, &q.answer3, &q.wrongReply, &q.rightReply}) {
        EXPECT_EQ(*s, "Text");
    }
    q.setText("neu", SLOT_ANSWER2);
    EXPECT_EQ(q.answer2, "neu");
}

TEST_F(QuizPage, TheAnimationStepsOnceThe100msDelayHasPassedAndAtMostOnceAFrame) {
    // 16 ms a frame: the elapsed time passes 100000 on the seventh frame after a start.
    std::vector<int> shown;
    for (int frame = 0; frame < 15; ++frame) {
        show(1);
        shown.push_back(static_cast<int>(q.askFrame - ask.node(0)));
        backendEndIteration();
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2}));

    // 150 ms a frame: one step every frame, never two.
    startClock(150000);
    shown.clear();
    for (int frame = 0; frame < 4; ++frame) {
        backendEndIteration();
        show(1);
        shown.push_back(static_cast<int>(q.askFrame - ask.node(0)));
    }
    EXPECT_EQ(shown, (std::vector<int>{3, 4, 5, 6}));

    // 20 ms a frame: at exactly 100 ms the delay has not passed yet; the step comes at 120 ms.
    startClock(20000);
    shown.clear();
    for (int frame = 0; frame < 7; ++frame) {
        show(1);
        shown.push_back(static_cast<int>(q.askFrame - ask.node(0)));
        backendEndIteration();
    }
    EXPECT_EQ(shown, (std::vector<int>{6, 6, 6, 6, 6, 6, 7}));
}

TEST_F(QuizPage, EachAnimationKeepsItsFrameAndOnlyTheShownOneMoves) {
    startClock(150000);
    for (int frame = 0; frame < 3; ++frame) {
        backendEndIteration();
        show(1);
    }
    EXPECT_EQ(q.askFrame, ask.node(3));
    q.checkAnswer(1);
    backendEndIteration();
    show(1);
    EXPECT_EQ(frameColorShown(), 70) << "the wrong-answer animation starts at its first frame";
    EXPECT_EQ(q.wrongFrame, wrong.node(1));
    EXPECT_EQ(q.askFrame, ask.node(3));
    EXPECT_EQ(q.rightFrame, right.node(0));

    // The page is left and the question comes up again: it goes on where it stopped.
    q.resetAnswer();
    backendEndIteration();
    show(1);
    EXPECT_EQ(frameColorShown(), 13);
    q.checkAnswer(1);
    show(1);
    EXPECT_EQ(frameColorShown(), 71);
}

}  // namespace
