// The SDL2 back end of the game: the start dialog's window, the game window with its streaming
// texture (logical size 640 × 480, nearest scaling, letterboxed in desktop full screen), the
// keyboard and the retrace wait.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/framework/active_window.h"
#include "platform/framework/framework_backend.h"
#include "platform/framework/start_dialog.h"
#include "platform/kit/player_text.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_start.h"
#include "platform/sdl/x11_display.h"
#include "resources/start_dialog.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Display {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

Display game;
bool fullScreen = false;
bool videoStarted = false;
bool gameWindowDestroyed = false;  // by another client; the loop ends as after a confirmed close
Clock::time_point lastRetrace;
const Clock::time_point clockOrigin = Clock::now();

void destroy(Display& display) {
    if (display.texture) SDL_DestroyTexture(display.texture);
    if (display.renderer) SDL_DestroyRenderer(display.renderer);
    if (display.window) {
        x11BeforeDestroy(display.window);
        SDL_DestroyWindow(display.window);
    }
    display = Display{};
}

// A lost display ends the game here, outside Xlib, where the game's exit code may run.
void endIfDisplayLost() {
    if (const char* reason = x11DisplayLost()) MGL_reportFatalError(reason);
}

// A window with a renderer and a streaming texture of its size. vsync where offered. The
// window is shown only once its renderer exists: making the renderer may replace the window
// with a new one, and a window shown before would appear, vanish and appear again. It is shown
// without waiting for the map: a window manager that dies before it maps the window would
// leave the wait without end (the loops keep it shown: x11KeepShown).
bool create(Display& display, const char* title, int width, int height, Uint32 flags) {
    display.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, (flags & ~SDL_WINDOW_SHOWN) | SDL_WINDOW_HIDDEN);
    if (display.window) {
        x11FilterEvents(display.window);
        display.renderer = SDL_CreateRenderer(display.window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!display.renderer) display.renderer = SDL_CreateRenderer(display.window, -1, 0);
    }
    if (display.renderer) {
        SDL_RenderSetLogicalSize(display.renderer, width, height);
        display.texture = SDL_CreateTexture(display.renderer, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_STREAMING, width, height);
    }
    if (!display.texture) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        destroy(display);
        return false;
    }
    display.width = width;
    display.height = height;
    x11Watch(display.window);
    if (flags & SDL_WINDOW_SHOWN) x11Show(display.window);
    return true;
}

// Integer scaling where a whole step fits the output, else the largest fitting scale.
void updateScaling(Display& display) {
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(display.renderer, &outputWidth, &outputHeight) != 0) return;
    const bool fits = outputWidth >= display.width && outputHeight >= display.height;
    SDL_RenderSetIntegerScale(display.renderer, fits ? SDL_TRUE : SDL_FALSE);
}

void show(Display& display, const std::uint8_t* pixels, int bytesPerLine,
          const MGL_PaletteEntry* palette) {
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(display.texture, nullptr, &target, &pitch) != 0) return;
    Uint32 colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = 0xff000000u | (Uint32{palette[i].red} << 16) |
                     (Uint32{palette[i].green} << 8) | Uint32{palette[i].blue};
    }
    for (int y = 0; y < display.height; ++y) {
        const std::uint8_t* from = pixels + static_cast<std::size_t>(y) * bytesPerLine;
        Uint32* to = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(target) +
                                               static_cast<std::size_t>(y) * pitch);
        for (int x = 0; x < display.width; ++x) to[x] = colours[from[x]];
    }
    SDL_UnlockTexture(display.texture);
    SDL_SetRenderDrawColor(display.renderer, 0, 0, 0, 255);
    SDL_RenderClear(display.renderer);
    SDL_RenderCopy(display.renderer, display.texture, nullptr, nullptr);
    SDL_RenderPresent(display.renderer);
}

// Never sooner than one refresh after the previous wait: vsync may already have waited, and
// where it is not offered (or does not wait) this keeps the pace of the display's rate.
void paceRetrace() {
    int rate = 0;
    SDL_DisplayMode mode;
    if (game.window && SDL_GetWindowDisplayMode(game.window, &mode) == 0) rate = mode.refresh_rate;
    if (rate <= 0) rate = 60;
    const auto period = std::chrono::microseconds(1000000 / rate);
    const Clock::time_point due = lastRetrace + period;
    if (Clock::now() < due) std::this_thread::sleep_until(due);
    lastRetrace = Clock::now();
}

