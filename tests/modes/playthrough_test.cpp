// Whole-game runs through the headless runner in a copy of the game folder: the intro, the city,
// the key help, the report card, the view from a robot, a walk to the mathematics terminal and
// its quiz, the game over when the energy runs out, Esc. Each script ends the game itself; a
// script that runs out first is a failure of the runner.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kit/mgl.h"
#include "tests/headless/game_run.h"
#include "tests/quiz/quiz_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

// The palette indices of a frame the runner captured (an indexed PNG, filter 0 on each row).
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    int colours() const { return static_cast<int>(std::set<int>(pixels.begin(), pixels.end()).size()); }
    bool sameIn(const Frame& other, int x0, int y0, int x1, int y1) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (at(x, y) != other.at(x, y)) return false;
        return true;
    }
};

std::uint32_t be32(const std::string& s, std::size_t at) {
    return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint32_t(std::uint8_t(s[at + 3]));
}

Frame readFrame(const std::string& png) {
    Frame frame;
    std::string packed;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = be32(png, at);
        const std::string type = png.substr(at + 4, 4);
        if (type == "IHDR") {
            frame.width = static_cast<int>(be32(png, at + 8));
            frame.height = static_cast<int>(be32(png, at + 12));
        }
        if (type == "IDAT") packed += png.substr(at + 8, length);
        at += 12 + length;
    }
    const std::size_t stride = static_cast<std::size_t>(frame.width) + 1;
    std::string rows(stride * frame.height, '\0');
    uLongf size = rows.size();
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                         reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
              Z_OK);
    for (int y = 0; y < frame.height; ++y) {
        EXPECT_EQ(rows[y * stride], 0) << "row filter";
        for (int x = 0; x < frame.width; ++x)
            frame.pixels.push_back(static_cast<std::uint8_t>(rows[y * stride + 1 + x]));
    }
    return frame;
}

// Checks that the frame shows each text as the kit draws it in the game folder's font over the
// background bitmap: within each text's box every pixel is that of the background with the
// texts drawn on it. A wrong character, a text moved by one pixel or another colour differs.
void expectTexts(const Frame& frame, const std::filesystem::path& folder,
                 const std::vector<ScreenText>& texts, const std::string& screen) {
    MGL_font* font = MGL_loadFontFile((folder / "Ncen22b.fnt").c_str());
    MGL_Bitmap* background = MGL_loadBitmapFile((folder / "zeugnis.bmp").c_str(), 0);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(background, nullptr);
    ASSERT_EQ(frame.width, 640);
    MGL_dc* const previous = MGL_getCurrentDC();
    MGL_dc* const expected = MGL_createMemoryDC(640, 480);
    MGL_drawBitmap(expected, 0, 0, background, 0);
    drawTexts(expected, font, texts);
    for (const ScreenText& t : texts) {
        const int right = std::min(640, t.x + MGL_textWidth(t.text.c_str()));
        const int bottom = std::min(480, t.y + MGL_textHeight());
        int wrong = 0, inked = 0;
        for (int y = t.y; y < bottom; ++y) {
            for (int x = t.x; x < right; ++x) {
                const int want = expected->surface[y * expected->bytesPerLine + x];
                wrong += frame.at(x, y) != want;
                inked += want == t.colour;
            }
        }
        EXPECT_GT(inked, 0) << screen << ": \"" << t.text << "\"";
        EXPECT_EQ(wrong, 0) << screen << ": \"" << t.text << "\" at " << t.x << ", " << t.y;
    }
    MGL_makeCurrentDC(previous);
    MGL_destroyDC(expected);
    MGL_freeBitmap(background);
    MGL_unloadFont(font);
}

// One question a subject, answer 1 right, in place of the game's own questions.
std::string questionsFile() {
    std::string text;
    for (const char* keyword : {"#MATH", "#ETEC", "#MATHLOG", "#EPROG", "#ALGODAT1"}) {
        text += std::string(keyword) + "\n1\n---\nWhich?\n1\nthis\nthat\nneither\nNo.\nYes.\n";
    }
    return text;
}

