// X errors, a broken connection, the copies SDL forks for message boxes, and full screen
// without a window manager.
#include "platform/sdl/x11_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/kit/mgl.h"

// Last: the connection's own range of resource ids is kept here, among macros (min, max) that
// would clash with the headers above.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace {

pid_t gamePid = 0;
std::vector<Window> watched;    // the game's windows, open or closed
std::vector<Window> destroyed;  // windows that another client destroyed
std::string lostReason;
bool broken = false;
// The first error number of the GLX extension on the game's display, or -1 without it: a
// window drawn through OpenGL that has gone may be refused by GLX before the core says so.
int glxErrors = -1;
constexpr int GLX_BAD_DRAWABLE = 2;  // numbered from glxErrors, as the GLX protocol has them
constexpr int GLX_BAD_WINDOW = 12;

bool inForkedCopy() { return getpid() != gamePid; }

bool contains(const std::vector<Window>& windows, Window window) {
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// The message box SDL is about to show from a copy of the process: its title, and the X
// window of its parent (0: none). Empty while no box is being shown.
std::string boxTitle;
Window boxParent = 0;
void watchTheBox();

// SDL shows message boxes from a forked copy of the process. The copy must end with the game
// (else a box would stay on screen after the game has gone) and must never run the game's
// exit code: that would destroy the game's objects in a copy where its threads do not exist.
// A copy that shows a box also watches it (watchTheBox).
void inEveryForkedCopy() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != gamePid) _exit(1);  // the game ended before the line above
    if (!boxTitle.empty()) watchTheBox();
}

// Whether the resource was made on this connection: the game's windows, what their renderer
// draws into, anything else of the game's. Every other id is another client's (or the
// server's), and a request about it fails for reasons of that client's: a drag-and-drop source
// that has gone, say, whose window SDL reads when the drag reaches the game's window.
bool madeHere(Display* display, XID resource) {
    return (resource & ~display->resource_mask) == display->resource_base;
}

// The errors that name a resource of a client's (rather than a value, an atom or nothing).
bool namesAResource(int code) {
    switch (code) {
        case BadWindow:
        case BadPixmap:
        case BadCursor:
        case BadFont:
        case BadDrawable:
        case BadColor:
        case BadGC:
            return true;
        default:
            return glxErrors >= 0 &&
                   (code == glxErrors + GLX_BAD_DRAWABLE || code == glxErrors + GLX_BAD_WINDOW);
    }
}

// The check that runs on this display, if any, and whether a request of it was refused. Per
// thread: a copy showing a message box watches the box from a thread of its own.
thread_local Display* checking = nullptr;
thread_local bool checkRefused = false;

