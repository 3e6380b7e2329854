// Texts with "$" line breaks.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/question_record.h"
#include "platform/kit/mgl.h"
#include "tests/quiz/quiz_fixtures.h"

namespace {

// Runs drawTextLines on one surface and compares it pixel for pixel with a reference on which the
// expected lines were drawn one by one. Each case holds the text, its lines with their y and the y
// to be returned; x is 50 and the start y 100 throughout.
struct LinesCase {
    const char* name;
    std::string text;
    std::vector<std::pair<int, std::string>> lines;  // y and text of each line drawn
    int result;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class DrawTextLines : public testing::TestWithParam<LinesCase> {};

// Compared with the expected lines drawn directly.
TEST_P(DrawTextLines, DrawsEachPiece20PixelsBelowTheLastAndReturnsTheLastY) {
    const LinesCase& c = GetParam();
    ScreenPair screens;
    ASSERT_NE(screens.font, nullptr);
    std::vector<Text> texts;
    for (const auto& [y, text] : c.lines) texts.push_back({109, 50, y, text});
    drawTexts(screens.reference, screens.font, texts);
    // drawTexts has left the reference current. This call clears the other surface and switches to
    // it; without it the text would land on the reference.
    screens.startDrawing();
    MGL_setDrawColor(109);
    EXPECT_EQ(drawTextLines(c.text.c_str(), 50, 100), c.result);
    EXPECT_EQ(screens.differingPixels(), 0) << screens.drawnTexts();
}

// In "oben$$unten" the run of two "$" makes a single break, so "unten" stands at 120, not 140. A
// text without pieces returns the start y, 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawTextLines,
    testing::Values(
        LinesCase{"OneLine", "Eine Zeile", {{100, "Eine Zeile"}}, 100},
        LinesCase{"TwoPiecesJoinedByTwoDollars", "oben$$unten", {{100, "oben"}, {120, "unten"}},
                  120},
        LinesCase{"DollarsAroundOnePiece", "$$mitte$$", {{100, "mitte"}}, 100},
        LinesCase{"Empty", "", {}, 100},
        LinesCase{"OnlyDollars", "$$$", {}, 100},
        LinesCase{"ThreeLines", "a$b$c", {{100, "a"}, {120, "b"}, {140, "c"}}, 140},
        LinesCase{"OnlyThe255FirstCharactersCount", std::string(255, 'x') + "$zu viel",
                  {{100, std::string(255, 'x')}}, 100},
        LinesCase{"The255thCharacterCountsAndThe256thNot", std::string(254, '$') + "ab",
                  {{100, "a"}}, 100}),
    [](const testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

}  // namespace