// The numbers of the sounds the log shows played from iteration `from` on.
std::vector<int> soundsPlayed(const std::string& log, int from = 0) {
    std::vector<int> played;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        int iteration = 0, sound = 0;
        if (std::sscanf(line.c_str(), "%d play sound %d", &iteration, &sound) == 2 &&
            iteration >= from) {
            played.push_back(sound);
        }
    }
    return played;
}

bool contains(const std::vector<int>& sounds, int sound) {
    return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
}

// A script built iteration by iteration: each call takes the next iterations.
class Script {
public:
    explicit Script(int first = 2) : next_(first) {}
    Script& press(const std::string& key) { return line(next_++, "press " + key); }
    Script& hold(const std::string& key, int iterations) {
        line(next_, "hold " + key + " " + std::to_string(next_ + iterations - 1));
        next_ += iterations;
        return *this;
    }
    Script& capture(const std::string& file) { return line(next_++, "capture " + file); }
    // Turns: 6 iterations of a held arrow key make 90 degrees.
    Script& left(int quarters = 1) { return hold("left", 6 * quarters); }
    Script& right(int quarters = 1) { return hold("right", 6 * quarters); }
    Script& run(int steps) { return hold("up", steps); }
    // At a terminal: the quiz page, answer 1 (right in the test's questions), back.
    Script& answer(const std::string& digit = "digit1") {
        return press("enter").press(digit).press("enter");
    }
    int next() const { return next_; }
    const std::string& text() const { return text_; }

private:
    Script& line(int iteration, const std::string& what) {
        text_ += std::to_string(iteration) + " " + what + "\n";
        return *this;
    }
    int next_;
    std::string text_;
};

// From the start in the city (facing the university, +z) to the mathematics terminal on its
// terrace: east 210, south 1330, then west up the terrace's flight. Ends facing west.
Script& walkToMathTerminal(Script& script) {
    return script.left().run(6).left().run(38).left().run(7);
}

class Playthrough : public ::testing::Test {
protected:
    void SetUp() override {
        copyGameFolder(dir.path());
        dir.write("questions.qvd", questionsFile());
    }
    GameRun run(const std::string& script) {
        GameRun result = runGame(dir.path(), script);
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        return result;
    }
    // A capture that is missing (the run ended before it) fails the test and reads as a black
    // frame, so that the checks after it fail rather than read outside the frame.
    Frame frame(const std::string& name) {
        const std::string png = dir.read(name);
        if (!png.empty()) return readFrame(png);
        ADD_FAILURE() << name << " was not captured";
        return {640, 480, std::vector<std::uint8_t>(640 * 480, 0)};
    }

    ScopedTempDir dir;
};

// The energy bar's fill at full energy, and the colour of the bar.
constexpr int BAR_X = 50, BAR_Y = 20, BAR_COLOUR = 11;

TEST_F(Playthrough, TheIntroLeadsIntoTheTexturedCityWithItsEnergyBar) {
    const GameRun result = run("2 capture intro.png\n3 press space\n5 capture city.png\n6 press esc\n");
    EXPECT_NE(result.log.find("6 window closed"), std::string::npos) << result.log;
    EXPECT_EQ(soundsPlayed(result.log), std::vector<int>{9});  // the gong at the start
    const Frame intro = frame("intro.png");
    const Frame city = frame("city.png");
    ASSERT_EQ(city.width, 640);
    ASSERT_EQ(city.height, 480);
    EXPECT_NE(intro.at(BAR_X, BAR_Y), BAR_COLOUR);
    EXPECT_EQ(city.at(BAR_X, BAR_Y), BAR_COLOUR);
    // Textures, not a few flat colours.
    EXPECT_GT(city.colours(), 40);
    EXPECT_FALSE(city.sameIn(intro, 0, 100, 640, 480));
}

