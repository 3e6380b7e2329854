// Reading the questions file and picking questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "game/question_catalogue.h"
#include "platform/random/game_random.h"
#include "tests/quiz/quiz_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks how a QuestionCatalogue reads a questions file and how it picks records from it. Most
// tests put the file together from sections, let load() write and read it, and then compare the
// subjects through counts(), readCounts() and record(). The first gives the number the count line
// announced, the second the number of records read completely, so the two differ when reading
// stops inside a section. The parameterised suites vary a single line of an otherwise good file.
// The tests at the end build catalogues of their own, one of them from the game's questions file.
std::string withCrLf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// The four sections after "#MATH", one record each.
std::string sectionsAfterMath() {
    // A subject without a section makes the whole load fail, so tests that write only "#MATH" by
    // hand append these.
    return questionSection("#ETEC", 1) + questionSection("#MATHLOG", 1) +
           questionSection("#EPROG", 1) + questionSection("#ALGODAT1", 1);
}

// The catalogue is given the addresses of the three rings, so they are declared before it: they
// are built first and destroyed after it.
class Catalogue : public testing::Test {
protected:
    // Reads the text as the questions file.
    void load(const std::string& text) {
        // A second load in the same test replaces the file and reads it into the same catalogue.
        dir.write("questions.qvd", text);
        catalogue.readFile("questions.qvd");
    }
    std::vector<int> counts() const {
        std::vector<int> c;
        for (const SubjectQuestions& s : catalogue.subjects) c.push_back(s.questionCount);
        return c;
    }
    // For a section that announces two records and breaks off in the second, this gives 1 where
    // counts() gives 2.
    std::vector<int> readCounts() const {
        std::vector<int> c;
        for (const SubjectQuestions& s : catalogue.subjects) c.push_back(s.readCount);
        return c;
    }
    // Nothing is checked here. An index may go up to questionCount, beyond the records read, but a
    // subject whose count line was refused has null questions and must not be asked for.
    const QuestionRecord& record(int subject, int index) const {
        return catalogue.subjects[subject].questions[index];
    }

    ScopedTempDir dir;
    TestRing ask{3, 10};
    TestRing right{3, 20};
    TestRing wrong{3, 30};
    QuestionCatalogue catalogue{100000, &ask.ring, &right.ring, &wrong.ring};
};

TEST_F(Catalogue, ReadsEveryRecordWithItsTextsFrameDelayAndFirstFrames) {
    load(questionsFile({2, 1, 3, 0, 50}));
    EXPECT_EQ(catalogue.loadFailed, 0);
    EXPECT_EQ(counts(), (std::vector<int>{2, 1, 3, 0, 50}));
    EXPECT_EQ(readCounts(), counts());
    // Index 2 is "#MATHLOG". The tag holds keyword and position, so a record from another section
    // or place would show in its texts.
    const QuestionRecord& r = record(2, 1);
    EXPECT_EQ(r.question, "#MATHLOG/1?");
    EXPECT_EQ(r.answer1, "#MATHLOG/1 a1");
    EXPECT_EQ(r.answer2, "#MATHLOG/1 a2");
    EXPECT_EQ(r.answer3, "#MATHLOG/1 a3");
    EXPECT_EQ(r.wrongReply, "#MATHLOG/1 wrong");
    EXPECT_EQ(r.rightReply, "#MATHLOG/1 right");
    EXPECT_EQ(r.rightAnswer, 1);
    EXPECT_EQ(r.frameDelay, 100000u);
    // Nodes are compared by address: each animation starts at the head of its own ring.
    EXPECT_EQ(r.askFrame, ask.node(0));
    EXPECT_EQ(r.rightFrame, right.node(0));
    EXPECT_EQ(r.wrongFrame, wrong.node(0));
    EXPECT_EQ(r.answeredRight, 0);
    EXPECT_EQ(r.answeredWrong, 0);
    EXPECT_EQ(record(4, 49).question, "#ALGODAT1/49?");
    for (const SubjectQuestions& s : catalogue.subjects) {
        EXPECT_EQ(s.attempt, 0);
        EXPECT_EQ(s.done, 0);
    }
}