// Called by Xlib in the middle of a request: nothing here may talk to the server.
int onXError(Display* display, XErrorEvent* error) {
    if (display == checking) {
        checkRefused = true;
        return 0;
    }
    // Only these say that a window has gone; any other error names a value or a resource of
    // another kind, whatever number it carries.
    const int code = error->error_code;
    const bool windowGone = code == BadWindow || code == BadDrawable ||
                            (glxErrors >= 0 && (code == glxErrors + GLX_BAD_DRAWABLE ||
                                                code == glxErrors + GLX_BAD_WINDOW));
    // A copy showing a message box draws into the box and reads the box's parent, the game
    // window, to place the box over it: a window gone there is the box, destroyed by another
    // client, or the game window, gone before the box could be placed. Either way the box
    // cannot be shown or answered any more, and the copy would wait for its events for ever;
    // it ends as when the box's client is killed, which the game takes as a box closed without
    // an answer ("Confirm Exit" as No; the fatal message, already on standard error, ends the
    // game).
    if (inForkedCopy()) {
        if (windowGone) _exit(1);
        return 0;
    }
    const Window resource = error->resourceid;
    if (namesAResource(code) && !madeHere(display, resource)) return 0;  // the other's affair
    if (windowGone && contains(watched, resource)) {
        if (!contains(destroyed, resource)) destroyed.push_back(resource);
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

// Xlib ends the process with exit as soon as this returns, from the middle of whatever call
// found the connection broken. So the game ends here, through its own fatal routine, with its
// own message and exit code; a copy showing a message box ends with _exit, since exit would
// run the game's exit code there.
int onXConnectionLost(Display*) {
    if (inForkedCopy()) _exit(1);
    if (broken) _exit(1);  // lost again while the game ends: it has been said
    broken = true;
    lostReason = "The display was lost: the connection to the X server broke";
    MGL_reportFatalError(lostReason.c_str());
    return 0;
}

// Runs the requests with their errors taken as the caller's answer (false: one was refused)
// rather than as the display's loss. Errors of earlier requests are not theirs: they go their
// usual way first.
template <typename Requests>
bool noneRefused(Display* display, Requests requests) {
    XSync(display, False);
    checking = display;
    checkRefused = false;
    requests();
    XSync(display, False);
    checking = nullptr;
    return !checkRefused;
}

// Whether a client (a window manager) redirects the root's children's map requests to itself:
// without one, a map request is carried out at once.
bool windowManagerRedirects(Display* display) {
    XWindowAttributes root;
    return XGetWindowAttributes(display, DefaultRootWindow(display), &root) &&
           (root.all_event_masks & SubstructureRedirectMask) != 0;
}

// What SDL must not see of what other clients send (x11FilterEvents), dropped as Xlib takes it
// off the connection. The game takes no drops, yet SDL answers a drag (to whichever window the
// message names as its source), reads the source's type list and looks up the name of each
// type, and hands the dropped names over to be freed; and it looks up the name of every
// property of the root window that changes. An atom the server does not know has no name: SDL
// compares the null it gets unchecked. A notification the server makes names an atom that
// exists; one that another client sent may name any. So:
// - no client message of the drag-and-drop protocol reaches SDL,
// - nor any PropertyNotify that another client sent (rather than the server reporting a change).
Display* filtered = nullptr;
using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);
WireToEvent convert[LASTEvent] = {};
std::vector<Atom> dragAndDrop;  // the client messages of the drag-and-drop protocol

bool keptFromSdl(const XEvent& event) {
    switch (event.type) {
        case ClientMessage:
            return contains(dragAndDrop, event.xclient.message_type);
        case PropertyNotify:
            return event.xproperty.send_event;
        default:
            return false;
    }
}

// Called by Xlib with the connection locked, as each event comes in: nothing here may talk to
// the server. False keeps the event out of the queue.
Bool convertUnlessKeptFromSdl(Display* display, XEvent* event, xEvent* wire) {
    if (!convert[wire->u.u.type & 0x7f](display, event, wire)) return False;
    return keptFromSdl(*event) ? False : True;
}

Bool isKeptFromSdl(Display*, XEvent* event, XPointer) { return keptFromSdl(*event) ? True : False; }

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

// The window's WM_NAME as its client set it (UTF-8 or Latin-1, whichever it gave), empty when
// it has none yet.
std::string titleOf(Display* display, Window window) {
    XTextProperty name;
    if (!XGetWMName(display, window, &name) || !name.value) return "";
    const std::string title(reinterpret_cast<const char*>(name.value),
                            name.format == 8 ? name.nitems : 0);
    XFree(name.value);
    return title;
}

// In a copy showing a message box, on a thread and a connection of its own. SDL's copy maps the
// box and waits for its events with no time limit, and the game waits for the copy. A window
// manager that dies at the box's map request leaves it unmapped, for ever: the request died
// with it. So the copy watches its box, the top-level window of that title (transient for the
// parent, where there is one) made after the copy began, and maps it again whenever it is
// unmapped with no window manager left to carry out the request. A box that has gone (with the
// frame it was put into, say) is the copy's own affair: its drawing into it fails, and the copy
// ends as when the box's client is killed ("Confirm Exit" counts as No). A broken connection
// ends the copy through the handler as well.
void watchBox(Display* display, std::string title, Window parent) {
    using namespace std::chrono_literals;
    const Window root = DefaultRootWindow(display);
    std::vector<Window> candidates;
    Window box = 0;
    for (;; std::this_thread::sleep_for(20ms)) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root &&
                !event.xcreatewindow.override_redirect) {
                candidates.push_back(event.xcreatewindow.window);
            }
        }
        for (auto c = candidates.begin(); !box && c != candidates.end();) {
            std::string name;
            Window transientFor = 0;
            const bool there = noneRefused(display, [&] {
                name = titleOf(display, *c);
                XGetTransientForHint(display, *c, &transientFor);
            });
            if (there && name == title && (!parent || transientFor == parent)) {
                box = *c;
            } else if (!there || (!name.empty() && name != title)) {
                c = candidates.erase(c);  // gone, or another window
            } else {
                ++c;  // not named yet, or not yet transient for the parent
            }
        }
        if (!box) continue;
        XWindowAttributes attributes;
        if (!noneRefused(display, [&] { XGetWindowAttributes(display, box, &attributes); })) {
            return;  // gone: the copy's next drawing into it fails, and ends the copy
        }
        if (attributes.map_state == IsUnmapped && !windowManagerRedirects(display)) {
            noneRefused(display, [&] { XMapRaised(display, box); });
        }
    }
}

