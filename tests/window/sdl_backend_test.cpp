// The SDL back end in the test's own process: key codes, the keys and Alt+Enter through its event
// pump, the window handle, the retrace wait and the refusal of drivers that show nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/world_update.h"
#include "platform/framework/active_window.h"
#include "platform/framework/framework.h"
#include "platform/kit/player_text.h"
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
        steps.clear();
    }

    // Runs the main loop, one step an iteration after that iteration's events went to the
    // key-down handler, and ends it after the last step. A key a step pushes reaches the
    // framework in the next iteration's pump, so each step sees what came of the one before,
    // however slow the machine: no step waits.
    static void runSteps(std::vector<std::function<void()>> list) {
        ASSERT_FALSE(list.empty());
        steps = std::move(list);
        nextStep = 0;
        pressed.clear();
        frameworkSetKeyDownHandler([](MGL_EventRecord* event) {
            pressed.push_back(eventScanCode(*event));
        });
        frameworkSetLoopCallback([] {
            steps[nextStep++]();
            if (nextStep == steps.size()) frameworkQuit();
        });
        frameworkRunMainLoop();
        EXPECT_EQ(nextStep, steps.size());
    }

    // A key event into SDL's own queue, as SDL makes one of the X server's: its scan code, key,
    // modifiers and, for a held key's auto-repeat, the repeat mark. Pushed there rather than
    // sent through the X server: the back end's part begins at SDL's scan code, a pushed event
    // needs no keyboard focus, and it carries the repeat mark exactly as asked. The X server's
    // own keys reach the game in the GameWindow tests (xdotool).
    static void pushKey(Uint32 type, SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE,
                        bool repeat = false) {
        SDL_Event event = {};
        event.type = type;
        event.key.timestamp = SDL_GetTicks();
        event.key.windowID = SDL_GetWindowID(reinterpret_cast<SDL_Window*>(GetActiveWindow()));
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        event.key.keysym.mod = modifiers;
        EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // The make codes held now, as the game's world update reads them.
    static std::vector<int> heldKeys() {
        std::vector<int> held;
        for (int code = 0; code < 256; ++code) {
            if (MGL_isScanCodeDown(code)) held.push_back(code);
        }
        return held;
    }

    static Xvfb* server;
    static std::vector<std::function<void()>> steps;
    static std::size_t nextStep;
    static std::vector<int> pressed;  // the make codes the key-down handler got, in order
};
Xvfb* SdlWindow::server = nullptr;
std::vector<std::function<void()>> SdlWindow::steps;
std::size_t SdlWindow::nextStep = 0;
std::vector<int> SdlWindow::pressed;

// Every key the game reads, with the make code it compares against: game/key_handler.cpp (the
// modes' single keys), game/world_update.cpp (the held keys of the world) and
// game/world_update.h (the secret combination). Each goes down and up on its own through the
// real back end; the handler must get its code once and the key must be held, alone, until its
// key-up.
TEST_F(SdlWindow, EveryKeyTheGameReadsArrivesAsItsMakeCode) {
    struct GameKey {
        const char* name;
        SDL_Scancode scancode;
        int makeCode;
    };
    static constexpr GameKey GAME_KEYS[] = {
        {"Esc", SDL_SCANCODE_ESCAPE, 1},
        {"Tab", SDL_SCANCODE_TAB, 15},
        {"Enter", SDL_SCANCODE_RETURN, 28},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, 28},
        {"Space", SDL_SCANCODE_SPACE, 57},
        {"F1", SDL_SCANCODE_F1, 59},
        {"F2", SDL_SCANCODE_F2, 60},
        {"Home", SDL_SCANCODE_HOME, 71},
        {"End", SDL_SCANCODE_END, 79},
        {"Insert", SDL_SCANCODE_INSERT, 82},
        {"1", SDL_SCANCODE_1, 2},
        {"2", SDL_SCANCODE_2, 3},
        {"3", SDL_SCANCODE_3, 4},
        {"left Ctrl", SDL_SCANCODE_LCTRL, 29},
        {"right Ctrl", SDL_SCANCODE_RCTRL, 29},
        {"left Shift", SDL_SCANCODE_LSHIFT, 42},
        {"Up", SDL_SCANCODE_UP, 72},
        {"Down", SDL_SCANCODE_DOWN, 80},
        {"Left", SDL_SCANCODE_LEFT, 75},
        {"Right", SDL_SCANCODE_RIGHT, 77},
        {"Delete", SDL_SCANCODE_DELETE, 83},
        {"Page Down", SDL_SCANCODE_PAGEDOWN, 81},
        {"O", SDL_SCANCODE_O, SECRET_KEY_1},
        {"V", SDL_SCANCODE_V, SECRET_KEY_2},
        {"N", SDL_SCANCODE_N, SECRET_KEY_3},
    };
    std::vector<std::function<void()>> list;
    for (const GameKey& key : GAME_KEYS) {
        list.push_back([&key] { pushKey(SDL_KEYDOWN, key.scancode); });
        list.push_back([&key] {
            EXPECT_EQ(pressed, std::vector<int>{key.makeCode}) << key.name;
            EXPECT_EQ(heldKeys(), std::vector<int>{key.makeCode}) << key.name;
            pressed.clear();
            pushKey(SDL_KEYUP, key.scancode);
        });
        list.push_back([&key] {
            EXPECT_EQ(heldKeys(), std::vector<int>{}) << key.name << " still held after its key-up";
            EXPECT_EQ(pressed, std::vector<int>{}) << key.name << "'s key-up reached the handler";
        });
    }
    runSteps(std::move(list));
}

