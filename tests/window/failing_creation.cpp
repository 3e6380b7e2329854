// Linked into a test build of the game (orvan-failing-window) with SDL's window, renderer and
// texture creation wrapped, so that a test can make one of them fail after the video system
// has started. ORVAN_FAILING=KIND:N, KIND one of window, renderer or texture, fails that
// creation for the N-th window the game makes (1 the start dialog, 2 the game window).
#include <SDL.h>

#include <cstdlib>
#include <cstring>

extern "C" {
SDL_Window* __real_SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags);
SDL_Renderer* __real_SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags);
SDL_Texture* __real_SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w,
                                      int h);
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
