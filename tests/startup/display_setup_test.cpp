// The game's display set-up and its framework callbacks.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/display_setup.h"
#include "game/globals.h"
#include "platform/framework/framework_backend.h"
#include "platform/headless/headless_runner.h"
#include "tests/headless/game_window.h"
#include "tests/headless/tiny_font.h"
#include "tests/support/fatal_error.h"
#include "tests/support/temp_dir.h"

namespace {

// The flags play no part: 0, 1 and -1 are all accepted with the right mode. Width, height and
// depth are each wrong on their own in some case, and 480 by 640 catches a swap of the two sizes.
TEST(AcceptMode, OnlyTakes640By480At8Bits) {
    struct Case {
        int width, height, bits, flags, accepted;
    } cases[] = {
        {640, 480, 8, 0, 1},   {640, 480, 8, 1, 1},  {640, 480, 8, -1, 1},
        {640, 480, 16, 0, 0},  {800, 600, 8, 0, 0},  {480, 640, 8, 0, 0},
        {640, 400, 8, 0, 0},   {640, 480, 32, 8, 0}, {800, 480, 8, 0, 0},
        {320, 480, 8, 0, 0},   {640, 600, 8, 0, 0},  {640, 480, 4, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(acceptMode(c.width, c.height, c.bits, c.flags), c.accepted)
            << c.width << "x" << c.height << "x" << c.bits << " flags " << c.flags;
    }
}

// The options are compared as eleven 32-bit words in memory order, so moving a field or changing
// its size fails here as well as changing a value.
TEST(Callbacks, DoNothingAndSuspendAgrees) {
    EXPECT_EQ(onSuspend(nullptr, 1), 1);
    EXPECT_EQ(onSuspend(nullptr, 2), 1);
    // All eight display drivers, no OpenGL of either type, every colour depth until main
    // narrows it.
    std::int32_t words[11];
    std::memcpy(words, &driverOptions, sizeof words);
    EXPECT_EQ(std::vector<std::int32_t>(words, words + 11),
              (std::vector<std::int32_t>{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 15}));
}

// A window of 640 × 480 with the game font loaded, as main leaves it before the display set-up.
class DisplaySetUp : public ::testing::Test {
protected:
    // The font file must exist before it is loaded. The script switches the display mode in the
    // first iteration and ends the loop in the second, which only matters to tests that run the
    // main loop. The wrapper is needed because a failed assertion inside the helper would return
    // from the helper alone.
    void SetUp() override {
        dir.write("Ncen22b.fnt", tinyFontFile());
        ASSERT_NO_FATAL_FAILURE(openGameWindow("1 altenter\n2 end\n"));
        gameFont = MGL_loadFontFile("Ncen22b.fnt");
        ASSERT_NE(gameFont, nullptr);
    }
    // The font pointer is global, so it is cleared to keep the next test from seeing a font
    // already freed.
    void TearDown() override {
        MGL_unloadFont(gameFont);
        gameFont = nullptr;
    }

    // Checks a 6 by 6 by 6 colour cube in which index = 36 * blue + 6 * green + red, each level
    // from 0 to 5 and worth 51, so that 5 gives 255. Index 109 splits into blue 3, green 0 and red
    // 1, which is red 51, green 0, blue 153. The 40 entries from 216 on are black.
    static void expectColourCube(const MGL_PaletteEntry* palette) {
        for (int index = 0; index < 256; ++index) {
            const int i = index / 36, j = index / 6 % 6, k = index % 6;
            const bool cube = index < 216;
            EXPECT_EQ(palette[index].blue, cube ? 51 * i : 0) << index;
            EXPECT_EQ(palette[index].green, cube ? 51 * j : 0) << index;
            EXPECT_EQ(palette[index].red, cube ? 51 * k : 0) << index;
        }
        // Written out as plain numbers, so that a slip in the formula above cannot hide the same
        // slip in the palette.
        struct Named {
            int index, red, green, blue;
        } named[] = {{0, 0, 0, 0},       {7, 51, 51, 0},       {11, 255, 51, 0},
                     {109, 51, 0, 153},  {128, 102, 153, 153}, {215, 255, 255, 255},
                     {216, 0, 0, 0},     {255, 0, 0, 0}};
        for (const Named& n : named) {
            EXPECT_EQ(palette[n.index].red, n.red) << n.index;
            EXPECT_EQ(palette[n.index].green, n.green) << n.index;
            EXPECT_EQ(palette[n.index].blue, n.blue) << n.index;
        }
    }

    ScopedTempDir dir;
};

// The floating-point state is spoilt on purpose first, since with the usual defaults the test
// would pass even if the set-up never touched it.
TEST_F(DisplaySetUp, TakesTheBackBufferColourPenFontAndPalette) {
    // Whatever rounding and traps were set before: round to nearest, every exception masked.
    std::fesetround(FE_UPWARD);
#if defined(__GLIBC__)
    // Enabling traps is a glibc extension, so this half of the check exists only there.
    feenableexcept(FE_DIVBYZERO);
#endif
    setUpDisplay();
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    // Put back whatever the result was, because the rounding mode belongs to the thread and would
    // carry over into later tests.
    std::fesetround(FE_TONEAREST);
#if defined(__GLIBC__)
    // This returns the exceptions that trap, so 0 means that all are masked.
    EXPECT_EQ(fegetexcept(), 0);
    fedisableexcept(FE_ALL_EXCEPT);
#endif
    MGL_dc* dc = *drawContextRef;
    EXPECT_EQ(frameBuffer, dc->surface);
    EXPECT_EQ(dc->color, 11);
    EXPECT_EQ(dc->penWidth, 3);
    EXPECT_EQ(dc->penHeight, 3);
    EXPECT_EQ(dc->font, gameFont);
    expectColourCube(frameworkDisplayedPalette());
}

// The grey palette is made current before the switch, so finding the colour cube afterwards proves
// that the callback set it again. Both callbacks must be registered before the loop starts, as the
// switch comes in its first iteration.
TEST_F(DisplaySetUp, RunsAgainAfterAltEnter) {
    setUpDisplay();
    unsigned char* before = frameBuffer;
    // A screen that set another colour and palette before the switch.
    MGL_setDrawColor(109);
    MGL_PaletteEntry grey[256];
    for (MGL_PaletteEntry& entry : grey) entry = {9, 9, 9, 0};
    frameworkSetPalette(grey, 256, 0);
    frameworkRealizePalette(256, 0, 0);

    frameworkSetModeSwitchedCallback(onModeSwitched);
    // Static because a lambda without captures can still use it, and the callback takes no other
    // data. Each iteration overwrites it, so the last one, after the switch, is what remains.
    static unsigned char* during = nullptr;
    frameworkSetLoopCallback([] { during = frameBuffer; });
    frameworkRunMainLoop();

    // A frame buffer pointer kept across a mode switch is out of date; the set-up has to fetch the
    // new one.
    EXPECT_NE(during, before);
    EXPECT_EQ(headlessWindowState(), HeadlessWindow::None);
    expectColourCube(frameworkDisplayedPalette());
}

// The colour is changed to 109 first, so reading 11 later cannot be a leftover. The starting
// values of the three statics all fail the checks, which catches a loop callback that never ran.
TEST_F(DisplaySetUp, NewBackBufferHasColour11AndTheFont) {
    setUpDisplay();
    MGL_setDrawColor(109);
    frameworkSetModeSwitchedCallback(onModeSwitched);
    static int colour = -1;
    static MGL_font* font = nullptr;
    static bool current = false;
    frameworkSetLoopCallback([] {
        // Looked up afresh in each iteration, since the switch replaces the context, and read
        // inside the loop because the window is gone once the loop returns.
        MGL_dc* dc = *drawContextRef;
        colour = dc->color;
        font = dc->font;
        // The drawing calls go to the current context while direct pixel writes go through
        // frameBuffer, so both must refer to the same new surface.
        current = MGL_getCurrentDC() == dc && frameBuffer == dc->surface;
    });
    frameworkRunMainLoop();
    EXPECT_EQ(colour, 11);
    EXPECT_EQ(font, gameFont);
    EXPECT_TRUE(current);
}

// The global is cleared after the unload, so the set-up is handed a null font and not a dangling
// one.
TEST_F(DisplaySetUp, FontThatCannotBeSelectedIsFatal) {
    MGL_unloadFont(gameFont);
    gameFont = nullptr;
    EXPECT_EQ(fatalMessageOf([] { setUpDisplay(); }), "Couldn't use Font!");
}

}  // namespace