TEST_F(Catalogue, SectionsStandInAnyOrderWithNotesBlankLinesAndCrLfBetween) {
    // "#ETEC" stands above "#MATH" although it is the second subject, so the search for a section
    // cannot just go on from where the last one ended. The "#EPROG" line also carries a title
    // after its keyword.
    load("Notes before the first section\n\n" + questionSection("#ETEC", 1) + "\n\n" +
         questionSection("#MATH", 2) + "a note\n" + withCrLf(questionSection("#MATHLOG", 1)) +
         "#EPROG  Einführung in das Programmieren\n1\n" +
         "---\nErst$dann$$zuletzt\n3\nx\ny\nz\nw\nr\n" + "\r\n" +
         questionSection("#ALGODAT1", 1));
    EXPECT_EQ(catalogue.loadFailed, 0);
    EXPECT_EQ(counts(), (std::vector<int>{2, 1, 1, 1, 1}));
    EXPECT_EQ(record(0, 1).question, "#MATH/1?");
    EXPECT_EQ(record(1, 0).question, "#ETEC/0?");
    EXPECT_EQ(record(2, 0).rightReply, "#MATHLOG/0 right");
    // Texts are kept as written; the "$" breaks only show on the page.
    EXPECT_EQ(record(3, 0).question, "Erst$dann$$zuletzt");
    EXPECT_EQ(record(3, 0).rightAnswer, 3);
}

TEST_F(Catalogue, TheFirstLineBeginningWithTheKeywordCountsWhereverItStands) {
    // "#MATH" is a prefix of "#MATHLOG": a "#MATHLOG" section above "#MATH" serves both.
    load(questionSection("#MATHLOG", 2) + questionSection("#MATH", 1) + sectionsAfterMath());
    EXPECT_EQ(catalogue.loadFailed, 0);
    // Subject 0 gets the two records of "#MATHLOG", which comes first in the file; the one-record
    // "#MATH" section below is passed over.
    EXPECT_EQ(counts(), (std::vector<int>{2, 1, 2, 1, 1}));
    EXPECT_EQ(record(0, 0).question, "#MATHLOG/0?");
    EXPECT_EQ(record(2, 1).question, "#MATHLOG/1?");
}

TEST_F(Catalogue, AKeywordCountsOnlyWhenTheLineBeginsWithAllOfIt) {
    // Above each section a line that begins with all of its keyword but the last character;
    // the one of "#MATHLOG" after "#MATH", which it begins with.
    auto decoy = [](const std::string& line) { return line + "\n1\n" + questionRecord("decoy"); };
    load(decoy("#MAT#") + decoy("#ETE#") + decoy("#EPRO#") + decoy("#ALGODAT#") +
         questionSection("#MATH", 1) + decoy("#MATHLO#") + sectionsAfterMath());
    EXPECT_EQ(catalogue.loadFailed, 0);
    for (int s = 0; s < SUBJECT_COUNT; ++s) {
        // A match on too few characters would bring "decoy?" here instead.
        EXPECT_EQ(record(s, 0).question, subjectKeywords[s] + std::string("/0?"));
    }
}

