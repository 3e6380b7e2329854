// The built files of the world: bitmaps, sounds and the text files, as the game reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "platform/kit/mgl.h"
#include "tests/world/game_folder.h"

namespace {

// Holds the files in the built folder to fixed limits, reading them raw through readGameFile.
// Bitmaps are checked first by header fields, through bmpInfo, and then by pixels, through MGL's
// loader; sounds are checked by header and by decoded samples. readQuestions parses the question
// file for two tests, one of its contents and one of its layout. The layout tests draw nothing:
// they add up line positions and ask the real font for widths, for which the BuiltFont fixture
// sets up a device context and a font anew for each test.
struct BmpInfo {
    int width, height, bits, compression;
};

// Takes the fields from their fixed places in a BMP header: 14 bytes of file header and 40 of info
// header make the 54 asked for. The height is signed, negative when the rows are stored top-down,
// which is why callers take its absolute value. A file too short for a field makes littleEndian
// throw, which also fails the test.
BmpInfo bmpInfo(const std::string& name) {
    std::string b = readGameFile(name);
    EXPECT_GE(b.size(), 54u) << name;
    EXPECT_EQ(b.substr(0, 2), "BM") << name;
    return {int(littleEndian(b, 18, 4)), int(std::int32_t(littleEndian(b, 22, 4))), int(littleEndian(b, 28, 2)),
            int(littleEndian(b, 30, 4))};
}

TEST(BuiltBitmaps, EveryTextureTheModelsNameIs8Bit256SquareWithoutIndexZero) {
    std::set<std::string> textures;
    // The set merges textures that several models share, so each file is loaded once and the limit
    // of 50 counts different files.
    for (const std::string& model : modelFiles())
        for (const std::string& t : texturesNamedBy(model)) textures.insert(t);
    ASSERT_FALSE(textures.empty());
    EXPECT_LE(textures.size(), 50u);
    for (const std::string& t : textures) {
        ASSERT_TRUE(std::filesystem::exists(gameFile(t))) << t;
        BmpInfo info = bmpInfo(t);
        EXPECT_EQ(info.width, 256) << t;
        EXPECT_EQ(std::abs(info.height), 256) << t;
        EXPECT_EQ(info.bits, 8) << t;
        EXPECT_EQ(info.compression, 0) << t;
        MGL_Bitmap* bmp = MGL_loadBitmapFile(gameFile(t).c_str(), 0);
        ASSERT_NE(bmp, nullptr) << t;
        int zeros = 0;
        // The pixels are walked as one run. A row of 256 bytes is already a multiple of four, so
        // BMP row padding adds nothing between rows.
        for (int i = 0; i < 256 * 256; ++i) zeros += bmp->surface[i] == 0;
        EXPECT_EQ(zeros, 0) << t << " uses palette index 0, the colour of an unpainted pixel";
        MGL_freeBitmap(bmp);
    }
}

// The luminance of a palette index of the game's colour cube.
double luminance(int i) {
    // Indices from 216 up lie outside the 6 × 6 × 6 cube and count as black, so paper painted with
    // them pulls the mean down.
    if (i >= 216) return 0;
    // An index is red + 6 × green + 36 × blue, each 0 to 5 in steps of 51. So 109 is (1, 0, 3)
    // with luminance about 32.7, 128 is (2, 3, 3) with about 137.8, and 215 is (5, 5, 5), white.
    return 0.299 * (i % 6) * 51 + 0.587 * (i / 6 % 6) * 51 + 0.114 * (i / 36) * 51;
}

TEST(BuiltBitmaps, ReportCardPaperIs640By480AndLightBehindTheTextColours) {
    BmpInfo info = bmpInfo("zeugnis.bmp");
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(std::abs(info.height), 480);
    EXPECT_EQ(info.bits, 8);
    MGL_Bitmap* bmp = MGL_loadBitmapFile(gameFile("zeugnis.bmp").c_str(), 0);
    ASSERT_NE(bmp, nullptr);
    double sum = 0;
    for (int i = 0; i < 640 * 480; ++i) sum += luminance(bmp->surface[i]);
    double mean = sum / (640 * 480);
    // The texts are drawn in colours 109 and 128; the paper must stand well apart from both.
    EXPECT_GT(mean, 200);
    EXPECT_GT(mean - luminance(109), 150);
    // This is the strictest of the three bounds: with colour 128 at about 137.8, the mean has to
    // exceed about 217.8.
    EXPECT_GT(mean - luminance(128), 80);
    MGL_freeBitmap(bmp);
}

TEST(BuiltBitmaps, AnimationFramesFitBesideTheTextWithTransparentBackground) {
    for (const char* base : {"orvan", "f", "s", "w"})
        for (int k = 1; k <= 14; ++k) {
            std::string name = std::string(base) + std::to_string(k) + ".bmp";
            BmpInfo info = bmpInfo(name);
            EXPECT_EQ(info.bits, 8) << name;
            EXPECT_LE(info.width, 160) << name;
            EXPECT_GE(std::abs(info.height), 80) << name;
            EXPECT_LE(std::abs(info.height), 100) << name;
            MGL_Bitmap* bmp = MGL_loadBitmapFile(gameFile(name).c_str(), 0);
            ASSERT_NE(bmp, nullptr) << name;
            int transparent = 0, n = bmp->width * bmp->height;
            // Index 215 is the cube's white, so a figure can't use pure white without being
            // counted as background here.
            for (int i = 0; i < n; ++i) transparent += bmp->surface[i] == 215;
            EXPECT_GT(transparent, n / 2) << name << ": the background is colour 215";
            EXPECT_LT(transparent, n) << name << ": something is drawn";
            MGL_freeBitmap(bmp);
        }
}

const char* const kSounds[] = {"Applause.wav", "argh.wav",     "flush.wav", "crdchers.wav", "superb.wav",
                               "bubble.wav",   "spacdoor.wav", "camera.wav", "danger.wav",  "gong.wav",
                               "modem.wav",    "termnatd.wav", "slurp.wav", "aa.wav",       "aagh.wav",
                               "fall.wav",     "fffp.wav"};

// Decodes signed 16-bit little-endian samples to the range -1 up to just below 1; the bytes 00 C0,
// for example, give -16384 / 32768 = -0.5. It skips 44 bytes without looking at them, so it relies
// on the plain header that the next test demands. An odd last byte is dropped.
std::vector<double> samples(const std::string& wav) {
    std::vector<double> s;
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2) s.push_back(std::int16_t(littleEndian(wav, i, 2)) / 32768.0);
    return s;
}