TEST_F(Playthrough, KeyHelpReportCardAndTheViewFromARobot) {
    const GameRun result = run(
        "2 press space\n3 capture own.png\n4 press f1\n5 capture help.png\n6 press f2\n"
        "7 press f1\n8 press f2\n9 capture card.png\n10 press f1\n11 press f2\n12 capture back.png\n"
        "13 press tab\n14 capture robot.png\n15 press esc\n");
    const Frame own = frame("own.png"), help = frame("help.png"), card = frame("card.png"),
                back = frame("back.png"), robot = frame("robot.png");
    // F2 does nothing on the key help, F1 nothing on the report card.
    EXPECT_NE(help.at(BAR_X, BAR_Y), BAR_COLOUR);
    EXPECT_NE(card.at(BAR_X, BAR_Y), BAR_COLOUR);
    EXPECT_FALSE(help.sameIn(card, 0, 0, 640, 480));
    // The title, a key and its action in each column, the prompt at the foot.
    expectTexts(help, dir.path(),
                {{109, 180, 20, "T A S T E N B E L E G U N G"},
                 {109, 50, 130, "Pfeil oben"},
                 {109, 330, 130, "vorwärts laufen"},
                 {109, 50, 280, "Strg"},
                 {109, 170, 280, "Springen"},
                 {109, 330, 280, "Leertaste"},
                 {109, 450, 280, "Tür öffnen"},
                 {128, 100, 450, "<F1 drücken, um zum Spiel zurückzukehren>"}},
                "key help");
    // Nothing is passed yet: the card's first and last rows say "nein".
    expectTexts(card, dir.path(),
                {{109, 180, 20, "Z E U G N I S Ü B E R S I C H T"},
                 {109, 70, 80, "Prüfungsfach"},
                 {109, 480, 80, "absolviert"},
                 {109, 70, 130, "Mathematik"},
                 {109, 510, 130, "nein"},
                 {109, 70, 250, "Einführung in das Programmieren"},
                 {109, 510, 250, "nein"},
                 {128, 100, 450, "<F2 drücken, um zum Spiel zurückzukehren>"}},
                "report card");
    EXPECT_EQ(back.at(BAR_X, BAR_Y), BAR_COLOUR);
    EXPECT_EQ(robot.at(BAR_X, BAR_Y), BAR_COLOUR);
    EXPECT_FALSE(robot.sameIn(own, 0, 40, 640, 480));
    EXPECT_TRUE(contains(soundsPlayed(result.log, 13), 7));  // the camera
}

TEST_F(Playthrough, ARightAnswerAtTheMathTerminalMarksMathematicsDone) {
    Script script;
    script.press("space").press("f2").capture("card0.png").press("f2");
    walkToMathTerminal(script).press("enter").capture("quiz.png");
    const int answeredAt = script.next();
    script.press("digit1").press("enter").press("f2").capture("card1.png").press("f2");
    const int end = script.next();
    script.press("esc");
    const GameRun result = run(script.text());
    const std::vector<int> answered = soundsPlayed(result.log, answeredAt);
    EXPECT_TRUE(contains(answered, 3) || contains(answered, 4)) << result.log;
    const Frame quiz = frame("quiz.png"), before = frame("card0.png"), after = frame("card1.png");
    EXPECT_NE(quiz.at(BAR_X, BAR_Y), BAR_COLOUR);
    // The row of mathematics (y 130) changes from "nein" to "ja"; the others stay.
    EXPECT_FALSE(after.sameIn(before, 500, 130, 600, 155));
    EXPECT_TRUE(after.sameIn(before, 0, 160, 640, 280));
    EXPECT_NE(result.log.find(std::to_string(end) + " window closed"), std::string::npos)
        << result.log;
}

