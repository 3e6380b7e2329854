// The framework's state and its main loop. What needs a display or input is the back end's
// (framework_backend.h); the order of things is kept here, the same for every back end.
#include "platform/framework/framework.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/framework/framework_backend.h"
#include "platform/framework/start_dialog.h"

namespace {

// depthFlag is the bit that modeList tests against driverOptions.modeFlags; the 15-bit and 16-bit
// modes share one flag, so they are offered or left out together.
struct OfferedMode {
    int width;
    int height;
    int bitsPerPixel;
    std::int32_t depthFlag;
};

// Every back end can show these: the frame is converted for the display anyway.
constexpr OfferedMode OFFERED_MODES[] = {
    {320, 200, 8, MODE_FLAG_8BIT},    {320, 240, 8, MODE_FLAG_8BIT},
    {640, 400, 8, MODE_FLAG_8BIT},    {640, 480, 8, MODE_FLAG_8BIT},
    {800, 600, 8, MODE_FLAG_8BIT},    {1024, 768, 8, MODE_FLAG_8BIT},
    {640, 480, 15, MODE_FLAG_16BIT},  {640, 480, 16, MODE_FLAG_16BIT},
    {800, 600, 16, MODE_FLAG_16BIT},  {640, 480, 24, MODE_FLAG_24BIT},
    {640, 480, 32, MODE_FLAG_32BIT},  {800, 600, 32, MODE_FLAG_32BIT},
};

FrameworkModeFilter modeFilter = nullptr;
// The last value, 15, is 1 + 2 + 4 + 8: all four depth flags pass until other options are set.
FrameworkDriverOptions driverOptions = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 15};
bool initialised = false;
std::string windowTitle;

FrameworkFrameCallback frameCallback = nullptr;
FrameworkLoopCallback loopCallback = nullptr;
FrameworkEventHandler keyDownHandler = nullptr;
FrameworkEventHandler mouseDownHandler = nullptr;
FrameworkModeSwitchedCallback modeSwitchedCallback = nullptr;
FrameworkActivateCallback activateCallback = nullptr;
FrameworkSuspendCallback suspendCallback = nullptr;

// The caller keeps this address for good, so a new surface is assigned into the variable and
// callers must read it afresh after a switch.
MGL_dc* currentDC = nullptr;  // the variable whose address frameworkInit returns
bool modeSet = false;
FrameworkModeInfo currentMode = {};
int currentWindowed = 1;
int currentPages = 1;

// Filled by frameworkPostEvent, emptied by the main loop in order of arrival.
std::deque<MGL_EventRecord> eventQueue;
// Indexed by scan code. It changes when an event is posted, not when it is dispatched, so a
// handler already sees the state after all events posted so far.
bool keyHeld[256] = {};
bool quitRequested = false;
// When false, only the frame callback is held back; the loop callback goes on running.
bool applicationActive = true;
bool suspended = false;

// frameworkSetPalette writes here, and frameworkRealizePalette copies ranges into
// displayedPalette, which is what a swap hands to the back end.
MGL_PaletteEntry storedPalette[256] = {};
MGL_PaletteEntry displayedPalette[256] = {};

// Built anew at each call, so a changed filter or changed options count from the next call on.
// Table order is kept. With modeFlags 1 and no filter, the six 8-bit modes remain.
std::vector<FrameworkModeInfo> modeList() {
    std::vector<FrameworkModeInfo> modes;
    for (const OfferedMode& offered : OFFERED_MODES) {
        if ((offered.depthFlag & driverOptions.modeFlags) == 0) continue;
        const int flags = offered.depthFlag;
        if (modeFilter && !modeFilter(offered.width, offered.height, offered.bitsPerPixel, flags))
            continue;
        modes.push_back({offered.width, offered.height, offered.bitsPerPixel, flags});
    }
    return modes;
}

// A new back buffer becomes the current draw surface; the old one goes.
bool replaceBackBuffer(int width, int height) {
    // The new surface is made before the old one is touched, so a failure leaves the old one
    // current and usable.
    MGL_dc* fresh = MGL_createMemoryDC(width, height);
    if (!fresh) {
        MGL_setResult(grNoMem);
        return false;
    }
    MGL_dc* old = currentDC;
    currentDC = fresh;
    // The kit is pointed at the new surface before the old one is destroyed, so its current
    // surface is never a destroyed one.
    MGL_makeCurrentDC(fresh);
    if (old) MGL_destroyDC(old);
    return true;
}

void dropBackBuffer() {
    if (!currentDC) return;
    // Detached first, for the same reason as in replaceBackBuffer.
    MGL_makeCurrentDC(nullptr);
    MGL_destroyDC(currentDC);
    currentDC = nullptr;
}

