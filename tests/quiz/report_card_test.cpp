// The report card and the test for the end of the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/question_catalogue.h"
#include "platform/kit/mgl.h"
#include "tests/quiz/quiz_fixtures.h"

namespace {

// The card as the expected calls draw it, the "ja"/"nein" column from done.
std::vector<Text> expectedCard(const std::vector<int>& done) {
    // Both words share the column but not the x: "nein" starts 10 to the left of "ja", at 510
    // instead of 520.
    auto mark = [&](int subject, int y) {
        return done[subject] ? Text{109, 520, y, "ja"} : Text{109, 510, y, "nein"};
    };
    // The last two rows swap the index order: subject 4 stands at y 220, above subject 3 at y 250.
    return {{109, 180, 20, "Z E U G N I S Ü B E R S I C H T"},
            {109, 70, 80, "Prüfungsfach"},
            {109, 480, 80, "absolviert"},
            {109, 50, 100, std::string(55, '-')},
            {109, 70, 130, "Mathematik"},
            mark(0, 130),
            {109, 70, 160, "Elektrotechnik"},
            mark(1, 160),
            {109, 70, 190, "Mathematische Logik"},
            mark(2, 190),
            {109, 70, 220, "Algorithmen und Datenstrukturen 1"},
            mark(4, 220),
            {109, 70, 250, "Einführung in das Programmieren"},
            mark(3, 250),
            {128, 100, 450, "<F2 drücken, um zum Spiel zurückzukehren>"}};
}

// The parameter holds one done flag per subject, indexed by subject number; it needs SUBJECT_COUNT
// entries, since the indexing is unchecked.
class ReportCard : public testing::TestWithParam<std::vector<int>> {};

TEST_P(ReportCard, ListsTheSubjectsWithAlgodatAboveEprogAndLeavesColour11) {
    const std::vector<int>& done = GetParam();
    ScreenPair screens;
    ASSERT_NE(screens.font, nullptr);
    QuestionCatalogue catalogue(100000, nullptr, nullptr, nullptr);
    for (int s = 0; s < SUBJECT_COUNT; ++s) catalogue.subjects[s].done = done[s];
    screens.startDrawing();
    catalogue.showReportCard();
    // The colour left set is state that the pixel comparison below cannot show.
    EXPECT_EQ(screens.drawn->color, 11);

    drawTexts(screens.reference, screens.font, expectedCard(done));
    EXPECT_EQ(screens.differingPixels(), 0) << screens.drawnTexts();
}

// With only subject 3 done, "ja" must appear at y 250 and "nein" at y 220, so a card listing the
// rows in index order fails.
INSTANTIATE_TEST_SUITE_P(DoneFlags, ReportCard,
                         testing::Values(std::vector<int>{0, 0, 0, 0, 0},
                                         std::vector<int>{0, 0, 0, 1, 0},
                                         std::vector<int>{1, 1, 1, 1, 1},
                                         std::vector<int>{0, 1, 0, 0, 1}));

TEST(AllSubjectsPassed, OnlyOnceAllFiveAreDone) {
    QuestionCatalogue catalogue(100000, nullptr, nullptr, nullptr);
    EXPECT_EQ(catalogue.allSubjectsPassed(), 0);
    for (int missing = 0; missing < SUBJECT_COUNT; ++missing) {
        // Rewriting every flag closes the gap of the previous pass: missing = 2 gives 1, 1, 0, 1,
        // 1.
        for (int s = 0; s < SUBJECT_COUNT; ++s) catalogue.subjects[s].done = s != missing;
        EXPECT_EQ(catalogue.allSubjectsPassed(), 0) << "subject " << missing << " not done";
    }
    // The last pass left only the highest index clear, so this single flag completes the set; that
    // relies on SUBJECT_ALGODAT1 being the last subject.
    catalogue.subjects[SUBJECT_ALGODAT1].done = 1;
    EXPECT_EQ(catalogue.allSubjectsPassed(), 1);
}

}  // namespace
