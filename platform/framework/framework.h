// The game framework: it owns the window, the display mode, the back buffer and its swap, the
// palette, the keyboard events and the main loop. The game registers callbacks and draws into
// the back buffer, an 8-bit memory surface of the kit. A back end (platform/sdl/ for the game,
// platform/headless/ for tests) stands behind it; the game does not know which.
#pragma once

#include <cstdint>

#include "platform/kit/mgl.h"

// Which display drivers may be used and which colour depths the mode list may hold; eleven
// 32-bit words in this order.
struct FrameworkDriverOptions {
    std::int32_t useWinDirect;
    std::int32_t useDirectDraw;
    std::int32_t useVGA;
    std::int32_t useVGAModeX;
    std::int32_t useVBELinear;
    std::int32_t useLinearAccelerated;
    std::int32_t useVBEAF;
    std::int32_t useFullScreenDIB;
    std::int32_t useOpenGL;
    std::int32_t openGLType;
    std::int32_t modeFlags;  // the colour depths the mode list may hold: MODE_FLAG_* bits
};
static_assert(sizeof(FrameworkDriverOptions) == 11 * 4);

// Bits of FrameworkDriverOptions::modeFlags.
constexpr std::int32_t MODE_FLAG_8BIT = 1;
constexpr std::int32_t MODE_FLAG_16BIT = 2;  // 15 and 16 bits a pixel
constexpr std::int32_t MODE_FLAG_24BIT = 4;
constexpr std::int32_t MODE_FLAG_32BIT = 8;

// One display mode, as the start dialog chose it and frameworkSetMode takes it.
struct FrameworkModeInfo {
    int width;
    int height;
    int bitsPerPixel;
    int modeFlags;  // the flags the mode filter was given for it
};

// Kinds of event (MGL_EventRecord::what).
enum : std::uint32_t {
    EVT_NULLEVT = 0,
    EVT_KEYDOWN = 1,
    EVT_KEYREPEAT = 2,  // a held key's auto-repeat; no handler gets it
    EVT_KEYUP = 4,      // no handler gets it
    EVT_MOUSEDOWN = 8,
    EVT_MOUSEUP = 16,   // no handler gets it
};

// One queued event. For key events the keyboard's set-1 make code (without the extended-key
// flag) stands in bits 8 to 15 of message and the character code in bits 0 to 7.
struct MGL_EventRecord {
    std::uint32_t what;
    std::uint32_t when;  // milliseconds since the framework started
    std::uint32_t message;
    std::uint32_t modifiers;
    int whereX;  // mouse position in the client area, for mouse events
    int whereY;
};

// The scan code of a key event.
inline int eventScanCode(const MGL_EventRecord& event) {
    return static_cast<int>((event.message >> 8) & 0xffu);
}

using FrameworkModeFilter = int (*)(int width, int height, int bitsPerPixel, int modeFlags);
using FrameworkFrameCallback = void (*)();
using FrameworkLoopCallback = void (*)();
using FrameworkEventHandler = void (*)(MGL_EventRecord* event);
using FrameworkModeSwitchedCallback = void (*)(FrameworkModeInfo* mode, int windowed);
using FrameworkActivateCallback = void (*)(int active);
using FrameworkSuspendCallback = int (*)(MGL_dc* dc, int flag);  // flag 1 away, 2 back

// Decides which display modes the mode list holds; called for each mode the display offers.
void frameworkSetModeFilter(FrameworkModeFilter filter);
// Copies the driver options; only modeFlags changes what this framework offers.
void frameworkSetDriverOptions(const FrameworkDriverOptions* options);
// Starts the back end. Returns the address of the variable that holds the current draw surface
// (null until a mode is set; replaced at every mode set and window/full-screen switch), or null
// when the back end cannot start (MGL_takeResult then tells why).
MGL_dc** frameworkInit(const char* title);

void frameworkSetFrameCallback(FrameworkFrameCallback callback);
void frameworkSetLoopCallback(FrameworkLoopCallback callback);
void frameworkSetKeyDownHandler(FrameworkEventHandler handler);
void frameworkSetMouseDownHandler(FrameworkEventHandler handler);
void frameworkSetModeSwitchedCallback(FrameworkModeSwitchedCallback callback);
void frameworkSetActivateCallback(FrameworkActivateCallback callback);
void frameworkSetSuspendCallback(FrameworkSuspendCallback callback);

// The start dialog. 1 when its start button ended it (mode and *windowed are filled: the first
// mode of the list and the hidden "Start windowed" box, preset from *windowed); 0 on cancel,
// and 0 with a result code when the dialog cannot be shown (MGL_takeResult tells them apart).
// The start button does nothing while the mode list is empty.
int frameworkChooseMode(FrameworkModeInfo* mode, int* windowed);
// Opens the game window (always as a window first; full screen when windowed is 0) and a
// system-memory back buffer of the mode's size, one byte a pixel, rows top-down, which becomes
// the current draw surface. pages is the page count asked for in full screen. 1 on success; 0
// with a result code for a mode that is not in the mode list or a window that cannot open.
int frameworkSetMode(const FrameworkModeInfo* mode, int windowed, int pages, int useSystemMemory);

// Stores count palette entries from index start; they take effect at the next realize.
void frameworkSetPalette(const MGL_PaletteEntry* entries, int count, int start);
// Makes the stored entries the displayed palette; waits for the retrace when waitForRetrace.
void frameworkRealizePalette(int count, int start, int waitForRetrace);
// Shows the back buffer through the palette. With waitForRetrace it never returns sooner than
// one display refresh after the previous swap.
void frameworkSwapBuffers(int waitForRetrace);

// Runs the main loop; each iteration: window events (close box, Alt+Enter, activation), then
// every queued event to its handler (key-down and mouse-down only), then the loop callback, then
// the frame callback while the application is active. Returns after the iteration in which
// frameworkQuit was called or the window was destroyed; the window is closed by then.
void frameworkRunMainLoop();
// Ends the main loop after the current iteration.
void frameworkQuit();

// Nonzero while the key with this set-1 make code is held, from its key-down to its key-up as
// the events of the current iteration left it. All keys are released when the window loses
// the focus.
int MGL_isScanCodeDown(int scanCode);