struct CountCase {
    const char* name;
    std::string countLine;
    int records;       // records written after the count line
    int expectCount;   // -1: the reading fails at this subject
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

// Catalogue already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CountLine : public Catalogue, public testing::WithParamInterface<CountCase> {};

// The count line of "#ETEC", the second subject read.
TEST_P(CountLine, IsReadLikeStrtolAndMustLieFrom0To50) {
    const CountCase& c = GetParam();
    std::string etec = "#ETEC\n" + c.countLine + "\n";
    for (int i = 0; i < c.records; ++i) etec += questionRecord("e" + std::to_string(i));
    // One subject is read before "#ETEC" and three after it. Their sections are complete in every
    // case, so a zero count there comes from the failure at "#ETEC" alone.
    load(questionSection("#MATH", 1) + etec + questionSection("#MATHLOG", 1) +
         questionSection("#EPROG", 1) + questionSection("#ALGODAT1", 1));
    if (c.expectCount >= 0) {
        EXPECT_EQ(catalogue.loadFailed, 0);
        EXPECT_EQ(counts(), (std::vector<int>{1, c.expectCount, 1, 1, 1}));
        EXPECT_EQ(readCounts(), counts());
    } else {
        // The subjects read before keep their questions; this one and the rest have none.
        EXPECT_EQ(catalogue.loadFailed, 1);
        EXPECT_EQ(counts(), (std::vector<int>{1, 0, 0, 0, 0}));
        EXPECT_EQ(catalogue.subjects[1].questions, nullptr);
    }
}

// "FiftyOne" has all its 51 records, so it is the limit that refuses it. "012" must give 12, where
// base 0 would read it as octal 10. "viele" gives 0, which is a valid count, so the load goes on.
// The number too large for a long is clamped by strtol to the largest long, which is above 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountLine,
    testing::Values(CountCase{"Zero", "0", 0, 0}, CountCase{"Fifty", "50", 50, 50},
                    CountCase{"FiftyOne", "51", 51, -1}, CountCase{"Negative", "-1", 0, -1},
                    CountCase{"BlanksSignAndTrailingText", "  +2 Fragen", 2, 2},
                    CountCase{"NoDigitsIsZero", "viele", 0, 0},
                    CountCase{"ALeadingZeroIsStillDecimal", "012", 12, 12},
                    CountCase{"TooLargeForLong", "99999999999999999999999", 0, -1}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

struct AnswerCase {
    const char* name;
    std::string answerLine;
    int expectAnswer;  // -1: the record fails
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class AnswerLine : public Catalogue, public testing::WithParamInterface<AnswerCase> {};

// The answer line of the second of three "#MATHLOG" records.
TEST_P(AnswerLine, MustLieFrom0To3) {
    const AnswerCase& c = GetParam();
    // The varied record stands between two good ones, which show what was read before a failure
    // and what was left untouched after it.
    load(questionSection("#MATH", 1) + questionSection("#ETEC", 1) + "#MATHLOG\n3\n" +
         questionRecord("m0") + "---\nm1?\n" + c.answerLine + "\nx\ny\nz\nw\nr\n" +
         questionRecord("m2") + questionSection("#EPROG", 1) + questionSection("#ALGODAT1", 1));
    if (c.expectAnswer >= 0) {
        EXPECT_EQ(catalogue.loadFailed, 0);
        EXPECT_EQ(readCounts(), (std::vector<int>{1, 1, 3, 1, 1}));
        EXPECT_EQ(record(2, 1).rightAnswer, c.expectAnswer);
        // The last text is in its place, so the answer line used up exactly one line.
        EXPECT_EQ(record(2, 1).rightReply, "r");
    } else {
        // The failing subject keeps its count and the record read before; the failing record
        // keeps its question and nothing else; the subjects after it have none.
        EXPECT_EQ(catalogue.loadFailed, 1);
        EXPECT_EQ(counts(), (std::vector<int>{1, 1, 3, 0, 0}));
        // Of the three announced records only m0 is complete; the second stopped at its answer
        // line.
        EXPECT_EQ(readCounts(), (std::vector<int>{1, 1, 1, 0, 0}));
        EXPECT_EQ(record(2, 0).rightReply, "m0 right");
        EXPECT_EQ(record(2, 1).question, "m1?");
        EXPECT_EQ(record(2, 1).answer1, "");
        EXPECT_EQ(record(2, 1).rightAnswer, 0);
        // The third record exists, because the count line was accepted, but nothing was read into
        // it.
        EXPECT_EQ(record(2, 2).question, "");
    }
}

// "0x3" stops at the "x" and gives 0, which is allowed; read as hexadecimal it would give 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerLine,
    testing::Values(AnswerCase{"Three", "3", 3}, AnswerCase{"ZeroMeansNoneIsRight", "0", 0},
                    AnswerCase{"Four", "4", -1}, AnswerCase{"Negative", "-1", -1},
                    AnswerCase{"TrailingText", "2 (zwei)", 2},
                    AnswerCase{"OnlyDecimalDigitsCount", "0x3", 0}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(Catalogue, AMissingSectionLeavesItAndTheSubjectsAfterItWithoutQuestions) {
    load(questionSection("#MATH", 1) + questionSection("#ETEC", 2) +
         questionSection("#EPROG", 1) + questionSection("#ALGODAT1", 1));
    EXPECT_EQ(catalogue.loadFailed, 1);
    EXPECT_EQ(counts(), (std::vector<int>{1, 2, 0, 0, 0}));
    // "#EPROG" has a complete section in the file, yet it stays empty because reading ended at the
    // missing "#MATHLOG".
    EXPECT_EQ(catalogue.pickQuestion(SUBJECT_EPROG), nullptr);
}

TEST_F(Catalogue, AMissingFileLeavesEverySubjectWithoutQuestions) {
    // Nothing was written before, so there is no such file in the new folder.
    catalogue.readFile("questions.qvd");
    EXPECT_EQ(catalogue.loadFailed, 1);
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0, 0}));
    for (int s = 0; s < SUBJECT_COUNT; ++s) {
        EXPECT_EQ(catalogue.pickQuestion(s), nullptr);
        EXPECT_EQ(catalogue.subjects[s].attempt, 0) << "no question asked, no attempt spent";
    }
}

TEST_F(Catalogue, AFileWithoutAFinalLineBreakMustEndWithTheSectionReadLast) {
    std::string last = questionsFile({1, 1, 1, 1, 1});
    // Takes away the LF of the last reply. That reply must still arrive whole, as the check of its
    // text shows.
    last.pop_back();
    load(last);
    EXPECT_EQ(catalogue.loadFailed, 0);
    EXPECT_EQ(readCounts(), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(record(4, 0).rightReply, "#ALGODAT1/0 right");

    // "#EPROG" at the end: reading it meets the end of the file, so "#ALGODAT1" is not found.
    std::string eprogLast = questionsFile({1, 1, 1}) + questionSection("#ALGODAT1", 1) +
                            questionSection("#EPROG", 1);
    eprogLast.pop_back();
    load(eprogLast);
    EXPECT_EQ(catalogue.loadFailed, 1);
    // "#EPROG" itself counts as read, its last reply included; the failure belongs to the subject
    // looked for after it.
    EXPECT_EQ(readCounts(), (std::vector<int>{1, 1, 1, 1, 0}));
    EXPECT_EQ(record(3, 0).rightReply, "#EPROG/0 right");
}

TEST_F(Catalogue, AKeywordOnTheLastLineWithoutLineBreakIsNotFound) {
    load(questionsFile({1, 1, 1, 1}) + "#ALGODAT1");
    EXPECT_EQ(catalogue.loadFailed, 1);
    // A reply on the last line is kept without its line break, but a keyword there counts as a
    // missing section.
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 1, 0}));
}