void showFatalBox(const char* title, const char* message) {
    if (x11ConnectionBroken()) return;  // no display to show it on: standard error has it
    SDL_Window* parent = gameWindowDestroyed ? nullptr : game.window;
    if (parent && fullScreen) SDL_SetWindowFullscreen(parent, 0);
    x11ExpectMessageBox(title, parent);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message, parent);
    x11ExpectMessageBox(nullptr, nullptr);
}

// Installed before any global object is built, so that their fatal messages show a box too;
// the box and standard error get the message in UTF-8. X errors are taken from then on as
// well, since a box can be open when the X server goes.
void installFatalBox() {
    MGL_setFatalErrorDisplay(showFatalBox, utf8FromWindows1252);
    x11TakeErrors();
}
struct FatalBoxInstaller {
    FatalBoxInstaller() { installFatalBox(); }
};
__attribute__((init_priority(101))) FatalBoxInstaller fatalBoxInstaller;

bool confirmQuit() {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    const SDL_MessageBoxData data = {SDL_MESSAGEBOX_INFORMATION, game.window, "Confirm Exit",
                                     "Are you sure you want to quit?", 2, buttons, nullptr};
    int pressed = 0;
    x11ExpectMessageBox(data.title, data.window);
    const int shown = SDL_ShowMessageBox(&data, &pressed);
    x11ExpectMessageBox(nullptr, nullptr);
    if (shown != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return false;
    }
    return pressed == 1;
}

// Full screen where no window manager does it: SDL takes the window to be the display's size
// either way, so the window is made that size; back in a window, it gets its own size again.
void placeWithoutWindowManager(bool wanted) {
    if (x11WindowManagerDoesFullScreen(game.window)) return;
    if (wanted) {
        x11CoverDisplay(game.window);
        return;
    }
    const int index = SDL_GetWindowDisplayIndex(game.window);
    SDL_SetWindowSize(game.window, game.width, game.height);
    SDL_SetWindowPosition(game.window, SDL_WINDOWPOS_CENTERED_DISPLAY(index),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(index));
}

bool isAltEnter(const SDL_KeyboardEvent& key) {
    return (key.keysym.scancode == SDL_SCANCODE_RETURN ||
            key.keysym.scancode == SDL_SCANCODE_KP_ENTER) &&
           (key.keysym.mod & KMOD_ALT) != 0;
}

void handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SHOWN:
            SDL_RaiseWindow(game.window);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            frameworkActivate(0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            frameworkActivate(1);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            // The maximise command switches to full screen, as Alt+Enter does.
            if (!fullScreen) frameworkToggleFullScreen();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (game.renderer) updateScaling(game);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            if (fullScreen) break;  // ignored in full screen
            if (confirmQuit()) {
                backendCloseWindow();
                frameworkWindowDestroyed();
            }
            break;
        default:
            break;
    }
}

}  // namespace

int backendInit(const char* /*title*/) {
    if (videoStarted) return 1;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (sdlStartSubsystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        MGL_setResult(grNotDetected);
        return 0;
    }
    // Where no display answers, SDL falls back to drivers that show nothing, and the start
    // dialog would wait for ever for a key. The player may still name one on purpose.
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    if ((!chosen || !*chosen) && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::fprintf(stderr,
                     "SDL: no display found (DISPLAY and WAYLAND_DISPLAY name none that "
                     "answers)\n");
        MGL_setResult(grNotDetected);
        return 0;
    }
    videoStarted = true;
    installFatalBox();
    // The game takes no drops: its windows offer none (no XdndAware), and SDL hands over no
    // dropped names (which the game would have to free).
    for (const Uint32 drop : {SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE}) {
        SDL_EventState(drop, SDL_DISABLE);
    }
    return 1;
}