TEST(BuiltSounds, CanonicalHeaderWithTheDataSizeOfWhatFollows) {
    for (const char* name : kSounds) {
        std::string w = readGameFile(name);
        ASSERT_GT(w.size(), 44u) << name;
        EXPECT_EQ(w.substr(0, 4), "RIFF") << name;
        EXPECT_EQ(w.substr(8, 8), "WAVEfmt ") << name;
        EXPECT_EQ(w.substr(36, 4), "data") << name;
        // The RIFF size counts what follows it, so the 8 bytes of the tag and the size itself are
        // left out.
        EXPECT_EQ(littleEndian(w, 4, 4), w.size() - 8) << name;
        EXPECT_EQ(littleEndian(w, 20, 2), 1u) << name << ": PCM";
        unsigned channels = littleEndian(w, 22, 2), rate = littleEndian(w, 24, 4), align = littleEndian(w, 32, 2),
                 bits = littleEndian(w, 34, 2);
        EXPECT_EQ(channels, 1u) << name;
        EXPECT_EQ(rate, 22050u) << name;
        // For one channel of 16 bits the block is 2 bytes, and the byte rate checked next is 22050
        // × 2 = 44100.
        EXPECT_EQ(align, channels * bits / 8) << name;
        EXPECT_EQ(littleEndian(w, 28, 4), rate * align) << name;
        // The data has to run to the end of the file; a further chunk after it would break this
        // equality.
        EXPECT_EQ(littleEndian(w, 40, 4), w.size() - 44) << name;
        double peak = 0;
        for (double v : samples(w)) peak = std::fmax(peak, std::fabs(v));
        EXPECT_GT(peak, 0.5) << name << " is audible";
    }
}

TEST(BuiltSounds, TheModemLoopJoinsWithoutAClickAndTheRefusalIsShort) {
    std::vector<double> modem = samples(readGameFile("modem.wav"));
    ASSERT_GT(modem.size(), 1000u);
    // In a loop the first sample follows the last, so a jump between them would be heard at every
    // turn. The next check keeps the first start, out of silence, just as smooth.
    EXPECT_LT(std::fabs(modem.back() - modem.front()), 0.02);
    EXPECT_LT(std::fabs(modem.front()), 0.02);
    // aa.wav plays on every refused step, so it must be over before the next few steps.
    EXPECT_LT(samples(readGameFile("aa.wav")).size(), 22050u / 2);
}