TEST_F(Catalogue, ARecordCutShortByTheEndOfTheFileIsNeverAsked) {
    // The second record ends after its first answer, so two records are announced and one is
    // complete.
    std::string text = questionsFile({1, 1, 1, 1}) + "#ALGODAT1\n2\n" + questionRecord("a0") +
                       "---\na1?\n2\nx\n";
    load(text);
    EXPECT_EQ(catalogue.loadFailed, 1);
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 1, 2}));
    EXPECT_EQ(readCounts(), (std::vector<int>{1, 1, 1, 1, 1}));
    // If the pick ranged over the announced 2 instead of the 1 read, twenty draws would almost
    // surely hit the unfinished record.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(catalogue.pickQuestion(SUBJECT_ALGODAT1), &catalogue.subjects[4].questions[0]);
    }
}

struct LongLineCase {
    const char* name;
    int length;
    // What the record's later lines become.
    std::string answer1, answer2;
    int rightAnswer;
};

void PrintTo(const LongLineCase& c, std::ostream* os) { *os << c.name; }

class LongQuestion : public Catalogue, public testing::WithParamInterface<LongLineCase> {};

// Lines are read in pieces of 255 characters: the rest of a longer question, or the empty line
// after one of exactly 255, takes the place of the answer number, and the record's later lines
// move down by one.
TEST_P(LongQuestion, IsReadInPiecesOf255Characters) {
    const LongLineCase& c = GetParam();
    load("#MATH\n1\n---\n" + std::string(static_cast<std::size_t>(c.length), 'q') +
         "\n2\nA1\nA2\nA3\nW\nR\n" + sectionsAfterMath());
    EXPECT_EQ(record(0, 0).question, std::string(std::min(c.length, 255), 'q'));
    EXPECT_EQ(record(0, 0).rightAnswer, c.rightAnswer);
    EXPECT_EQ(record(0, 0).answer1, c.answer1);
    EXPECT_EQ(record(0, 0).answer2, c.answer2);
    // The shifted record ends with "W" as its right reply and leaves "R" over. That line does no
    // harm, since the next section is found by its keyword.
    EXPECT_EQ(readCounts(), (std::vector<int>{1, 1, 1, 1, 1}));
}

