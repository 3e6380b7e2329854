// The key help screen: its texts where the two columns put them, the prompt, and the colour
// it leaves for the 3D world. Drawn in the code font, so that the texts read back from the
// pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/key_help.h"
#include "platform/kit/mgl.h"
#include "tests/kit/surface_picture.h"
#include "tests/support/code_font.h"
#include "tests/support/temp_dir.h"

namespace {

class KeyHelp : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.write("code.fnt", codeFontFile());
        font_ = MGL_loadFontFile("code.fnt");
        ASSERT_EQ(MGL_selectFont(font_), 1);
    }
    void TearDown() override { MGL_unloadFont(font_); }

    std::vector<std::uint8_t> pixels() const {
        return {surface_.dc->surface, surface_.dc->surface + 640 * 480};
    }

    ScopedTempDir dir_;
    TestSurface surface_{640, 480};
    MGL_font* font_ = nullptr;
};

TEST_F(KeyHelp, TextsInBothColumnsPromptAtTheFootAndTheWorldsColourAfter) {
    drawKeyHelp();
    // Keys at x 50 with their actions at 330 (turning and running) or 170; keys at x 330 with
    // their actions at 450; the prompt alone in its colour at the foot.
    const std::vector<ScreenText> expected = {
        {109, 180, 20, "T A S T E N B E L E G U N G"},
        {109, 50, 70, "Pfeil links / Entf"},
        {109, 330, 70, "links drehen"},
        {109, 50, 100, "Pfeil rechts / Bild unten"},
        {109, 330, 100, "rechts drehen"},
        {109, 50, 130, "Pfeil oben"},
        {109, 330, 130, "vorwärts laufen"},
        {109, 50, 160, "Pfeil unten"},
        {109, 330, 160, "rückwärts laufen"},
        {109, 50, 220, "Shift"},
        {109, 170, 220, "Gehen"},
        {109, 330, 220, "Tab"},
        {109, 450, 220, "Ansicht ändern"},
        {109, 330, 250, "Enter"},
        {109, 450, 250, "Frage ansehen"},
        {109, 50, 280, "Strg"},
        {109, 170, 280, "Springen"},
        {109, 330, 280, "Leertaste"},
        {109, 450, 280, "Tür öffnen"},
        {109, 330, 310, "F1"},
        {109, 450, 310, "Tastenbelegung"},
        {109, 50, 340, "Pos1"},
        {109, 170, 340, "Blick oben"},
        {109, 330, 340, "F2"},
        {109, 450, 340, "Ergebnisliste"},
        {109, 50, 370, "Ende"},
        {109, 170, 370, "Blick unten"},
        {109, 50, 400, "Einfg"},
        {109, 170, 400, "Blick 'normal'"},
        {109, 330, 400, "Escape"},
        {109, 450, 400, "Spiel beenden"},
        {128, 100, 450, "<F1 drücken, um zum Spiel zurückzukehren>"},
    };
    EXPECT_EQ(readTexts(surface_.dc), expected);
    EXPECT_EQ(surface_.dc->color, 11);
}

TEST_F(KeyHelp, EveryFrameDrawsTheSameScreen) {
    drawKeyHelp();
    const std::vector<std::uint8_t> first = pixels();
    surface_.clear(0);
    MGL_setDrawColor(200);
    drawKeyHelp();
    EXPECT_EQ(pixels(), first);
}

}  // namespace