TEST(BuiltTexts, NoLineOfAnyTextFileIsLongerThan254Bytes) {
    std::vector<std::string> files = modelFiles();
    for (const char* f : {"doors.qvd", "questions.qvd", "intro.qvd", "extro.qvd", "ex.qvd", "secret.qvd"})
        files.push_back(f);
    for (const std::string& f : files) {
        std::string text = readGameFile(f);
        ASSERT_FALSE(text.empty()) << f;
        // Only the line feed is stripped by gameFileLines. A carriage return would stay in the
        // line, count towards the 254 bytes and keep an empty line from being empty.
        EXPECT_EQ(text.back(), '\n') << f << " ends with a line end";
        for (const std::string& line : gameFileLines(f)) EXPECT_LE(line.size(), 254u) << f << ": " << line;
    }
}

TEST(BuiltTexts, TextsAreWindows1252) {
    // The UTF-8 sources hold umlauts; converted, each is one byte (ü is 0xFC) and no UTF-8
    // lead byte 0xC3 is left.
    for (const char* f : {"questions.qvd", "intro.qvd", "extro.qvd", "ex.qvd", "secret.qvd"}) {
        std::string text = readGameFile(f);
        EXPECT_EQ(text.find('\xC3'), std::string::npos) << f;
    }
    // The search above would also pass if the umlauts had been lost, so this one looks for a
    // converted word. The literal is split because \xFC would otherwise take the following f as
    // another hex digit.
    EXPECT_NE(readGameFile("questions.qvd").find("Pr\xFC" "fung"), std::string::npos);
}

// The order of the members matters, as readQuestions fills them by position. The number in right
// counts from 1, while answers is indexed from 0.
struct Question {
    std::string text, answers[3], wrongReply, rightReply;
    int right;
};

// The pieces of a quiz text: "$" breaks lines, empty pieces vanish.
std::vector<std::string> pieces(const std::string& text) {
    // For example, "a$$b$" gives "a" and "b".
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == '$') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last piece has no "$" after it to push it out.
    if (!cur.empty()) out.push_back(cur);
    return out;
}

std::vector<std::vector<Question>> readQuestions() {
    std::vector<std::string> lines = gameFileLines("questions.qvd");
    std::vector<std::vector<Question>> subjects;
    for (const char* keyword : {"#MATH", "#ETEC", "#MATHLOG", "#EPROG", "#ALGODAT1"}) {
        // Each search starts from the top and compares only the beginning of a line. "#MATH"
        // therefore also matches "#MATHLOG", and its own section has to stand first in the file.
        std::size_t at = 0;
        while (at < lines.size() && lines[at].compare(0, std::strlen(keyword), keyword) != 0) ++at;
        EXPECT_LT(at, lines.size()) << keyword;
        std::vector<Question> qs;
        // An empty subject keeps the later ones at their index and the total at five.
        if (at + 1 >= lines.size()) {
            subjects.push_back(qs);
            continue;
        }
        int count = std::atoi(lines[at + 1].c_str());
        for (int q = 0; q < count; ++q) {
            std::size_t b = at + 2 + 8 * std::size_t(q);
            EXPECT_LT(b + 7, lines.size()) << keyword << " question " << q + 1;
            // The expectation above only reports; this stops the reads past the end when the count
            // promises too much.
            if (b + 7 >= lines.size()) break;
            qs.push_back({lines[b + 1], {lines[b + 3], lines[b + 4], lines[b + 5]}, lines[b + 6], lines[b + 7],
                          std::atoi(lines[b + 2].c_str())});
        }
        subjects.push_back(qs);
    }
    return subjects;
}

