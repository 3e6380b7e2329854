// The mode list, the start dialog and the mode set.
#include <gtest/gtest.h>

#include <vector>

#include "platform/framework/framework.h"
#include "platform/framework/start_dialog.h"
#include "platform/headless/headless_runner.h"
#include "resources/start_dialog.h"
#include "tests/support/fatal_error.h"
#include "tests/support/temp_dir.h"

namespace {

// The tests follow a display mode from the list of offers to a picture on the screen. A filter
// such as this one, which accepts a mode by returning nonzero, works together with the driver's
// mode flags to decide what the list holds. startWith() puts the script, filter and flags in place
// and then initialises the framework; after it a test either lets the scripted dialog choose a
// mode or sets one directly. The dialog itself is also tested alone, without the framework.
int only640x480x8(int width, int height, int bits, int) {
    return width == 640 && height == 480 && bits == 8;
}
// Accepts no mode, which leaves the list empty whatever the driver flags allow.
int nothing(int, int, int, int) { return 0; }

void startWith(const std::string& script, FrameworkModeFilter filter, std::int32_t modeFlags) {
    HeadlessOptions options;
    options.script = script;
    headlessConfigure(options);
    frameworkSetModeFilter(filter);
    // Only the last field varies between tests: the bit depths the driver offers.
    FrameworkDriverOptions driver = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, modeFlags};
    frameworkSetDriverOptions(&driver);
    ASSERT_NE(frameworkInit("Orvan"), nullptr);
}

TEST(StartDialog, ButtonsKeysAndClicks) {
    ScopedTempDir dir;
    const std::vector<FrameworkModeInfo> one = {{640, 480, 8, MODE_FLAG_8BIT}};
    struct Case {
        const char* what;
        std::vector<FrameworkModeInfo> modes;
        void (*act)(StartDialog&);
        bool ended;
        // Stays 0 while the dialog is open and is also 0 after cancel, so only the ended flag
        // tells the two apart.
        int result;
    } cases[] = {
        {"start", one, [](StartDialog& d) { d.press(1); }, true, 1},
        {"cancel", one, [](StartDialog& d) { d.press(2); }, true, 0},
        {"start without modes", {}, [](StartDialog& d) { d.press(1); }, false, 0},
        {"cancel without modes", {}, [](StartDialog& d) { d.press(1); d.press(2); }, true, 0},
        {"other id", one, [](StartDialog& d) { d.press(117); }, false, 0},
        {"enter", one, [](StartDialog& d) { d.key(0x1c); }, true, 1},
        {"esc", one, [](StartDialog& d) { d.key(0x01); }, true, 0},
        {"space", one, [](StartDialog& d) { d.key(0x39); }, false, 0},
        {"click on start", one, [](StartDialog& d) { d.click(41, 381); }, true, 1},
        {"click on cancel", one, [](StartDialog& d) { d.click(599, 435); }, true, 0},
        {"click beside", one, [](StartDialog& d) { d.click(300, 381); }, false, 0},
        {"cancel then start", one, [](StartDialog& d) { d.press(2); d.press(1); }, true, 0},
    };
    for (const Case& c : cases) {
        // Every case gets a fresh dialog, because an ended one keeps its first answer: in the last
        // case a start after cancel changes nothing.
        StartDialog dialog(c.modes, 1);
        c.act(dialog);
        EXPECT_EQ(dialog.ended(), c.ended) << c.what;
        EXPECT_EQ(dialog.result(), c.result) << c.what;
    }
}

TEST(StartDialog, TemplateHidesTheFrameworksControls) {
    for (const start_dialog::Control& control : start_dialog::CONTROLS) {
        // The background needs both its id and the bitmap kind to count as visible; the id alone
        // is not enough.
        const bool own = control.id == start_dialog::BACKGROUND_ID && control.kind ==
                             start_dialog::ControlKind::Bitmap;
        const bool visible = own || control.id == 1 || control.id == 2 || control.id == 1001 ||
                             control.id == 1002;
        EXPECT_EQ(control.visible, visible) << control.id;
    }
    EXPECT_STREQ(start_dialog::findControl(1)->text, "Auf geht's ...");
    EXPECT_STREQ(start_dialog::findControl(2)->text, "Lieber doch nicht ...");
    EXPECT_STREQ(start_dialog::findControl(1001)->text, "Orvan");
    EXPECT_STREQ(start_dialog::findControl(1002)->text, "The Orvan Development Group");
    // A control outside the visible ids keeps its entry and text in the template. Pressing this id
    // leaves the dialog open, as the "other id" case shows.
    EXPECT_STREQ(start_dialog::findControl(117)->text, "Start windowed");
}

TEST(StartDialog, WithoutItsBackgroundItStillShowsItsTexts) {
    ScopedTempDir dir;  // no background file here
    StartDialog dialog({{640, 480, 8, 1}}, 1);
    // compose() is given a bare pointer and no size, so the buffer must hold the whole 640 × 480
    // picture.
    std::vector<std::uint8_t> picture(640 * 480, 0);
    dialog.compose(picture.data());
    const int white = std::count(picture.begin(), picture.end(), start_dialog::TEXT_COLOR);
    // A loose lower bound: it shows that text was drawn without tying the test to the exact shape
    // of the letters.
    EXPECT_GT(white, 500);
    EXPECT_EQ(dialog.palette()[start_dialog::TEXT_COLOR].red, 255);
}

