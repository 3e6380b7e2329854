// X errors, a broken connection, the copies SDL forks for message boxes, and full screen
// without a window manager.
#include "platform/sdl/x11_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/kit/mgl.h"

namespace {

pid_t gamePid = 0;
std::vector<Window> watched;    // the game's windows now open
std::vector<Window> destroyed;  // windows that another client destroyed
std::string lostReason;
bool broken = false;

bool inForkedCopy() { return getpid() != gamePid; }

bool contains(const std::vector<Window>& windows, Window window) {
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// SDL shows message boxes from a forked copy of the process. The copy must end with the game
// (else a box would stay on screen after the game has gone) and must never run the game's
// exit code: that would destroy the game's objects in a copy where its threads do not exist.
void inEveryForkedCopy() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != gamePid) _exit(1);  // the game ended before the line above
}

// Called by Xlib in the middle of a request: nothing here may talk to the server.
int onXError(Display* display, XErrorEvent* error) {
    const Window resource = error->resourceid;
    if (contains(watched, resource) && !contains(destroyed, resource)) {
        destroyed.push_back(resource);
        return 0;
    }
    // What follows the destruction of a window (the renderer still drawing into it, SDL
    // closing it) fails as well; none of it is news.
    if (!destroyed.empty() || !lostReason.empty()) return 0;
    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    lostReason = "The display was lost: the X server refused a request (" + std::string(text) +
                 ", request " + std::to_string(error->request_code) + "." +
                 std::to_string(error->minor_code) + ")";
    return 0;
}

// The game ends here, in the middle of Xlib: returning would leave every later call on the
// display to fail, and SDL's calls that wait for an event would wait for ever.
int onXConnectionLost(Display*) {
    if (inForkedCopy()) _exit(1);
    if (broken) _exit(1);  // lost again while the game ends: it has been said
    broken = true;
    lostReason = "The display was lost: the connection to the X server broke";
    MGL_reportFatalError(lostReason.c_str());
    return 0;
}

// The window's display and X window; none when the window is not on X11.
struct XWindow {
    Display* display = nullptr;
    Window window = 0;
};
XWindow x11Of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return {};
    }
    return {info.info.x11.display, info.info.x11.window};
}

// A property of 32-bit items of that type (Xlib hands them over as longs); empty when there is
// none.
std::vector<unsigned long> property(Display* display, Window of, const char* name, Atom type,
                                    long most) {
    Atom actualType;
    int format;
    unsigned long count;
    unsigned long after;
    unsigned char* value = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, of, XInternAtom(display, name, False), 0, most, False, type,
                           &actualType, &format, &count, &after, &value) == Success &&
        value) {
        if (actualType == type && format == 32) {
            const auto* longs = reinterpret_cast<const unsigned long*>(value);
            items.assign(longs, longs + count);
        }
        XFree(value);
    }
    return items;
}

}  // namespace

void x11TakeErrors() {
    if (gamePid == 0) {
        gamePid = getpid();
        pthread_atfork(nullptr, nullptr, inEveryForkedCopy);
    }
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXConnectionLost);
}

void x11Watch(SDL_Window* window) {
    if (const XWindow x = x11Of(window); x.display) watched.push_back(x.window);
}

void x11Forget(SDL_Window* window) {
    const XWindow x = x11Of(window);
    if (!x.display) return;
    watched.erase(std::remove(watched.begin(), watched.end(), x.window), watched.end());
}

bool x11WindowDestroyed(SDL_Window* window) {
    const XWindow x = x11Of(window);
    return x.display && contains(destroyed, x.window);
}

const char* x11DisplayLost() { return lostReason.empty() ? nullptr : lostReason.c_str(); }

bool x11ConnectionBroken() { return broken; }

bool x11WindowManagerDoesFullScreen(SDL_Window* window) {
    const XWindow x = x11Of(window);
    if (!x.display) return true;
    // A window manager that follows the desktop conventions names its own window on the root
    // window and on that window itself, and lists the full-screen state among what it does.
    const Window root = DefaultRootWindow(x.display);
    const std::vector<unsigned long> manager =
        property(x.display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
    if (manager.size() != 1 ||
        property(x.display, manager[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1) != manager) {
        return false;
    }
    const std::vector<unsigned long> supported =
        property(x.display, root, "_NET_SUPPORTED", XA_ATOM, 4096);
    const Atom fullScreen = XInternAtom(x.display, "_NET_WM_STATE_FULLSCREEN", False);
    return std::find(supported.begin(), supported.end(), fullScreen) != supported.end();
}

void x11CoverDisplay(SDL_Window* window) {
    const XWindow x = x11Of(window);
    SDL_Rect bounds;
    if (!x.display || SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) {
        return;
    }
    XMoveResizeWindow(x.display, x.window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                      static_cast<unsigned>(bounds.h));
    XFlush(x.display);
}