TEST_F(Playthrough, EscOnTheQuizPageEndsTheGame) {
    Script script;
    walkToMathTerminal(script.press("space"));
    script.press("enter").capture("asked.png");
    const int answeredAt = script.next();
    script.press("digit2").capture("answered.png");
    const int end = script.next();
    script.press("esc");
    const GameRun result = run(script.text());
    EXPECT_NE(result.log.find(std::to_string(end) + " window closed"), std::string::npos)
        << result.log;
    // 2 was answered on the page, wrongly. (Enter's gong is not in the log: the gong of the
    // start still plays, and a sound that plays is not started again.)
    const std::vector<int> answered = soundsPlayed(result.log, answeredAt);
    EXPECT_TRUE(contains(answered, 1) || contains(answered, 2)) << result.log;
    // The question with its answers below it, then the reply to the wrong answer.
    const std::vector<ScreenText> page = {
        {109, 50, 100, "Which?"},
        {109, 50, 170, "2)"},
        {109, 90, 170, "that"},
        {128, 100, 450, "<Enter drücken, um zum Spiel zurückzukehren>"}};
    const Frame asked = frame("asked.png"), wrong = frame("answered.png");
    EXPECT_NE(asked.at(BAR_X, BAR_Y), BAR_COLOUR);
    expectTexts(asked, dir.path(), page, "quiz page");
    std::vector<ScreenText> replied = page;
    replied.push_back({109, 50, 260, "No."});
    expectTexts(wrong, dir.path(), replied, "quiz page after 2");
}

TEST_F(Playthrough, WrongAnswersUseUpTheEnergyAndTheGameOverScreenEndsIt) {
    // Every third wrong answer halves the energy: 100 is gone after seven halvings.
    Script script;
    walkToMathTerminal(script.press("space"));
    for (int visit = 0; visit < 21; ++visit) script.answer("digit2");
    script.capture("over.png");
    const int end = script.next();
    script.press("space");
    const GameRun result = run(script.text());
    EXPECT_TRUE(contains(soundsPlayed(result.log), 11)) << result.log;  // the end of the energy
    EXPECT_TRUE(contains(soundsPlayed(result.log), 8));                 // the warning before
    EXPECT_NE(frame("over.png").at(BAR_X, BAR_Y), BAR_COLOUR);
    EXPECT_NE(result.log.find(std::to_string(end) + " window closed"), std::string::npos)
        << result.log;
}

TEST_F(Playthrough, AllFiveSubjectsPassedLeadToTheEnding) {
    Script script;
    walkToMathTerminal(script.press("space")).answer();
    // Algorithms: back down the flight, south to the platform's flight, up it.
    script.left(2).run(7).left().run(15).right().run(5).left().run(8).answer();
    // Electrical engineering: north again, east, south, east up the long flight.
    script.left(2).run(8).left().run(18).left().run(6).right().run(16).answer();
    // Down again and round to house 1's door on the street.
    script.left(2).run(16).left().run(6).right().run(23).left().run(33).left().run(17);
    script.press("space");
    // In house 1: through the corridor into the hall to mathematical logic.
    script.left().run(2).right().run(15).left().run(12).answer();
    // To the lift, up to the gallery, to programming.
    script.run(7).right().run(17).press("space");
    script.left(2).run(1).right().run(2);
    const int last = script.next();
    script.answer().capture("ending.png").hold("space", 1);
    const int end = script.next() - 1;
    const GameRun result = run(script.text());
    const std::vector<int> afterLast = soundsPlayed(result.log, last);
    EXPECT_TRUE(contains(afterLast, 0)) << result.log;  // the applause of the ending
    EXPECT_FALSE(contains(soundsPlayed(result.log), 11));
    EXPECT_NE(frame("ending.png").at(BAR_X, BAR_Y), BAR_COLOUR);
    EXPECT_NE(result.log.find(std::to_string(end) + " window closed"), std::string::npos)
        << result.log;
}

}  // namespace
