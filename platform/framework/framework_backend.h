// Between the framework and its back end. The back end (SDL window or headless script) does
// what needs a display, a clock or input; the framework keeps the order of the main loop, the
// back buffer, the palette, the key states and the event queue.
#pragma once

#include <cstdint>

#include "platform/framework/framework.h"

class StartDialog;

// --- Implemented by each back end ---------------------------------------------------------

// Starts the back end; 0 with a result code when it cannot.
int backendInit(const char* title);
// Runs the start dialog until dialog.ended(); returns 1 for start, 0 for cancel, and 0 with a
// result code when its window cannot be made.
int backendRunStartDialog(StartDialog& dialog);
// Opens the game window with a client area of width × height (a window first; then full
// screen when windowed is 0). 0 with a result code when it cannot.
int backendOpenWindow(const char* title, int width, int height, int windowed);
// Switches the open window to full screen or back; 0 when the switch failed.
int backendSetFullScreen(int fullScreen);
// Closes the game window, if it is open.
void backendCloseWindow();
// Step 1 of a loop iteration: handles every waiting window event, reporting to the framework
// through the calls below.
void backendPumpEvents();
// Shows an 8-bit picture through a 256-entry palette; with waitForRetrace never returns sooner
// than one display refresh after the previous wait.
void backendPresent(const std::uint8_t* pixels, int width, int height, int bytesPerLine,
                    const MGL_PaletteEntry* palette, int waitForRetrace);
// Waits for the next display refresh (palette changes that ask for it).
void backendWaitRetrace();
// The clock of the interval timer and of event times, in microseconds.
std::uint64_t backendMicroseconds();
// Called after the frame callback of every loop iteration.
void backendEndIteration();

// --- Called by the back end ---------------------------------------------------------------

// Queues an event for step 2 of the current iteration; key events also update the held keys.
void frameworkPostEvent(const MGL_EventRecord& event);
// Makes a key event for the set-1 make code and posts it.
void frameworkPostKey(std::uint32_t what, int scanCode, int character);
// Releases every held key (the window lost the focus).
void frameworkReleaseAllKeys();
// Alt+Enter or maximise: switches between window and full screen at the same mode, with a new
// back buffer, then calls the mode-switch callback. A switch to a window ends a suspension
// (the suspend callback with 2), since a window always draws.
void frameworkToggleFullScreen();
// The window gained (1) or lost (0) the focus: the activation callback, and in full screen the
// suspend callback with the application's frames stopped while away.
void frameworkActivate(int active);
// The window was destroyed (a confirmed close): the loop ends after this iteration.
void frameworkWindowDestroyed();
// 1 while the game window is a window, 0 in full screen.
int frameworkIsWindowed();
// The palette realized last (256 entries).
const MGL_PaletteEntry* frameworkDisplayedPalette();