TEST(ChooseMode, ListHoldsOnlyWhatFilterAndDriverOptionsAccept) {
    startWith("dialog start\n", only640x480x8, MODE_FLAG_8BIT);
    // Zeroed first, so the values checked below can only come from the chosen mode.
    FrameworkModeInfo mode = {};
    int windowed = 1;
    ASSERT_EQ(frameworkChooseMode(&mode, &windowed), 1);
    EXPECT_EQ(mode.width, 640);
    EXPECT_EQ(mode.height, 480);
    EXPECT_EQ(mode.bitsPerPixel, 8);
    EXPECT_EQ(windowed, 1);
}

TEST(ChooseMode, StartDoesNothingWhileTheListIsEmpty) {
    // 8-bit modes only, but a filter that takes none: only cancel leaves the dialog.
    startWith("dialog start start cancel\n", nothing, MODE_FLAG_8BIT);
    FrameworkModeInfo mode = {};
    int windowed = 1;
    // Both starts are ignored and the third answer, cancel, ends the dialog with 0.
    EXPECT_EQ(frameworkChooseMode(&mode, &windowed), 0);

    // The list is empty for the opposite reason here: the filter wants 8 bits and the driver
    // offers only 16. With start as the sole answer the dialog would stay open for good, so
    // running out of answers is fatal.
    startWith("dialog start\n", only640x480x8, MODE_FLAG_16BIT);
    EXPECT_EQ(fatalMessageOf([&] { frameworkChooseMode(&mode, &windowed); }),
              "headless: the start dialog is still open when the script's answers have run out");
}

TEST(SetMode, RefusesModesOutsideTheList) {
    startWith("1 end\n", only640x480x8, MODE_FLAG_8BIT | MODE_FLAG_16BIT);
    // The driver flags allow both depths, so the filter is what refuses these: the first for its
    // depth, the second for its size, the third because width and height are swapped.
    const FrameworkModeInfo refused[] = {
        {640, 480, 16, MODE_FLAG_16BIT}, {800, 600, 8, MODE_FLAG_8BIT}, {480, 640, 8, 1}};
    for (const FrameworkModeInfo& mode : refused) {
        // Takes away any result left by an earlier call, so that the one read after
        // frameworkSetMode belongs to this mode.
        MGL_takeResult();
        EXPECT_EQ(frameworkSetMode(&mode, 1, 2, 1), 0) << mode.width << "x" << mode.height;
        EXPECT_EQ(MGL_takeResult(), grInvalidMode);
        EXPECT_EQ(headlessWindowState(), HeadlessWindow::None);
    }
}

TEST(SetMode, OpensAWindowWithASystemMemoryBackBuffer) {
    startWith("1 end\n", only640x480x8, MODE_FLAG_8BIT);
    MGL_dc** current = frameworkInit("Orvan");
    const FrameworkModeInfo mode = {640, 480, 8, MODE_FLAG_8BIT};
    ASSERT_EQ(frameworkSetMode(&mode, 1, 2, 1), 1);
    // An ASSERT, since the lines below dereference the pointer.
    ASSERT_NE(*current, nullptr);
    EXPECT_EQ(MGL_getCurrentDC(), *current);
    EXPECT_EQ((*current)->width, 640);
    EXPECT_EQ((*current)->height, 480);
    EXPECT_EQ((*current)->bytesPerLine, 640);
    EXPECT_EQ(headlessWindowState(), HeadlessWindow::Window);

    // Full screen from the start: opened as a window, then switched.
    ASSERT_EQ(frameworkSetMode(&mode, 0, 2, 1), 1);
    // This second mode set ran on a window that was already open, and the state must still end as
    // full screen.
    EXPECT_EQ(headlessWindowState(), HeadlessWindow::FullScreen);
}

TEST(SwapBuffers, ShowsTheBackBufferThroughTheRealizedPalette) {
    startWith("1 end\n", only640x480x8, MODE_FLAG_8BIT);
    MGL_dc** current = frameworkInit("Orvan");
    const FrameworkModeInfo mode = {640, 480, 8, MODE_FLAG_8BIT};
    ASSERT_EQ(frameworkSetMode(&mode, 1, 2, 1), 1);
    (*current)->surface[0] = 7;
    (*current)->surface[640 * 480 - 1] = 9;
    // The fields run blue, green, red, as the checks below show. Placed from index 7, the first
    // entry gives colour 7 red 3 and the third gives colour 9 blue 7.
    MGL_PaletteEntry entries[3] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
    frameworkSetPalette(entries, 3, 7);
    frameworkSwapBuffers(1);
    EXPECT_EQ(headlessLastFramePalette()[7].red, 0);  // set, not yet realized
    frameworkRealizePalette(3, 7, 1);
    frameworkSwapBuffers(1);
    // The size is asserted first because the next checks index the first and the last pixel.
    ASSERT_EQ(headlessLastFrame().size(), 640u * 480u);
    EXPECT_EQ(headlessLastFrame()[0], 7);
    EXPECT_EQ(headlessLastFrame()[640 * 480 - 1], 9);
    EXPECT_EQ(headlessLastFramePalette()[7].red, 3);
    EXPECT_EQ(headlessLastFramePalette()[9].blue, 7);
    // Both swaps count, including the one made before the palette was realized.
    EXPECT_EQ(headlessPresentCount(), 2);
    // Entries beyond the palette's end are cut off, not written past it.
    frameworkSetPalette(entries, 3, 254);
    frameworkRealizePalette(3, 254, 0);
    frameworkSwapBuffers(0);
    // From index 254 only two of the three entries fit: 254 takes the first, 255 takes {4, 5, 6}
    // with green 5, and the third would be index 256.
    EXPECT_EQ(headlessLastFramePalette()[255].green, 5);
}

}  // namespace
