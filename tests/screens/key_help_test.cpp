// The key help screen: its texts where the two columns put them, the prompt, and the colour
// it leaves for the 3D world.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/key_help.h"
#include "platform/kit/mgl.h"
#include "tests/headless/tiny_font.h"
#include "tests/kit/surface_picture.h"
#include "tests/support/temp_dir.h"

namespace {

class KeyHelp : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.write("tiny.fnt", tinyFontFile());
        font_ = MGL_loadFontFile("tiny.fnt");
        ASSERT_EQ(MGL_selectFont(font_), 1);
    }
    void TearDown() override { MGL_unloadFont(font_); }

    int pixel(int x, int y) const {
        return surface_.dc->surface[y * surface_.dc->bytesPerLine + x];
    }
    std::vector<std::uint8_t> pixels() const {
        return {surface_.dc->surface, surface_.dc->surface + 640 * 480};
    }

    ScopedTempDir dir_;
    TestSurface surface_{640, 480};
    MGL_font* font_ = nullptr;
};

TEST_F(KeyHelp, TextsInBothColumnsPromptAtTheFootAndTheWorldsColourAfter) {
    drawKeyHelp();
    // The title, a key of the left column with its actions at 330 and at 170, a key of the right
    // column with its action at 450, the last line: each text's top-left pixel.
    for (auto [x, y] : {std::pair{180, 20}, {50, 70}, {330, 70}, {50, 220}, {170, 220},
                        {330, 220}, {450, 220}, {50, 400}, {170, 400}, {450, 400}}) {
        EXPECT_EQ(pixel(x, y), 109) << x << ", " << y;
    }
    EXPECT_EQ(pixel(100, 450), 128);
    // Only the prompt is in the prompt colour.
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (y < 450 || y >= 456) {
                ASSERT_NE(pixel(x, y), 128) << x << ", " << y;
            }
        }
    }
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
