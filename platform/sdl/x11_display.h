// The SDL back end's dealings with the X server where SDL leaves the game to Xlib's defaults,
// which print a raw message and call exit from wherever they stand:
// - a broken connection ends the game through the fatal routine at once; an X error marks the
//   display lost, and the back end ends the game the same way at its next step, outside Xlib;
// - a BadWindow or BadDrawable error (the core's or GLX's) on one of the game's own windows
//   means another client destroyed it; an error about another client's resource is that
//   client's affair and changes nothing;
// - a copy of the process that SDL forks to show a message box ends with the game and never
//   runs the game's exit code; it ends as well when another client destroys its box, and it
//   maps its box again where the window manager that was to map it has died;
// - drag and drop, which the game takes no part in, and the property notifications that other
//   clients make up never reach SDL;
// - the game's windows are mapped without waiting for another client, and mapped again where
//   the window manager that was to map them has died;
// - full screen where no window manager does it: the window is placed over the display.
// Every call does nothing for a window that is not on X11 (Wayland, say).
#pragma once

struct SDL_Window;

// Installs the error handlers and the fork hook. Safe before SDL starts; called again once
// SDL's video is up, since SDL puts a handler of its own in place.
void x11TakeErrors();
// From now on, on the window's display, SDL sees no client message of drag and drop (the game
// takes no drops) and no PropertyNotify that another client sent. Right after the first window
// is made, before any is shown.
void x11FilterEvents(SDL_Window* window);
// Shows the window without waiting for it to be mapped: SDL learns of the map from its event.
void x11Show(SDL_Window* window);
// At each step of a loop: a window that is to show but is unmapped, with no window manager left
// to carry out its map request (one that died with it), is mapped again. A round trip to the
// server while SDL does not take the window for shown, none after.
void x11KeepShown(SDL_Window* window);
// The next copy forked shows a message box of that title over the parent (null: none); null
// once SDL has shown it. See watchBox in x11_display.cpp.
void x11ExpectMessageBox(const char* title, SDL_Window* parent);
// Remembers a window of the game's, so that its BadWindow or BadDrawable errors count as its
// destruction, then and after it is closed.
void x11Watch(SDL_Window* window);
// Right before SDL destroys the window: SDL gets the UnmapNotify it may wait for, whether the
// window is still there or has gone (with its parent, say) unnoticed.
void x11BeforeDestroy(SDL_Window* window);
// Whether another client destroyed the window.
bool x11WindowDestroyed(SDL_Window* window);
// Why the display is lost (the game must end), or null while it is not.
const char* x11DisplayLost();
// Whether the connection itself is broken (the game is ending): nothing may be sent to the
// server any more.
bool x11ConnectionBroken();
// Whether a window manager on the window's display carries out full-screen requests; no
// request of the check ends the game. True when the window is not on X11 (SDL then does full
// screen itself).
bool x11WindowManagerDoesFullScreen(SDL_Window* window);
// Places the window over the whole of its display, as a window manager would for full screen.
void x11CoverDisplay(SDL_Window* window);