// A held key's auto-repeats keep it held but are no new presses: the handler gets the key once,
// however long it is held (the framework drops EVT_KEYREPEAT, as it drops key-ups).
TEST_F(SdlWindow, AHeldKeysRepeatsKeepItHeldAndAreNoNewPresses) {
    constexpr int UP = 72;
    std::vector<std::function<void()>> list = {[] { pushKey(SDL_KEYDOWN, SDL_SCANCODE_UP); }};
    for (int repeat = 1; repeat <= 3; ++repeat) {
        list.push_back([repeat] {
            EXPECT_EQ(heldKeys(), std::vector<int>{UP}) << "before repeat " << repeat;
            pushKey(SDL_KEYDOWN, SDL_SCANCODE_UP, KMOD_NONE, true);
        });
    }
    list.push_back([] {
        EXPECT_EQ(heldKeys(), std::vector<int>{UP}) << "after the repeats";
        EXPECT_EQ(pressed, std::vector<int>{UP}) << "a repeat reached the handler as a press";
        pushKey(SDL_KEYUP, SDL_SCANCODE_UP);
    });
    list.push_back([] { EXPECT_EQ(heldKeys(), std::vector<int>{}); });
    runSteps(std::move(list));
}

// Alt+Enter held down: its first key-down switches to full screen and the auto-repeats that
// follow switch nothing (each would undo the one before). Pressed again, it switches back. The
// Enter of Alt+Enter is no Enter of the game's: only Alt reaches the handler.
TEST_F(SdlWindow, AHeldAltEnterSwitchesOnceNotOncePerRepeat) {
    constexpr int ALT = 0x38;
    static int switches;
    static int windowedNow;  // as the last switch told the game
    switches = 0;
    windowedNow = 1;
    frameworkSetModeSwitchedCallback([](FrameworkModeInfo*, int windowed) {
        ++switches;
        windowedNow = windowed;
    });
    auto press = [](bool repeat) {
        return [repeat] { pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT, repeat); };
    };
    auto expectSwitched = [](int count, int windowed) {
        return [count, windowed] {
            EXPECT_EQ(switches, count);
            EXPECT_EQ(windowedNow, windowed);
            EXPECT_EQ(pressed, std::vector<int>{ALT}) << "Enter reached the game's handler";
            pushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT);
        };
    };
    runSteps({
        [] { pushKey(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT); },
        press(false), press(true), press(true), press(true),
        expectSwitched(1, 0),
        press(false),
        expectSwitched(2, 1),
        [] { pushKey(SDL_KEYUP, SDL_SCANCODE_LALT); },
        [] { EXPECT_EQ(heldKeys(), std::vector<int>{}); },
    });
}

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

// Without a display SDL falls back to drivers that show nothing, and the start dialog would wait
// for ever; the back end refuses them unless SDL_VIDEODRIVER names one, and an empty
// SDL_VIDEODRIVER names none. SDL's video, once started, stays until the process ends, so the
// refusals come first and the driver named on purpose last.
TEST(SdlNoDisplay, AnEmptyVideoDriverCountsAsUnsetADriverNamedOnPurposeIsUsed) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "SDL's video was started earlier in this run";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const char* driver : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(driver ? "SDL_VIDEODRIVER empty" : "SDL_VIDEODRIVER unset");
        if (driver) {
            setenv("SDL_VIDEODRIVER", driver, 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
        MGL_takeResult();
        testing::internal::CaptureStderr();
        MGL_dc** surface = frameworkInit("Orvan");
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(surface, nullptr);
        EXPECT_EQ(MGL_takeResult(), grNotDetected);
        EXPECT_NE(errors.find("SDL: no display found"), std::string::npos) << errors;
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the refused driver was left running";
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_NE(frameworkInit("Orvan"), nullptr) << SDL_GetError();
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
}

}  // namespace
