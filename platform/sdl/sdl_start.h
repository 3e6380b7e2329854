// Starting a part of SDL (audio, video) the same way wherever the game starts one.
#pragma once

#include <SDL.h>

// SDL_InitSubSystem, with the session bus settled first (see sdlSessionBusUnnamed). Returns
// SDL_InitSubSystem's result.
int sdlStartSubsystem(Uint32 flags);

// SDL connects to the session bus whenever one of its parts starts. Where none is named, libdbus
// falls back to "autolaunch": on an X display it runs dbus-launch to start a bus of its own for
// that display, which outlives the game, and where that fails (no dbus-launch installed, as on
// a bare server reached by ssh -X or under xvfb-run) it leaks the buffer of its attempt. The
// game wants no bus of its own making, so where none is named it says there is none
// (DBUS_SESSION_BUS_ADDRESS "disabled:", an address no transport takes); a bus that is named,
// or the user's bus socket in XDG_RUNTIME_DIR that libdbus finds by itself, is left as it is.
// Returns whether it named none.
bool sdlSessionBusUnnamed();
