// Scrolling text screens: lines rising from the bottom, one step a frame at most, the logo, the
// end of the text with its caption, prompt and sound, and a file that is missing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/frame_ring.h"
#include "game/text_scroller.h"
#include "platform/framework/framework_backend.h"
#include "platform/framework/interval_timer.h"
#include "tests/screens/frame_files.h"
#include "tests/screens/screen_run.h"
#include "tools/common/sound_recorder.h"

namespace {

// One step a frame: the clock moves just past a step's 20000 µs in each loop iteration. The
// screen opens before the first iteration, whose clock still reads 0, so n steps take n + 1
// iterations.
constexpr std::uint32_t STEP_A_FRAME = 20001;

const char* const INTRO_CAPTION = "Stelle Netzwerkverbindung her ...";
const char* const INTRO_PROMPT = "<Leertaste drücken, um das Spiel zu beginnen>";
const char* const END_CAPTION = "Trenne Netzwerkverbindung ...";
const char* const END_PROMPT = "<Leertaste drücken, um das Spiel zu beenden>";
const char* const SECRET_PROMPT = "<Leertaste drücken, um zum Spiel zurückzukehren>";

std::string numberedLines(int count, const char* lastEnd) {
    std::string text;
    for (int k = 1; k <= count; ++k) {
        text += "Zeile " + std::to_string(k);
        text += k < count ? "\n" : lastEnd;
    }
    return text;
}

// A screen built as the game builds its screens, opened on a text file (none when text is
// null) and run for the iterations.
struct ScreenOnText {
    ScreenOnText(int kind, const char* text, int iterations, std::uint32_t clockStep = STEP_A_FRAME,
                 FrameRing* ring = nullptr)
        : run(dir, iterations, clockStep), screen(20000, 5, kind) {
        if (text) dir.write("text.qvd", text);
        opened = screen.openScroller("text.qvd", ring);
        run.run(screen);
    }
    int stopFrame() const {
        for (std::size_t i = 0; i < run.frames.size(); ++i) {
            if (!run.frames[i].scrolling) return static_cast<int>(i);
        }
        return -1;
    }

