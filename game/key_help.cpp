#include "game/key_help.h"

#include "game/colours.h"
#include "platform/kit/mgl.h"

namespace {

struct HelpText {
    int x;
    int y;
    const char* text;
};

// Keys at x 50 with their actions at 330 (turning and running) or 170; keys at x 330 with
// their actions at 450.
const HelpText KEY_HELP_TEXTS[] = {
    {180, 20, "T A S T E N B E L E G U N G"},
    {50, 70, "Pfeil links / Entf"},
    {330, 70, "links drehen"},
    {50, 100, "Pfeil rechts / Bild unten"},
    {330, 100, "rechts drehen"},
    {50, 130, "Pfeil oben"},
    {330, 130, "vorwärts laufen"},
    {50, 160, "Pfeil unten"},
    {330, 160, "rückwärts laufen"},
    {50, 220, "Shift"},
    {170, 220, "Gehen"},
    {330, 220, "Tab"},
    {450, 220, "Ansicht ändern"},
    {330, 250, "Enter"},
    {450, 250, "Frage ansehen"},
    {50, 280, "Strg"},
    {170, 280, "Springen"},
    {330, 280, "Leertaste"},
    {450, 280, "Tür öffnen"},
    {330, 310, "F1"},
    {450, 310, "Tastenbelegung"},
    {50, 340, "Pos1"},
    {170, 340, "Blick oben"},
    {330, 340, "F2"},
    {450, 340, "Ergebnisliste"},
    {50, 370, "Ende"},
    {170, 370, "Blick unten"},
    {50, 400, "Einfg"},
    {170, 400, "Blick 'normal'"},
    {330, 400, "Escape"},
    {450, 400, "Spiel beenden"},
};

// The 3D world's drawing colour, that of its energy bar.

}  // namespace

void drawKeyHelp() {
    MGL_setDrawColor(TEXT_COLOUR);
    for (const HelpText& t : KEY_HELP_TEXTS) MGL_drawTextAt(t.x, t.y, t.text);
    MGL_setDrawColor(PROMPT_COLOUR);
    MGL_drawTextAt(100, 450, "<F1 drücken, um zum Spiel zurückzukehren>");
    MGL_setDrawColor(NORMAL_COLOUR);
}