void clampRange(int& count, int& start) {
    // start must be clamped first, because the limit of count depends on it. Start 250 with count
    // 10 gives count 6; start 300 becomes 256 and leaves count 0, so the callers copy nothing.
    start = std::clamp(start, 0, 256);
    count = std::clamp(count, 0, 256 - start);
}

// The end of a suspension: the application draws again, and is told so.
void resume() {
    suspended = false;
    applicationActive = true;
    if (suspendCallback) suspendCallback(currentDC, 2);
}

}  // namespace

void frameworkSetModeFilter(FrameworkModeFilter filter) { modeFilter = filter; }

void frameworkSetDriverOptions(const FrameworkDriverOptions* options) {
    if (options) driverOptions = *options;
}

MGL_dc** frameworkInit(const char* title) {
    windowTitle = title ? title : "";
    // On failure initialised stays false, and choosing or setting a mode is then refused with
    // grNoInit.
    if (!backendInit(windowTitle.c_str())) return nullptr;
    initialised = true;
    return &currentDC;
}

void frameworkSetFrameCallback(FrameworkFrameCallback callback) { frameCallback = callback; }
void frameworkSetLoopCallback(FrameworkLoopCallback callback) { loopCallback = callback; }
void frameworkSetKeyDownHandler(FrameworkEventHandler handler) { keyDownHandler = handler; }
void frameworkSetMouseDownHandler(FrameworkEventHandler handler) { mouseDownHandler = handler; }
void frameworkSetModeSwitchedCallback(FrameworkModeSwitchedCallback callback) {
    modeSwitchedCallback = callback;
}
void frameworkSetActivateCallback(FrameworkActivateCallback callback) {
    activateCallback = callback;
}
void frameworkSetSuspendCallback(FrameworkSuspendCallback callback) { suspendCallback = callback; }

int frameworkChooseMode(FrameworkModeInfo* mode, int* windowed) {
    if (!initialised || !mode || !windowed) {
        MGL_setResult(grNoInit);
        return 0;
    }
    StartDialog dialog(modeList(), *windowed);
    MGL_takeResult();  // a cancel leaves no result code; only a failure of the dialog does
    // mode and windowed are written only after the start button, so a cancel or failure leaves the
    // caller's values as they were.
    if (!backendRunStartDialog(dialog) || dialog.result() != 1) return 0;
    *mode = dialog.chosenMode();
    *windowed = dialog.windowed();
    return 1;
}

int frameworkSetMode(const FrameworkModeInfo* mode, int windowed, int pages,
                     int /*useSystemMemory: the back buffer is always in system memory*/) {
    if (!initialised) {
        MGL_setResult(grNoInit);
        return 0;
    }
    const std::vector<FrameworkModeInfo> modes = modeList();
    // The mode must have 8 bits a pixel as well as be in the list, since the back buffer holds one
    // byte a pixel: 640 × 480 at 16 bits is refused even when listed. A null mode is refused too.
    const bool listed =
        mode && mode->bitsPerPixel == 8 &&
        std::any_of(modes.begin(), modes.end(), [mode](const FrameworkModeInfo& m) {
            return m.width == mode->width && m.height == mode->height &&
                   m.bitsPerPixel == mode->bitsPerPixel;
        });
    // Checked before the open window is closed, so a refused mode leaves the running one alone.
    if (!listed) {
        MGL_setResult(grInvalidMode);
        return 0;
    }
    if (modeSet) {
        backendCloseWindow();
        // From here until both window and back buffer exist no mode counts as set, so a failure
        // below leaves the main loop unable to start.
        modeSet = false;
    }
    if (!backendOpenWindow(windowTitle.c_str(), mode->width, mode->height, windowed)) {
        return 0;
    }
    if (!replaceBackBuffer(mode->width, mode->height)) {
        backendCloseWindow();
        return 0;
    }
    currentMode = *mode;
    currentWindowed = windowed ? 1 : 0;
    currentPages = pages;
    modeSet = true;
    applicationActive = true;
    suspended = false;
    return 1;
}

void frameworkSetPalette(const MGL_PaletteEntry* entries, int count, int start) {
    if (!entries) return;
    clampRange(count, start);
    std::memcpy(storedPalette + start, entries, sizeof(MGL_PaletteEntry) * count);
}

void frameworkRealizePalette(int count, int start, int waitForRetrace) {
    clampRange(count, start);
    std::memcpy(displayedPalette + start, storedPalette + start, sizeof(MGL_PaletteEntry) * count);
    if (waitForRetrace) backendWaitRetrace();
}

void frameworkSwapBuffers(int waitForRetrace) {
    // Without a back buffer, before the first mode set or after the main loop, there is nothing to
    // show.
    if (!currentDC) return;
    backendPresent(currentDC->surface, currentDC->width, currentDC->height,
                   currentDC->bytesPerLine, displayedPalette, waitForRetrace);
}

