// A window manager of the window tests' own, on $DISPLAY: it redirects the map and configure
// requests of the root's children to itself and carries them out at once, except for the map
// request of the window of one title, where it dies at a step of its protocol:
//
//     stand-in-window-manager TITLE STEP
//
// STEP "map-request": at the request itself, doing nothing of it; "reparented": once the window
// is in a frame of its own (unmapped); "mapped": once the window and its frame are mapped;
// "holds": it does nothing of the request and lives on, serving the other windows, until it is
// killed (stopped first, perhaps). It dies as a crash does, without a word to the server: its
// connection closes, and the server destroys its frame with the window in it (it keeps no
// save-set). On standard output, "ready" says it manages the display, "dying" that it reached
// the step, "holding" that it holds the request, "asked again" that the window's client asked
// once more to map the window it holds. Exits with 2 when another client manages the display
// already, 3 without a display, 4 on a bad argument.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool refused = false;
int onError(Display*, XErrorEvent*) {
    refused = true;
    return 0;
}

// Whether the window's name (WM_NAME, of whatever encoding) is that title.
bool named(Display* display, Window window, const std::string& title) {
    XTextProperty name;
    if (!XGetWMName(display, window, &name)) return false;
    const bool same = name.value && name.format == 8 &&
                      title == std::string(reinterpret_cast<char*>(name.value), name.nitems);
    if (name.value) XFree(name.value);
    return same;
}

void say(const char* word) {
    std::printf("%s\n", word);
    std::fflush(stdout);
}

[[noreturn]] void die(Display* display) {
    XSync(display, False);
    say("dying");
    _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 4;
    const std::string title = argv[1];
    const std::string step = argv[2];
    if (step != "map-request" && step != "reparented" && step != "mapped" && step != "holds") {
        return 4;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 3;
    XSetErrorHandler(onError);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display, False);
    if (refused) return 2;
    say("ready");
    bool held = false;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ConfigureRequest) {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            XWindowChanges changes = {request.x,     request.y,       request.width,
                                      request.height, request.border_width, request.above,
                                      request.detail};
            XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask),
                             &changes);
            XFlush(display);
            continue;
        }
        if (event.type != MapRequest) continue;
        const Window window = event.xmaprequest.window;
        if (!named(display, window, title)) {
            XMapWindow(display, window);
            XFlush(display);
            continue;
        }
        if (step == "holds") {
            // Lives on, serving the other windows; a request for the window again is news.
            say(held ? "asked again" : "holding");
            held = true;
            continue;
        }
        if (step == "map-request") die(display);
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        const Window frame = XCreateSimpleWindow(display, root, attributes.x, attributes.y,
                                                 static_cast<unsigned>(attributes.width),
                                                 static_cast<unsigned>(attributes.height), 0, 0,
                                                 0);
        XReparentWindow(display, window, frame, 0, 0);
        if (step == "mapped") {
            XMapWindow(display, window);
            XMapWindow(display, frame);
        }
        die(display);
    }
}