TEST(BuiltTexts, QuestionsFileHasFiveSubjectsOfAtLeastEightCompleteQuestions) {
    std::vector<std::vector<Question>> subjects = readQuestions();
    ASSERT_EQ(subjects.size(), 5u);
    for (std::size_t s = 0; s < subjects.size(); ++s) {
        EXPECT_GE(subjects[s].size(), 8u) << "subject " << s;
        EXPECT_LE(subjects[s].size(), 50u) << "subject " << s;
        std::set<int> rightAnswers;
        for (const Question& q : subjects[s]) {
            EXPECT_GE(q.right, 1) << q.text;
            EXPECT_LE(q.right, 3) << q.text;
            rightAnswers.insert(q.right);
            for (const std::string* t : {&q.text, &q.answers[0], &q.answers[1], &q.answers[2], &q.wrongReply, &q.rightReply})
                EXPECT_FALSE(pieces(*t).empty()) << "an empty text in: " << q.text;
        }
        // With all numbers between 1 and 3, a set of three means that each place holds the right
        // answer at least once.
        EXPECT_EQ(rightAnswers.size(), 3u) << "subject " << s << " keeps the right answer in one place";
    }
}

class BuiltFont : public ::testing::Test {
protected:
    // The context has to be current before the font is selected, since MGL selects fonts into the
    // current context.
    void SetUp() override {
        dc_ = MGL_createMemoryDC(640, 480);
        MGL_makeCurrentDC(dc_);
        font_ = MGL_loadFontFile(gameFile("Ncen22b.fnt").c_str());
        ASSERT_NE(font_, nullptr);
        ASSERT_EQ(MGL_selectFont(font_), 1);
    }
    // Runs even when SetUp stopped at a failed assertion, so font_ may still be null. The context
    // is detached before it is destroyed.
    void TearDown() override {
        MGL_makeCurrentDC(nullptr);
        MGL_destroyDC(dc_);
        if (font_) MGL_unloadFont(font_);
    }
    MGL_dc* dc_ = nullptr;
    MGL_font* font_ = nullptr;
};

TEST_F(BuiltFont, EveryQuizPageFitsTheScreenAboveThePrompt) {
    const int height = MGL_textHeight();
    // The quiz page: question at (50, 100), answers at x 90 each 30 below the previous text,
    // a reply 60 below the third answer, the third attempt's message 40 below the reply.
    auto block = [&](const std::string& text, int x, int y, const std::string& what) {
        std::vector<std::string> lines = pieces(text);
        for (const std::string& l : lines) EXPECT_LE(x + MGL_textWidth(l.c_str()), 640) << what << ": " << l;
        // Returns the y of the text's last line, 20 for each line after the first; an empty text
        // counts as one line.
        return y + 20 * (std::max<int>(1, int(lines.size())) - 1);
    };
    for (const std::vector<Question>& subject : readQuestions())
        for (const Question& q : subject) {
            // With one-line texts, the answers come at 140, 170 and 200, the reply at 260 and the
            // message at 300. The wrong message has two lines, so wrong ends as 320, to which the
            // font's height is added. Each further line moves everything below it down by 20.
            int yy = block(q.text, 50, 100, "question") + 40;
            yy = block(q.answers[0], 90, yy, "answer") + 30;
            yy = block(q.answers[1], 90, yy, "answer") + 30;
            yy = block(q.answers[2], 90, yy, "answer");
            int wrong = block(q.wrongReply, 50, yy + 60, "reply");
            wrong = block("Dies war der dritte erfolglose Antritt!$$Deine Kraftreserven werden halbiert!", 50,
                          wrong + 40, "message");
            int right = block(q.rightReply, 50, yy + 60, "reply");
            right = block("Uff! Gerade noch im 3. Versuch geschafft!", 50, right + 40, "message");
            EXPECT_LE(wrong + height, 450) << "below the prompt: " << q.text;
            EXPECT_LE(right + height, 450) << "below the prompt: " << q.text;
        }
}

TEST_F(BuiltFont, TextScreenLinesPassLeftOfTheLogoAndEndWithEmptyLines) {
    for (const char* f : {"intro.qvd", "extro.qvd", "ex.qvd", "secret.qvd"}) {
        std::vector<std::string> lines = gameFileLines(f);
        // Also keeps lines.size() - 3 below from wrapping round, as the size is unsigned.
        ASSERT_GT(lines.size(), 4u) << f;
        for (const std::string& l : lines) EXPECT_LT(50 + MGL_textWidth(l.c_str()), 480) << f << ": " << l;
        // The last lines are empty, so that the text comes to rest above the caption at y 400.
        for (std::size_t k = lines.size() - 3; k < lines.size(); ++k) EXPECT_TRUE(lines[k].empty()) << f;
    }
}

}  // namespace