void frameworkRunMainLoop() {
    if (!modeSet) return;
    for (;;) {
        backendPumpEvents();
        while (!eventQueue.empty()) {
            // Copied and removed before the handlers run, so a handler may post further events;
            // they are dispatched in this same inner loop.
            MGL_EventRecord event = eventQueue.front();
            eventQueue.pop_front();
            if (event.what == EVT_KEYDOWN && keyDownHandler) keyDownHandler(&event);
            if (event.what == EVT_MOUSEDOWN && mouseDownHandler) mouseDownHandler(&event);
        }
        if (loopCallback) loopCallback();
        if (applicationActive && frameCallback) frameCallback();
        backendEndIteration();
        // Tested only here, so a quit requested by a handler still lets this iteration's callbacks
        // run.
        if (quitRequested) break;
    }
    // Old requests, events and held keys are cleared so that a later mode set and run do not
    // inherit them.
    quitRequested = false;
    eventQueue.clear();
    std::fill(std::begin(keyHeld), std::end(keyHeld), false);
    if (modeSet) backendCloseWindow();
    modeSet = false;
    dropBackBuffer();
}

void frameworkQuit() { quitRequested = true; }

int MGL_isScanCodeDown(int scanCode) {
    // Guards the index into keyHeld, which has 256 entries.
    if (scanCode < 0 || scanCode > 255) return 0;
    return keyHeld[scanCode] ? 1 : 0;
}

// --- The back end's side ------------------------------------------------------------------

void frameworkPostEvent(const MGL_EventRecord& event) {
    const int scan = eventScanCode(event);
    // A repeat also marks the key as held, so a key cleared by frameworkReleaseAllKeys counts as
    // down again once its next repeat arrives.
    if (event.what == EVT_KEYDOWN || event.what == EVT_KEYREPEAT) keyHeld[scan] = true;
    if (event.what == EVT_KEYUP) keyHeld[scan] = false;
    eventQueue.push_back(event);
}

void frameworkPostKey(std::uint32_t what, int scanCode, int character) {
    MGL_EventRecord event = {};
    event.what = what;
    event.when = static_cast<std::uint32_t>(backendMicroseconds() / 1000);
    // Packs the layout eventScanCode unpacks: scan code 0x18 with character 0x6F gives 0x186F. The
    // masks keep either value from spilling into other bits.
    event.message = (static_cast<std::uint32_t>(scanCode & 0xff) << 8) |
                    static_cast<std::uint32_t>(character & 0xff);
    frameworkPostEvent(event);
}

// Clears only the held state; events already queued are still dispatched.
void frameworkReleaseAllKeys() { std::fill(std::begin(keyHeld), std::end(keyHeld), false); }

void frameworkToggleFullScreen() {
    if (!modeSet) return;
    const int windowed = currentWindowed ? 0 : 1;
    // The back end takes a full-screen flag, the reverse of windowed. If it refuses, nothing has
    // changed yet and the old back buffer stays in use.
    if (!backendSetFullScreen(windowed ? 0 : 1)) return;
    currentWindowed = windowed;
    // The size stays that of the current mode, but the surface is a new one, so anything drawn in
    // the old one is gone. A failure is fatal because the window has switched already.
    if (!replaceBackBuffer(currentMode.width, currentMode.height)) {
        MGL_reportFatalError(MGL_resultMessage(MGL_takeResult()));
    }
    // Called after the swap of surfaces, so the callback finds the new one current. It gets a
    // pointer to currentMode itself, not to a copy.
    if (modeSwitchedCallback) modeSwitchedCallback(&currentMode, currentWindowed);
    // In a window the application stays active, with or without the focus: a switch back to
    // a window while suspended resumes it, once the new back buffer is set up.
    if (currentWindowed && suspended) resume();
}

void frameworkActivate(int active) {
    // A key let go while another window has the focus may send no key-up here, and would otherwise
    // stay held.
    if (!active) frameworkReleaseAllKeys();
    if (activateCallback) activateCallback(active);
    // In a window the activate callback is all that happens; suspension belongs to full screen.
    if (currentWindowed) return;
    // In full screen the application stops drawing while another one has the display.
    if (!active && !suspended) {
        // The suspended flag pairs the calls: repeated deactivations give one suspend call with
        // flag 1, and an activation gives flag 2 only after it.
        suspended = true;
        applicationActive = false;
        if (suspendCallback) suspendCallback(currentDC, 1);
    } else if (active && suspended) {
        resume();
    }
}

// Takes the same way out as frameworkQuit; modeSet stays true, so the loop's end still calls
// backendCloseWindow.
void frameworkWindowDestroyed() { quitRequested = true; }

int frameworkIsWindowed() { return currentWindowed; }

// Points to the live table, so later realizes show through the same pointer.
const MGL_PaletteEntry* frameworkDisplayedPalette() { return displayedPalette; }