// With 300 characters the first piece holds 255 and the second the other 45. Those are read as the
// answer number and, having no digits, give 0; then "2" becomes the first answer and "A1" the
// second. With 254 the line fits and nothing moves.
INSTANTIATE_TEST_SUITE_P(
    Cases, LongQuestion,
    testing::Values(LongLineCase{"Of254", 254, "A1", "A2", 2},
                    LongLineCase{"Of255", 255, "2", "A1", 0},
                    LongLineCase{"Of300", 300, "2", "A1", 0}),
    [](const testing::TestParamInfo<LongLineCase>& info) { return std::string(info.param.name); });

TEST_F(Catalogue, ThePieceAfter255CharactersBecomesTheAnswerLine) {
    // "3" in column 256 is read as the answer number.
    load("#MATH\n1\n---\n" + std::string(255, 'q') + "3\nA1\nA2\nA3\nW\nR\n" +
         sectionsAfterMath());
    EXPECT_EQ(record(0, 0).rightAnswer, 3);
    EXPECT_EQ(record(0, 0).answer1, "A1");
}

TEST_F(Catalogue, PicksWithGameRandAndMovesTheAttemptOn1231) {
    load(questionsFile({3, 1, 1, 1, 1}));
    // The same seed is set twice: first to work out the indices for three records, then for the
    // picks. They agree only if each pick takes exactly one random value.
    gameSrand(7);
    std::vector<int> expected;
    for (int i = 0; i < 5; ++i) expected.push_back(gameRand() % 3);
    gameSrand(7);
    std::vector<int> picked, attempts;
    for (int i = 0; i < 5; ++i) {
        QuestionRecord* q = catalogue.pickQuestion(SUBJECT_MATH);
        ASSERT_NE(q, nullptr);
        // The distance from the first record gives the index picked.
        picked.push_back(static_cast<int>(q - catalogue.subjects[0].questions.get()));
        attempts.push_back(catalogue.subjects[0].attempt);
    }
    EXPECT_EQ(picked, expected);
    // Read after each pick: the first gives 1, the third 3, and the fourth starts again at 1.
    EXPECT_EQ(attempts, (std::vector<int>{1, 2, 3, 1, 2}));
    EXPECT_EQ(catalogue.subjects[1].attempt, 0);
}

