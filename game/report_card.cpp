// The report card: which of the five subjects are passed.
#include "game/colours.h"
#include "game/question_catalogue.h"
#include "platform/kit/mgl.h"

namespace {

// One line of the card. The subject number is stored with the row, so rows can be reordered
// without touching the catalogue's array.
struct ReportRow {
    int y;
    const char* name;
    int subject;
};

// The card's order, which is not the subjects' order: "#ALGODAT1" stands above "#EPROG".
constexpr ReportRow reportRows[SUBJECT_COUNT] = {
    {130, "Mathematik", SUBJECT_MATH},
    {160, "Elektrotechnik", SUBJECT_ETEC},
    {190, "Mathematische Logik", SUBJECT_MATHLOG},
    {220, "Algorithmen und Datenstrukturen 1", SUBJECT_ALGODAT1},
    {250, "Einführung in das Programmieren", SUBJECT_EPROG},
};

}  // namespace

// Looks only at the done flags and stops at the first one that is not set; whether a subject has
// any questions plays no part.
int QuestionCatalogue::allSubjectsPassed() const {
    for (const SubjectQuestions& subject : subjects) {
        if (!subject.done) return 0;
    }
    return 1;
}

void QuestionCatalogue::showReportCard() const {
    MGL_setDrawColor(TEXT_COLOUR);
    MGL_drawTextAt(180, 20, "Z E U G N I S Ü B E R S I C H T");
    MGL_drawTextAt(70, 80, "Prüfungsfach");
    MGL_drawTextAt(480, 80, "absolviert");
    MGL_drawTextAt(50, 100, "-------------------------------------------------------");
    for (const ReportRow& row : reportRows) {
        MGL_drawTextAt(70, row.y, row.name);
        // Indexed by the row's subject, not by its position: the fourth row, at y 220, reads
        // subjects[4].
        if (subjects[row.subject].done) {
            MGL_drawTextAt(520, row.y, "ja");
        } else {
            // The longer word starts 10 pixels further left, which keeps both words roughly
            // centred in the column.
            MGL_drawTextAt(510, row.y, "nein");
        }
    }
    MGL_setDrawColor(PROMPT_COLOUR);
    MGL_drawTextAt(100, 450, "<F2 drücken, um zum Spiel zurückzukehren>");
    MGL_setDrawColor(NORMAL_COLOUR);
}
