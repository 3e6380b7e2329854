// Linked into a test build of the game (orvan-failing-window) with SDL's window, renderer and
// texture creation and its present wrapped, so that a test can make one of them fail after the
// video system has started. ORVAN_FAILING=KIND:N acts on the N-th window the game makes (1 the
// start dialog, 2 the game window). KIND window, renderer or texture fails that creation;
// gone-window and window-as-pixmap make the X server refuse a request of the game's at
// the window's first present: one about a window that is gone, one that names the window's id
// where a pixmap belongs; refused-as-window-goes does as gone-window just after another client
// has destroyed the window itself, so that the fatal message's box has no window to stand on.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

extern "C" {
SDL_Window* __real_SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags);
SDL_Renderer* __real_SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags);
SDL_Texture* __real_SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w,
                                      int h);
void __real_SDL_RenderPresent(SDL_Renderer* renderer);
}

namespace {

int windowsMade = 0;

bool failing(const char* kind) {
    const char* wanted = std::getenv("ORVAN_FAILING");
    const std::size_t length = std::strlen(kind);
    if (!wanted || std::strncmp(wanted, kind, length) != 0 || wanted[length] != ':') return false;
    if (std::atoi(wanted + length + 1) != windowsMade) return false;
    SDL_SetError("the test refuses this %s", kind);
    return true;
}

}  // namespace

extern "C" SDL_Window* __wrap_SDL_CreateWindow(const char* title, int x, int y, int w, int h,
                                               Uint32 flags) {
    ++windowsMade;
    return failing("window") ? nullptr : __real_SDL_CreateWindow(title, x, y, w, h, flags);
}

extern "C" SDL_Renderer* __wrap_SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
    return failing("renderer") ? nullptr : __real_SDL_CreateRenderer(window, index, flags);
}

extern "C" SDL_Texture* __wrap_SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format,
                                                 int access, int w, int h) {
    return failing("texture") ? nullptr : __real_SDL_CreateTexture(renderer, format, access, w, h);
}

extern "C" void __wrap_SDL_RenderPresent(SDL_Renderer* renderer) {
    static bool refused = false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const bool goneWindow = !refused && failing("gone-window");
    const bool asPixmap = !refused && failing("window-as-pixmap");
    const bool asWindowGoes = !refused && failing("refused-as-window-goes");
    if ((goneWindow || asPixmap || asWindowGoes) &&
        SDL_GetWindowWMInfo(SDL_RenderGetWindow(renderer), &info) &&
        info.subsystem == SDL_SYSWM_X11) {
        refused = true;
        Display* display = info.info.x11.display;
        if (asWindowGoes) {
            // Another client: a connection of its own.
            Display* other = XOpenDisplay(DisplayString(display));
            if (other) {
                XDestroyWindow(other, info.info.x11.window);
                XCloseDisplay(other);
            }
        }
        if (goneWindow || asWindowGoes) {
            const Window gone =
                XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
            XDestroyWindow(display, gone);
            XMapWindow(display, gone);
        } else {
            // The window's id given as a pixmap's: the refusal names the window.
            XSetWindowBackgroundPixmap(display, info.info.x11.window, info.info.x11.window);
        }
        XFlush(display);
    }
    __real_SDL_RenderPresent(renderer);
}
