// The SDL back end in the test's own process: key codes, the window handle and the retrace wait.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/framework/active_window.h"
#include "platform/framework/framework.h"
#include "platform/sdl/player_text.h"
#include "platform/sdl/sdl_keys.h"
#include "tests/window/xvfb.h"

namespace {

TEST(SdlKeys, MakeCodesWithoutTheExtendedFlag) {
    const std::pair<SDL_Scancode, int> codes[] = {
        {SDL_SCANCODE_ESCAPE, 0x01},   {SDL_SCANCODE_1, 0x02},        {SDL_SCANCODE_3, 0x04},
        {SDL_SCANCODE_TAB, 0x0f},      {SDL_SCANCODE_Q, 0x10},        {SDL_SCANCODE_RETURN, 0x1c},
        {SDL_SCANCODE_LCTRL, 0x1d},    {SDL_SCANCODE_A, 0x1e},        {SDL_SCANCODE_LSHIFT, 0x2a},
        {SDL_SCANCODE_Z, 0x2c},        {SDL_SCANCODE_M, 0x32},        {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_F1, 0x3b},       {SDL_SCANCODE_F2, 0x3c},       {SDL_SCANCODE_F12, 0x58},
        // The extended keys and their keypad twins give the same codes.
        {SDL_SCANCODE_UP, 0x48},       {SDL_SCANCODE_KP_8, 0x48},     {SDL_SCANCODE_DOWN, 0x50},
        {SDL_SCANCODE_KP_2, 0x50},     {SDL_SCANCODE_LEFT, 0x4b},     {SDL_SCANCODE_KP_4, 0x4b},
        {SDL_SCANCODE_RIGHT, 0x4d},    {SDL_SCANCODE_KP_6, 0x4d},     {SDL_SCANCODE_HOME, 0x47},
        {SDL_SCANCODE_KP_7, 0x47},     {SDL_SCANCODE_END, 0x4f},      {SDL_SCANCODE_KP_1, 0x4f},
        {SDL_SCANCODE_PAGEDOWN, 0x51}, {SDL_SCANCODE_KP_3, 0x51},     {SDL_SCANCODE_INSERT, 0x52},
        {SDL_SCANCODE_KP_0, 0x52},     {SDL_SCANCODE_DELETE, 0x53},   {SDL_SCANCODE_KP_PERIOD, 0x53},
        {SDL_SCANCODE_KP_ENTER, 0x1c}, {SDL_SCANCODE_RCTRL, 0x1d},    {SDL_SCANCODE_RALT, 0x38},
        {SDL_SCANCODE_MUTE, 0},        {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const auto& [scancode, makeCode] : codes) {
        EXPECT_EQ(set1ScanCode(scancode), makeCode) << SDL_GetScancodeName(scancode);
    }
    EXPECT_EQ(keyCharacter(SDLK_a), 'a');
    EXPECT_EQ(keyCharacter(SDLK_RETURN), '\r');
    EXPECT_EQ(keyCharacter(SDLK_KP_ENTER), '\r');
    EXPECT_EQ(keyCharacter(SDLK_UP), 0);
}

TEST(PlayerText, Windows1252BecomesUtf8) {
    const std::pair<const char*, const char*> texts[] = {
        {"", ""},
        {"Font not found!", "Font not found!"},
        {"vollst\xE4ndig \xDC\xDF", "vollst\xC3\xA4ndig \xC3\x9C\xC3\x9F"},
        {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},                 // Latin-1's range: the code points
        {"\x80\x84\x9F", "\xE2\x82\xAC\xE2\x80\x9E\xC5\xB8"},  // euro, low quotes, Y diaeresis
        {"\x81\x9D", "\xEF\xBF\xBD\xEF\xBF\xBD"},           // undefined in Windows-1252
    };
    for (const auto& [windows, utf8] : texts) EXPECT_EQ(utf8FromWindows1252(windows), utf8) << utf8;
}

// A game window of the framework on the test's own X server. SDL's video, once started, stays
// with its display until the process ends, so the server is one for all tests. Things end in
// the order they were made: each test's window before the server, as the game closes its
// window before it ends.
class SdlWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new Xvfb; }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (server->name().empty()) GTEST_SKIP() << "no Xvfb";
        setenv("DISPLAY", server->name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_NE(frameworkInit("Orvan"), nullptr);
        const FrameworkModeInfo mode = {640, 480, 8, MODE_FLAG_8BIT};
        ASSERT_EQ(frameworkSetMode(&mode, 1, 2, 1), 1);
    }
    // The loop's end closes the window, as at the end of the game.
    void TearDown() override {
        frameworkSetLoopCallback(frameworkQuit);
        frameworkRunMainLoop();
    }
    static Xvfb* server;
};
Xvfb* SdlWindow::server = nullptr;

TEST_F(SdlWindow, WindowHandleLastsAsLongAsTheWindow) {
    EXPECT_NE(GetActiveWindow(), nullptr);
    static int iterations = 0;
    frameworkSetLoopCallback([] {
        EXPECT_NE(GetActiveWindow(), nullptr);
        if (++iterations == 3) frameworkQuit();
    });
    frameworkRunMainLoop();
    EXPECT_EQ(iterations, 3);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

// A retrace wait ends inside its call, at a moment the test cannot see, and the test is held up
// between two calls whenever the machine is busy. So each call is timed from the start of the
// one before, and the whole run from the start of its first call: that bounds the waits
// exactly. Showing a picture can take longer than a refresh by itself (Xvfb draws in
// software), so the palette's wait, which shows nothing, is what proves the pace.
TEST_F(SdlWindow, RetraceWaitsNeverReturnSoonerThanOneRefresh) {
    SDL_DisplayMode mode;
    int rate = 0;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0) rate = mode.refresh_rate;
    if (rate <= 0) rate = 60;
    const auto refresh = std::chrono::microseconds(1000000 / rate);
    using Clock = std::chrono::steady_clock;
    const std::pair<const char*, void (*)()> waits[] = {
        {"swap", [] { frameworkSwapBuffers(1); }},
        {"palette", [] { frameworkRealizePalette(256, 0, 1); }},
    };
    for (const auto& [name, wait] : waits) {
        constexpr int calls = 8;
        const Clock::time_point first = Clock::now();
        Clock::time_point previous = first;
        wait();
        for (int i = 0; i < calls; ++i) {
            const Clock::time_point start = Clock::now();
            wait();
            EXPECT_GE(Clock::now() - previous, refresh) << name << " " << i;
            previous = start;
        }
        EXPECT_GE(Clock::now() - first, calls * refresh) << name;
    }
}

}  // namespace
