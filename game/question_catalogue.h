// The quiz questions of the five exam subjects, read once from the questions file before main,
// with each subject's attempt counter and done flag, and the report card that shows the flags.
//
// The questions file, line by line (at most 255 characters a line, LF or CR LF): five sections,
// each found by searching from the start of the file for the first line that begins with the
// subject's keyword ("#MATH", "#ETEC", "#MATHLOG", "#EPROG", "#ALGODAT1"; since "#MATH" is a
// prefix of "#MATHLOG", the "#MATH" section must come first). After the keyword line: a count
// line (0 to 50) and that many records of eight lines: a line that is ignored, the question,
// the number of the right answer (0 to 3; 0 makes every answer wrong), answer 1, answer 2,
// answer 3, the reply to a wrong answer, the reply to a right answer.
//
// Nothing about the file is reported: a file that cannot be opened, a missing section, a count
// outside 0 to 50, an answer number outside 0 to 3 or a record cut short by the end of the file
// ends the reading; the subjects read before keep their questions, the failing one keeps the
// records read completely before the failure, and the subjects after it have none.
#pragma once

#include <cstdint>
#include <memory>

#include "game/question_record.h"

class FrameRing;
class LineReader;

constexpr int SUBJECT_COUNT = 5;
constexpr int MAX_QUESTIONS_PER_SUBJECT = 50;

// Subject numbers; a question terminal of kind k asks subject k − 4.
enum Subject {
    SUBJECT_MATH = 0,      // "#MATH"
    SUBJECT_ETEC = 1,      // "#ETEC"
    SUBJECT_MATHLOG = 2,   // "#MATHLOG"
    SUBJECT_EPROG = 3,     // "#EPROG"
    SUBJECT_ALGODAT1 = 4,  // "#ALGODAT1"
};

// The section keyword of each subject, in subject order.
extern const char* const subjectKeywords[SUBJECT_COUNT];

struct SubjectQuestions {
    int questionCount = 0;  // records given by the count line, 0 to 50
    int readCount = 0;      // of those, the first readCount were read completely
    int attempt = 0;        // 0 until first asked, then 1, 2, 3, 1, 2, 3, ... per question asked
    int done = 0;           // set once the subject is passed
    std::unique_ptr<QuestionRecord[]> questions;  // questionCount records
};

class QuestionCatalogue {
public:
    // Reads the questions file; the frame delay and the first frames of the three rings go
    // into every question.
    QuestionCatalogue(const char* fileName, std::uint32_t frameDelay, FrameRing* askRing,
                      FrameRing* rightRing, FrameRing* wrongRing);
    // Without a file: no subject has questions (stand-alone objects for tools and tests).
    QuestionCatalogue(std::uint32_t frameDelay, FrameRing* askRing, FrameRing* rightRing,
                      FrameRing* wrongRing);
    QuestionCatalogue(const QuestionCatalogue&) = delete;
    QuestionCatalogue& operator=(const QuestionCatalogue&) = delete;

    // Drops every question and reads the file again, with every attempt and done flag reset;
    // what the constructor does. Tests fill the stand-alone catalogue with it.
    void readFile(const char* fileName);

    // A random complete question of the subject (gameRand), and the subject's attempt moves on
    // (3 is followed by 1). Null, with nothing changed, for a subject outside 0 to 4 or one
    // without a complete question (no file, its section missing, empty or unreadable): the
    // quiz page then has nothing to ask.
    QuestionRecord* pickQuestion(int subject);

    // 1 when all five done flags are set, else 0.
    int allSubjectsPassed() const;
    // Draws the report card into the current surface: the title, the column heads, one row
    // per subject with "ja" or "nein" and the F2 prompt; leaves colour 11 current.
    void showReportCard() const;

    int loadFailed = 0;  // 1 when reading the file failed; only for inspection
    std::uint32_t frameDelay;
    FrameRing* askAnimation;
    FrameRing* rightAnimation;
    FrameRing* wrongAnimation;
    SubjectQuestions subjects[SUBJECT_COUNT];

private:
    bool findSection(LineReader& reader, const char* keyword);
    bool readSubject(LineReader& reader, const char* keyword, SubjectQuestions& subject);
    bool readQuestion(LineReader& reader, QuestionRecord& record);
};