TEST_F(Catalogue, ASubjectOutside0To4GivesNullAndChangesNothing) {
    load(questionsFile({1, 1, 1, 1, 1}));
    gameSrand(3);
    // Looks at the value that follows this seed, then seeds again. Had a refused pick drawn a
    // number, the later gameRand would return another one.
    const int next = gameRand();
    gameSrand(3);
    EXPECT_EQ(catalogue.pickQuestion(-1), nullptr);
    EXPECT_EQ(catalogue.pickQuestion(5), nullptr);
    EXPECT_EQ(gameRand(), next) << "no random value taken";
    for (const SubjectQuestions& s : catalogue.subjects) EXPECT_EQ(s.attempt, 0);
}

TEST_F(Catalogue, ReadingAgainStartsEverySubjectAfresh) {
    load(questionsFile({1, 1, 1, 1, 1}));
    // Moves attempt to 1, and the next line sets done, so the zeros below can only come from the
    // second load.
    catalogue.pickQuestion(SUBJECT_ETEC);
    catalogue.subjects[1].done = 1;
    load(questionsFile({2, 2, 2, 2, 2}));
    EXPECT_EQ(catalogue.subjects[1].attempt, 0);
    EXPECT_EQ(catalogue.subjects[1].done, 0);
    EXPECT_EQ(counts(), (std::vector<int>{2, 2, 2, 2, 2}));
}

TEST(CatalogueConstruction, ReadsTheNamedFileAndAStandAloneOneHasNoQuestions) {
    ScopedTempDir dir;
    dir.write("q.qvd", questionsFile({1, 2, 3, 4, 5}));
    // An empty ring has no head, so the records read with it hold null frames.
    FrameRing noFrames;
    QuestionCatalogue read("q.qvd", 5, &noFrames, &noFrames, &noFrames);
    EXPECT_EQ(read.subjects[4].readCount, 5);
    EXPECT_EQ(read.subjects[4].questions[4].frameDelay, 5u);
    EXPECT_EQ(read.subjects[4].questions[4].askFrame, nullptr);

    // Without a file name nothing is read, and loadFailed stays 0; a name whose file is missing
    // would set it to 1.
    QuestionCatalogue standAlone(100000, &noFrames, &noFrames, &noFrames);
    EXPECT_EQ(standAlone.loadFailed, 0);
    for (const SubjectQuestions& s : standAlone.subjects) EXPECT_EQ(s.questionCount, 0);
}

TEST(GameQuestions, TheBuiltQuestionsFileLoadsEverySubjectCompletely) {
    FrameRing noFrames;
    // The macro is joined to the literal beside it, so the build must define it as a quoted
    // string.
    QuestionCatalogue game(ORVAN_GAME_DIR "/questions.qvd", 100000, &noFrames, &noFrames,
                           &noFrames);
    EXPECT_EQ(game.loadFailed, 0);
    for (int s = 0; s < SUBJECT_COUNT; ++s) {
        const SubjectQuestions& subject = game.subjects[s];
        EXPECT_GT(subject.questionCount, 0) << subjectKeywords[s];
        EXPECT_EQ(subject.readCount, subject.questionCount) << subjectKeywords[s];
        for (int q = 0; q < subject.readCount; ++q) {
            const QuestionRecord& r = subject.questions[q];
            // The reader accepts 0, which means that no answer is right, so a question nobody
            // could answer would load without failing. Numbers above 3 already fail the load.
            EXPECT_GE(r.rightAnswer, 1) << subjectKeywords[s] << " question " << q;
            for (const std::string* text : {&r.question, &r.answer1, &r.answer2, &r.answer3,
                                            &r.wrongReply, &r.rightReply}) {
                EXPECT_FALSE(text->empty()) << subjectKeywords[s] << " question " << q;
            }
        }
    }
}

}  // namespace