// Runs in the copy before SDL's code there: the watch begins before the box is made, so that
// its creation is seen.
void watchTheBox() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;  // the copy finds no display either
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::thread(watchBox, display, boxTitle, boxParent).detach();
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
    const XWindow x = x11Of(window);
    if (!x.display) return;
    watched.push_back(x.window);
    int opcode;
    int firstEvent;
    int firstError;
    if (XQueryExtension(x.display, "GLX", &opcode, &firstEvent, &firstError)) {
        glxErrors = firstError;
    }
}

void x11FilterEvents(SDL_Window* window) {
    const XWindow x = x11Of(window);
    if (!x.display || x.display == filtered) return;
    filtered = x.display;
    for (const char* name : {"XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave", "XdndDrop",
                             "XdndFinished"}) {
        dragAndDrop.push_back(XInternAtom(x.display, name, False));
    }
    for (const int type : {ClientMessage, PropertyNotify}) {
        convert[type] = XESetWireToEvent(x.display, type, convertUnlessKeptFromSdl);
    }
    // Any that came in before.
    XEvent dropped;
    while (XCheckIfEvent(x.display, &dropped, isKeptFromSdl, nullptr)) {
    }
}

void x11Show(SDL_Window* window) {
    const XWindow x = x11Of(window);
    if (!x.display) {
        SDL_ShowWindow(window);
        return;
    }
    XMapRaised(x.display, x.window);
    XFlush(x.display);
}

void x11KeepShown(SDL_Window* window) {
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) return;
    const XWindow x = x11Of(window);
    if (!x.display || contains(destroyed, x.window) || broken) return;
    XWindowAttributes attributes;
    // A window that has gone is refused here: that counts as its destruction.
    if (!XGetWindowAttributes(x.display, x.window, &attributes) ||
        attributes.map_state != IsUnmapped || windowManagerRedirects(x.display)) {
        return;
    }
    XMapRaised(x.display, x.window);
    XFlush(x.display);
}

void x11ExpectMessageBox(const char* title, SDL_Window* parent) {
    boxTitle = title ? title : "";
    boxParent = x11Of(parent).window;
}

void x11BeforeDestroy(SDL_Window* window) {
    const XWindow x = x11Of(window);
    if (!x.display) return;
    // SDL hides a window it takes for mapped before destroying it, and waits for its
    // UnmapNotify with no time limit. A window destroyed together with its parent gets none
    // (only a window's own destruction unmaps it), and neither does one that goes between
    // SDL's look at it and its unmap; the game may learn of either only after SDL has begun to
    // wait, or never, when another client's window dies while the game ends. So SDL is always
    // handed the event it waits for, first in the queue. Where the window was still there, its
    // real UnmapNotify comes later, for a window SDL no longer knows, and SDL drops it.
    XEvent unmapped = {};
    unmapped.xunmap.type = UnmapNotify;
    unmapped.xunmap.display = x.display;
    unmapped.xunmap.event = x.window;
    unmapped.xunmap.window = x.window;
    XPutBackEvent(x.display, &unmapped);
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
    // One that has gone (crashed, killed) leaves the root's mark behind, naming a window that
    // no longer exists: reading that window is refused, and there is no window manager.
    bool doesIt = false;
    const bool answered = noneRefused(x.display, [&] {
        const Window root = DefaultRootWindow(x.display);
        const std::vector<unsigned long> manager =
            property(x.display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
        if (manager.size() != 1 ||
            property(x.display, manager[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1) != manager) {
            return;
        }
        const std::vector<unsigned long> supported =
            property(x.display, root, "_NET_SUPPORTED", XA_ATOM, 4096);
        const Atom fullScreen = XInternAtom(x.display, "_NET_WM_STATE_FULLSCREEN", False);
        doesIt = std::find(supported.begin(), supported.end(), fullScreen) != supported.end();
    });
    return answered && doesIt;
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
