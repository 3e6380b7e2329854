/*
 * Loads the quiz questions of the five subjects from one text file and hands out random ones. The
 * work runs down from readFile over readSubject to readQuestion, all sharing one LineReader, and a
 * false result at any level ends the whole load. readCount grows only after a complete record, and
 * pickQuestion draws from that count alone, so a half-read record is never asked.
 */
#include "game/question_catalogue.h"

#include <cstdlib>

#include "engine/line_reader.h"
#include "game/frame_ring.h"
#include "platform/random/game_random.h"

const char* const subjectKeywords[SUBJECT_COUNT] = {"#MATH", "#ETEC", "#MATHLOG", "#EPROG",
                                                    "#ALGODAT1"};

namespace {

// Reads one line of a record. False when an earlier read already met the end of the file, so
// the line is missing (the last line of a file without a final line break still counts).
bool readRecordLine(LineReader& reader, char* line) {
    // Asked before the read, because reading an unterminated last line can itself bring the reader
    // to the end.
    const bool missing = reader.atEnd();
    reader.readLine(line);
    return !missing;
}

FrameNode* firstFrame(const FrameRing* ring) { return ring ? ring->head : nullptr; }

}  // namespace

QuestionCatalogue::QuestionCatalogue(const char* fileName, std::uint32_t delay,
                                     FrameRing* askRing, FrameRing* rightRing,
                                     FrameRing* wrongRing)
    : QuestionCatalogue(delay, askRing, rightRing, wrongRing) {
    // The delegated constructor has finished by now, so the frame delay and the rings are set
    // before readQuestion copies them into the records.
    readFile(fileName);
}

QuestionCatalogue::QuestionCatalogue(std::uint32_t delay, FrameRing* askRing,
                                     FrameRing* rightRing, FrameRing* wrongRing)
    : frameDelay(delay), askAnimation(askRing), rightAnimation(rightRing),
      wrongAnimation(wrongRing) {}

void QuestionCatalogue::readFile(const char* fileName) {
    // Assigning a fresh value frees the old records, so a pointer that pickQuestion returned
    // earlier must not be used after this.
    for (SubjectQuestions& subject : subjects) subject = SubjectQuestions();
    loadFailed = 0;

    LineReader reader;
    if (!reader.open(fileName)) {
        loadFailed = 1;
        return;
    }
    for (int s = 0; s < SUBJECT_COUNT; ++s) {
        if (!readSubject(reader, subjectKeywords[s], subjects[s])) {
            loadFailed = 1;
            break;
        }
    }
}

bool QuestionCatalogue::findSection(LineReader& reader, const char* keyword) {
    return reader.findKeyword(keyword, true);
}

bool QuestionCatalogue::readSubject(LineReader& reader, const char* keyword,
                                    SubjectQuestions& subject) {
    if (!findSection(reader, keyword)) return false;
    char line[LINE_BUFFER_SIZE];
    reader.readLine(line);
    // A line without a number gives 0, which passes as a subject with no questions. The range is
    // checked on the long, before the cast and the allocation.
    const long count = std::strtol(line, nullptr, 10);
    if (count < 0 || count > MAX_QUESTIONS_PER_SUBJECT) return false;

    subject.questionCount = static_cast<int>(count);
    subject.questions = std::make_unique<QuestionRecord[]>(static_cast<std::size_t>(count));
    for (int q = 0; q < subject.questionCount; ++q) {
        if (!readQuestion(reader, subject.questions[q])) return false;
        // If the third record fails, readCount stays at 2 while questionCount keeps the announced
        // number.
        subject.readCount = q + 1;
    }
    return true;
}

bool QuestionCatalogue::readQuestion(LineReader& reader, QuestionRecord& record) {
    char line[LINE_BUFFER_SIZE];
    bool present = readRecordLine(reader, line);  // a separator or a note
    // The read stands left of && so that it runs even when present is already false; swapped, the
    // following fields would be taken from the wrong lines.
    present = readRecordLine(reader, line) && present;
    record.setText(line, SLOT_QUESTION);

    present = readRecordLine(reader, line) && present;
    const long answer = std::strtol(line, nullptr, 10);
    if (answer < 0 || answer > 3) return false;
    record.rightAnswer = static_cast<int>(answer);

    // Relies on the slot numbers 1 to 5 following the order of the lines in the file.
    for (int slot = SLOT_ANSWER1; slot <= SLOT_RIGHT_REPLY; ++slot) {
        present = readRecordLine(reader, line) && present;
        record.setText(line, slot);
    }
    record.frameDelay = frameDelay;
    record.askFrame = firstFrame(askAnimation);
    record.rightFrame = firstFrame(rightAnimation);
    record.wrongFrame = firstFrame(wrongAnimation);
    return present;
}

QuestionRecord* QuestionCatalogue::pickQuestion(int subject) {
    if (subject < 0 || subject >= SUBJECT_COUNT) return nullptr;
    SubjectQuestions& s = subjects[subject];
    if (s.readCount == 0) return nullptr;
    // The zero check above also protects this remainder from a division by zero. Nothing remembers
    // earlier picks, so a question can come up again.
    QuestionRecord* picked = &s.questions[gameRand() % s.readCount];
    s.attempt = s.attempt == 3 ? 1 : s.attempt + 1;
    return picked;
}