    ScopedTempDir dir;
    ScreenRun run;
    TextScroller screen;
    int opened;
};

TEST(TextScroller, FiveLinesWithAFinalBreakStopAfter180StepsAtTheirPlaces) {
    // The last line runs on under the prompt, which is drawn over it.
    const char* const fifth = "Zeile 5 reicht bis unter die Aufforderung";
    const std::string text = numberedLines(4, "\n") + fifth + "\n";
    ScreenOnText s(SCROLLER_INTRO, text.c_str(), 200);

    // Six reads, the last one empty: the 180th step, in frame 180, stops the text.
    EXPECT_EQ(s.stopFrame(), 180);
    EXPECT_EQ(s.screen.scrollOffset, 0);
    EXPECT_STREQ(s.screen.lines[0].get(), "");
    EXPECT_EQ(s.run.differenceFrom({{50, 450, 109, fifth},
                                  {50, 420, 109, "Zeile 4"},
                                  {50, 390, 109, "Zeile 3"},
                                  {50, 360, 109, "Zeile 2"},
                                  {50, 330, 109, "Zeile 1"},
                                  {50, 400, 109, INTRO_CAPTION},
                                  {100, 450, 128, INTRO_PROMPT}},
                                 0),
              "");
    // The modem sound starts once, with the read that met the end.
    EXPECT_EQ(SoundRecorder::instance().takePlayed(), std::vector<int>{10});
}

TEST(TextScroller, WithoutAFinalBreakTheLastLineStaysBelowTheScreen) {
    const std::string text = numberedLines(5, "");
    ScreenOnText s(SCROLLER_INTRO, text.c_str(), 170);

    EXPECT_EQ(s.stopFrame(), 150);
    EXPECT_STREQ(s.screen.lines[0].get(), "Zeile 5");
    EXPECT_EQ(s.run.differenceFrom({{50, 450, 109, "Zeile 4"},
                                  {50, 420, 109, "Zeile 3"},
                                  {50, 390, 109, "Zeile 2"},
                                  {50, 360, 109, "Zeile 1"},
                                  {50, 400, 109, INTRO_CAPTION},
                                  {100, 450, 128, INTRO_PROMPT}},
                                 0),
              "");
}

TEST(TextScroller, LinesRiseOnePixelAStepAndEnterAtTheFootEveryThirtySteps) {
    const std::string text = numberedLines(5, "\n");
    ScreenOnText s(SCROLLER_EXTRO, text.c_str(), 76);
    // 75 steps: two lines read (at steps 30 and 60), then 15 pixels more; the frame shows the
    // place before the step it made.
    EXPECT_EQ(s.run.differenceFrom({{50, 480 - 14, 109, "Zeile 2"}, {50, 450 - 14, 109, "Zeile 1"}},
                                 0),
              "");
    EXPECT_EQ(s.screen.scrollOffset, 15);
}

TEST(TextScroller, ALineOf300CharactersScrollsAsTwo) {
    const std::string text = std::string(300, 'x') + "\n";
    ScreenOnText s(SCROLLER_SECRET, text.c_str(), 100);
    EXPECT_EQ(s.stopFrame(), 90);
    EXPECT_EQ(std::strlen(s.screen.lines[2].get()), 255u);
    EXPECT_EQ(std::strlen(s.screen.lines[1].get()), 45u);
    EXPECT_STREQ(s.screen.lines[0].get(), "");
}

// Seventeen lines at most: the oldest is freed as the next comes in, and closing frees the rest.
TEST(TextScroller, KeepsTheNewestSeventeenLinesAndClosingFreesThem) {
    const std::string text = numberedLines(20, "\n");
    ScreenOnText s(SCROLLER_GAME_OVER, text.c_str(), 640);
    ASSERT_EQ(s.stopFrame(), 630);
    EXPECT_STREQ(s.screen.lines[1].get(), "Zeile 20");
    EXPECT_STREQ(s.screen.lines[16].get(), "Zeile 5");
    EXPECT_EQ(s.screen.closeScroller(), 1);
    for (const auto& line : s.screen.lines) EXPECT_EQ(line, nullptr);
    // The interval timer stands still once the screen is closed.
    const std::uint32_t stopped = elapsedMicroseconds();
    backendEndIteration();
    EXPECT_EQ(elapsedMicroseconds(), stopped);
}

struct EndCase {
    int kind;
    std::vector<ShownText> texts;
};

class EndTexts : public ::testing::TestWithParam<EndCase> {};

// An empty file ends with the first read, 30 steps after opening; then the kind's texts.
TEST_P(EndTexts, EachKindShowsItsCaptionAndPrompt) {
    ScreenOnText s(GetParam().kind, "", 35);
    EXPECT_EQ(s.stopFrame(), 30);
    EXPECT_EQ(s.run.differenceFrom(GetParam().texts, 0), "");
}

INSTANTIATE_TEST_SUITE_P(
    TextScroller, EndTexts,
    ::testing::Values(
        EndCase{SCROLLER_INTRO, {{50, 400, 109, INTRO_CAPTION}, {100, 450, 128, INTRO_PROMPT}}},
        EndCase{SCROLLER_EXTRO, {{50, 400, 109, END_CAPTION}, {100, 450, 128, END_PROMPT}}},
        EndCase{SCROLLER_GAME_OVER, {{50, 400, 109, END_CAPTION}, {100, 450, 128, END_PROMPT}}},
        EndCase{SCROLLER_SECRET, {{70, 450, 128, SECRET_PROMPT}}}));

struct TimingCase {
    std::uint32_t clockStep;   // microseconds a loop iteration
    int iterationsPerStep;     // the step is due only once more than 20000 µs have passed
};

class Timing : public ::testing::TestWithParam<TimingCase> {};

// At most one step a frame, and time beyond a step is lost; the logo moves on every fourth
// step, and keeps moving once the text has ended.
TEST_P(Timing, StepsAndLogoFramesFollowTheClock) {
    ScopedTempDir frames;
    writeFrames(frames, "orvan", 14);
    FrameRing ring("orvan", 14);
    const int k = GetParam().iterationsPerStep;
    ScreenOnText s(SCROLLER_INTRO, "a\n", 130 * k, GetParam().clockStep, &ring);

    EXPECT_EQ(s.stopFrame(), 60 * k);
    // Steps come in frames k, 2k, 3k, ...; the text ends with the second read, at step 60.
    for (int i = 0; i < static_cast<int>(s.run.frames.size()); ++i) {
        const int stepsBefore = i == 0 ? 0 : (i - 1) / k;
        const int stepsAfter = i / k;
        const int offset = stepsAfter < 30   ? 30 + stepsAfter
                           : stepsAfter < 60 ? stepsAfter - 30
                                             : 0;
        ASSERT_EQ(s.run.frames[i].scrollOffset, offset) << "frame " << i;
        ASSERT_EQ(s.run.frames[i].logoColour, 1 + stepsBefore / 4 % 14) << "frame " << i;
    }
    // The logo's transparent corner leaves the frame as it was.
    EXPECT_EQ(s.run.pixel(480, 10), 0);
}

INSTANTIATE_TEST_SUITE_P(TextScroller, Timing,
                         ::testing::Values(TimingCase{16667, 2}, TimingCase{20000, 2},
                                           TimingCase{STEP_A_FRAME, 1}, TimingCase{40000, 1},
                                           TimingCase{7000, 3}));

TEST(TextScroller, AMissingFileShowsNoLogoAndEndsAsAnEmptyText) {
    ScopedTempDir frames;
    writeFrames(frames, "orvan", 14);
    FrameRing ring("orvan", 14);
    ScreenOnText s(SCROLLER_INTRO, nullptr, 35, STEP_A_FRAME, &ring);
    EXPECT_EQ(s.opened, 0);
    EXPECT_EQ(s.stopFrame(), 30);
    for (const ScreenFrame& frame : s.run.frames) ASSERT_EQ(frame.logoColour, 0);
    EXPECT_EQ(s.run.differenceFrom({{50, 400, 109, INTRO_CAPTION}, {100, 450, 128, INTRO_PROMPT}},
                                 0),
              "");
    // The stream was made, so the screen counts as having one.
    EXPECT_EQ(s.screen.closeScroller(), 1);
}

TEST(TextScroller, AScreenNeverOpenedClosesWithZero) {
    TextScroller screen(20000, 5, SCROLLER_SECRET);
    EXPECT_EQ(screen.closeScroller(), 0);
}

}  // namespace
