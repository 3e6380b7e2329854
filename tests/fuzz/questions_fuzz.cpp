// Questions files of any content: the catalogue keeps at most 50 records a subject, of which it
// asks only those read completely, each with an answer number from 0 to 3, texts of at most 255
// characters and the first frames of the rings; every subject without a complete record gives
// no question; and a picked question's page draws without fault, also after an answer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game/frame_ring.h"
#include "game/globals.h"
#include "game/question_catalogue.h"
#include "platform/framework/framework_backend.h"
#include "platform/kit/mgl.h"

// The fuzz build links no back end: a clock that moves on at every look, so that the quiz
// animations step.
std::uint64_t backendMicroseconds() {
    static std::uint64_t now = 0;
    return now += 60000;
}

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// A ring of two one-pixel frames, made by hand: the fuzz build has no bitmap files.
struct TwoFrames {
    TwoFrames() {
        nodes[0] = {&bitmaps[0], &nodes[1]};
        nodes[1] = {&bitmaps[1], &nodes[0]};
        ring.head = &nodes[0];
        ring.last = &nodes[1];
    }
    // The ring only lends the frames: emptied before it would free them.
    ~TwoFrames() {
        ring.head = nullptr;
        ring.last = nullptr;
    }
    std::uint8_t pixels[2] = {1, 2};
    MGL_Bitmap bitmaps[2] = {{1, 1, 8, 1, &pixels[0], nullptr}, {1, 1, 8, 1, &pixels[1], nullptr}};
    FrameNode nodes[2];
    FrameRing ring;
};

bool shortText(const std::string& text) { return text.size() <= 255; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TwoFrames ask, right, wrong;
    static MGL_dc* dc = [] {
        MGL_dc* made = MGL_createMemoryDC(640, 480);
        MGL_makeCurrentDC(made);
        return made;
    }();
    drawContextRef = &dc;

    std::FILE* file = std::fopen("questions.qvd", "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    QuestionCatalogue catalogue("questions.qvd", 0, &ask.ring, &right.ring, &wrong.ring);
    for (int s = 0; s < SUBJECT_COUNT; ++s) {
        SubjectQuestions& subject = catalogue.subjects[s];
        check(subject.questionCount >= 0 && subject.questionCount <= MAX_QUESTIONS_PER_SUBJECT);
        check(subject.readCount >= 0 && subject.readCount <= subject.questionCount);
        check(subject.readCount == subject.questionCount || catalogue.loadFailed);
        for (int q = 0; q < subject.readCount; ++q) {
            const QuestionRecord& r = subject.questions[q];
            check(r.rightAnswer >= 0 && r.rightAnswer <= 3);
            check(r.askFrame == ask.ring.head && r.rightFrame == right.ring.head &&
                  r.wrongFrame == wrong.ring.head);
            check(shortText(r.question) && shortText(r.answer1) && shortText(r.answer2) &&
                  shortText(r.answer3) && shortText(r.wrongReply) && shortText(r.rightReply));
        }
        QuestionRecord* picked = catalogue.pickQuestion(s);
        check((picked == nullptr) == (subject.readCount == 0));
        if (!picked) continue;
        check(picked >= &subject.questions[0] && picked < &subject.questions[subject.readCount]);
        check(picked->showQuestion(50, 100, subject.attempt) == subject.attempt);
        picked->checkAnswer(1 + s % 3);
        picked->showQuestion(50, 100, 3);
        picked->resetAnswer();
    }
    catalogue.showReportCard();
    return 0;
}