int backendRunStartDialog(StartDialog& dialog) {
    Display window;
    if (!create(window, "Orvan Start", start_dialog::WIDTH, start_dialog::HEIGHT,
                SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN)) {
        MGL_setResult(grNoWindow);
        return 0;
    }
    std::vector<std::uint8_t> picture(start_dialog::WIDTH * start_dialog::HEIGHT);
    dialog.compose(picture.data());
    show(window, picture.data(), start_dialog::WIDTH, dialog.palette());
    while (!dialog.ended()) {
        endIfDisplayLost();
        // Another client destroying the dialog closes it, as its close box does.
        if (x11WindowDestroyed(window.window)) {
            dialog.press(start_dialog::BUTTON_CANCEL);
            break;
        }
        x11KeepShown(window.window);
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, 250)) {
            show(window, picture.data(), start_dialog::WIDTH, dialog.palette());
            continue;
        }
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            dialog.key(set1ScanCode(event.key.keysym.scancode));
        } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
            dialog.click(event.button.x, event.button.y);
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
            dialog.press(start_dialog::BUTTON_CANCEL);
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            show(window, picture.data(), start_dialog::WIDTH, dialog.palette());
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SHOWN) {
            SDL_RaiseWindow(window.window);
        }
    }
    destroy(window);
    // Keys of the dialog must not reach the game.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return dialog.result();
}

int backendOpenWindow(const char* title, int width, int height, int windowed) {
    if (!create(game, title, width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN)) {
        MGL_setResult(grNoWindow);
        return 0;
    }
    fullScreen = false;
    gameWindowDestroyed = false;
    updateScaling(game);
    setActiveWindowHandle(reinterpret_cast<HWND>(game.window));
    lastRetrace = Clock::now();
    if (!windowed) backendSetFullScreen(1);
    return 1;
}

int backendSetFullScreen(int wanted) {
    if (!game.window) return 0;
    if (SDL_SetWindowFullscreen(game.window, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 0;
    }
    if (!wanted && (SDL_GetWindowFlags(game.window) & SDL_WINDOW_MAXIMIZED)) {
        SDL_RestoreWindow(game.window);
    }
    placeWithoutWindowManager(wanted != 0);
    fullScreen = wanted != 0;
    updateScaling(game);
    return 1;
}

void backendCloseWindow() {
    if (!game.window) return;
    destroy(game);
    fullScreen = false;
    setActiveWindowHandle(nullptr);
}

void backendPumpEvents() {
    endIfDisplayLost();
    if (game.window && !gameWindowDestroyed && x11WindowDestroyed(game.window)) {
        gameWindowDestroyed = true;
        frameworkWindowDestroyed();
    }
    if (game.window && !gameWindowDestroyed) x11KeepShown(game.window);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_KEYDOWN:
                if (isAltEnter(event.key)) {
                    if (!event.key.repeat) frameworkToggleFullScreen();
                    break;
                }
                if (const int scan = set1ScanCode(event.key.keysym.scancode)) {
                    frameworkPostKey(event.key.repeat ? EVT_KEYREPEAT : EVT_KEYDOWN, scan,
                                     keyCharacter(event.key.keysym.sym));
                }
                break;
            case SDL_KEYUP:
                if (const int scan = set1ScanCode(event.key.keysym.scancode)) {
                    frameworkPostKey(EVT_KEYUP, scan, keyCharacter(event.key.keysym.sym));
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                MGL_EventRecord record = {};
                record.what = event.type == SDL_MOUSEBUTTONDOWN ? EVT_MOUSEDOWN : EVT_MOUSEUP;
                record.when = static_cast<std::uint32_t>(backendMicroseconds() / 1000);
                record.whereX = event.button.x;
                record.whereY = event.button.y;
                record.message = event.button.button;
                frameworkPostEvent(record);
                break;
            }
            case SDL_WINDOWEVENT:
                if (game.window && event.window.windowID == SDL_GetWindowID(game.window)) {
                    handleWindowEvent(event.window);
                }
                break;
            default:
                break;
        }
    }
}

void backendPresent(const std::uint8_t* pixels, int width, int height, int bytesPerLine,
                    const MGL_PaletteEntry* palette, int waitForRetrace) {
    if (!game.window || width != game.width || height != game.height) return;
    show(game, pixels, bytesPerLine, palette);
    endIfDisplayLost();
    if (waitForRetrace) paceRetrace();
}

void backendWaitRetrace() { paceRetrace(); }

std::uint64_t backendMicroseconds() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - clockOrigin).count());
}

void backendEndIteration() {}
