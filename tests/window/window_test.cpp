// The game as a user starts it, in a game folder of its own, on an Xvfb display of the test's
// own: the start dialog, the game window, Esc, the close box and Alt+Enter, and the edges of a
// display: none at all, a window destroyed by another client, a server that goes away.
#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "game/display_setup.h"
#include "platform/framework/start_dialog.h"
#include "platform/kit/mgl.h"
#include "tests/headless/game_run.h"
#include "tests/support/temp_dir.h"
#include "tests/window/xvfb.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

class GameWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (server.name().empty()) GTEST_SKIP() << "no Xvfb";
        // Windows of the game come and go while the test looks at them: a request on one that
        // has just gone is no failure of the test's.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        connect();
        copyGameFolder(dir.path());
        start();
    }
    void connect() {
        display = XOpenDisplay(server.name().c_str());
        ASSERT_NE(display, nullptr);
        root = DefaultRootWindow(display);
        XSelectInput(display, root, SubstructureNotifyMask);
    }
    // Ends the X server under the game; the test's own connection goes first.
    void stopServer() {
        XCloseDisplay(display);
        display = nullptr;
        server.stop();
    }
    // Starts the game (or another build of it) in the game folder, as a user would.
    void start(const std::string& program = "orvan", const std::vector<std::string>& env = {}) {
        std::vector<std::string> settings = {"DISPLAY=" + server.name(), "SDL_VIDEODRIVER=x11",
                                             "SDL_AUDIODRIVER=dummy"};
        settings.insert(settings.end(), env.begin(), env.end());
        game.emplace(std::vector<std::string>{(dir.path() / program).string()}, dir.path(),
                     settings);
    }
    void TearDown() override {
        game.reset();
        if (display) XCloseDisplay(display);
    }

    // The window's title: WM_NAME when it is Latin-1, else _NET_WM_NAME (UTF-8).
    std::string nameOf(Window window) {
        std::string name;
        char* fetched = nullptr;
        if (XFetchName(display, window, &fetched) && fetched) {
            name = fetched;
            XFree(fetched);
            return name;
        }
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0,
                               256, False, XInternAtom(display, "UTF8_STRING", False), &type,
                               &format, &count, &after, &value) == Success && value) {
            name.assign(reinterpret_cast<char*>(value), count);
            XFree(value);
        }
        return name;
    }

    // The mapped top-level window of that title, waiting up to timeout for it.
    Window findWindow(const std::string& title, std::chrono::milliseconds timeout = patience) {
        const auto end = Clock::now() + timeout;
        do {
            Window rootReturn, parent, *children = nullptr;
            unsigned count = 0;
            Window found = 0;
            if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
                for (unsigned i = 0; i < count && !found; ++i) {
                    XWindowAttributes attributes;
                    if (nameOf(children[i]) == title &&
                        XGetWindowAttributes(display, children[i], &attributes) &&
                        attributes.map_state == IsViewable) {
                        found = children[i];
                    }
                }
                if (children) XFree(children);
            }
            if (found) return found;
            std::this_thread::sleep_for(20ms);
        } while (Clock::now() < end && game->wait(0ms) == -1);
        return 0;
    }

    // Types the keys (xdotool names, separated by spaces) into the window; command "keydown"
    // or "keyup" only presses or releases them. A window that cannot take the focus (one that
    // has just gone) gets nothing: the keys would reach whichever window had it then, the
    // game's world perhaps, where a repeated Esc ends the game.
    void key(Window window, const char* keys, const char* command = "key") {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        if (focus != window) return;
        std::vector<std::string> argv = {"/usr/bin/xdotool", command};
        std::istringstream names(keys);
        for (std::string name; names >> name;) argv.push_back(name);
        // In a folder of its own: its output files must not replace the game's.
        const fs::path folder = dir.path() / "xdotool";
        fs::create_directory(folder);
        ChildProcess xdotool(argv, folder, {"DISPLAY=" + server.name()});
        ASSERT_EQ(xdotool.wait(10s), 0) << keys;
    }

    // How long the game may take to answer (a window, a picture, an end) on a machine busy with
    // other work: a sanitizer build on a few loaded CPUs takes up to a second where an idle
    // desktop takes a frame. Waits end as soon as the answer is there.
    static constexpr std::chrono::milliseconds patience = 10s;

    // Presses the keys until done() holds (each call of done waits a little): a key pressed
    // while the game is still taking the focus can be lost, as with a real user. Only for keys
    // that do no harm pressed twice; a key that switches something goes through toggle().
    // However long done() waits, a game that never answers fails the test in bounded time,
    // with its messages, well before the test's time limit ends it without them.
    template <typename Done>
    bool keyUntil(Window window, const char* keys, Done done) {
        const auto end = Clock::now() + 2 * patience;
        for (int attempt = 0; attempt < 5 && Clock::now() < end; ++attempt) {
            key(window, keys);
            if (done()) return true;
        }
        return false;
    }

    // Presses a key that switches something (Alt+Enter, F1) once and waits up to timeout for
    // done(): pressed again, it would undo a first switch that is only slow.
    template <typename Done>
    bool toggle(Window window, const char* keys, Done done,
                std::chrono::milliseconds timeout = patience) {
        key(window, keys);
        const auto end = Clock::now() + timeout;
        do {
            if (done()) return true;
            std::this_thread::sleep_for(20ms);
        } while (Clock::now() < end);
        return false;
    }

    bool gone(const std::string& title) {
        const auto end = Clock::now() + patience;
        while (Clock::now() < end) {
            if (!findWindow(title, 0ms)) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    bool endsWith(int exitCode) { return game->wait(patience) == exitCode; }

    // What the window manager's close box sends.
    void requestClose(Window window) {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XSync(display, False);
    }

    // The full-screen request the game sends to the window manager: 1 add, 0 remove, -1 none
    // within the timeout (with none, only those already here).
    int fullScreenRequest(Window window, std::chrono::milliseconds timeout = patience) {
        const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
        const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
        const auto end = Clock::now() + timeout;
        do {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == ClientMessage && event.xclient.window == window &&
                    event.xclient.message_type == state &&
                    static_cast<Atom>(event.xclient.data.l[1]) == fullScreen) {
                    return static_cast<int>(event.xclient.data.l[0]);
                }
            }
            std::this_thread::sleep_for(10ms);
        } while (Clock::now() < end);
        return -1;
    }

    // Whether the window shows exactly this picture, waiting up to timeout for it; when it
    // does not, mismatches counts the pixels that differed last and seen says what was shown.
    bool shows(Window window, const std::vector<std::uint32_t>& expected, int width, int height,
               std::chrono::milliseconds timeout = patience) {
        const auto end = Clock::now() + timeout;
        mismatches = -1;
        seen = "nothing readable at " + std::to_string(width) + " x " + std::to_string(height);
        do {
            const std::vector<std::uint32_t> picture = grab(window, width, height);
            if (!picture.empty()) {
                mismatches = 0;
                for (std::size_t i = 0; i < picture.size(); ++i) {
                    if (picture[i] != expected[i]) ++mismatches;
                }
                if (mismatches == 0) return true;
                seen = black(picture) ? "a black window"
                                      : std::to_string(mismatches) + " pixels that differ";
            }
            std::this_thread::sleep_for(50ms);
        } while (Clock::now() < end);
        return false;
    }

    static bool black(const std::vector<std::uint32_t>& picture) {
        return std::all_of(picture.begin(), picture.end(), [](std::uint32_t p) { return p == 0; });
    }

    // Enter in the start dialog: the game window.
    Window openGameWindow() {
        const Window dialog = findWindow("Orvan Start");
        Window window = 0;
        if (dialog) keyUntil(dialog, "Return", [&] { return (window = findWindow("Orvan", 5s)); });
        return window;
    }

    // The start dialog's picture as the framework composes it from the built background.
    static std::vector<std::uint32_t> startDialogPicture() {
        StartDialog dialog({{640, 480, 8, 1}}, 1);
        std::vector<std::uint8_t> picture(640 * 480);
        dialog.compose(picture.data());
        std::vector<std::uint32_t> rgb(picture.size());
        for (std::size_t i = 0; i < picture.size(); ++i) {
            rgb[i] = rgbOf(dialog.palette()[picture[i]]);
        }
        return rgb;
    }

    static std::uint32_t rgbOf(const MGL_PaletteEntry& entry) {
        return (std::uint32_t{entry.red} << 16) | (std::uint32_t{entry.green} << 8) | entry.blue;
    }

    // The left border of the report card's paper, where no text stands, through the game's
    // colour cube: the intro screen and the key help stand on the paper, the world does not.
    static constexpr int paperWidth = 16;
    std::vector<std::uint32_t> paperBorder() {
        std::vector<std::uint32_t> border(paperWidth * 480);
        MGL_Bitmap* paper = MGL_loadBitmapFile((dir.path() / "zeugnis.bmp").c_str(), 0);
        EXPECT_NE(paper, nullptr);
        if (!paper) return border;
        MGL_PaletteEntry palette[256];
        fillGamePalette(palette);
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < paperWidth; ++x) {
                const std::uint8_t index = paper->surface[y * paper->bytesPerLine + x];
                border[y * paperWidth + x] = rgbOf(palette[index]);
            }
        }
        MGL_freeBitmap(paper);
        return border;
    }

    // Whether a 640 × 480 picture stands on the paper.
    bool onPaper(const std::vector<std::uint32_t>& picture) {
        if (paper.empty()) paper = paperBorder();
        if (picture.size() != 640u * 480u) return false;
        for (int y = 0; y < 480; ++y) {
            if (!std::equal(paper.begin() + y * paperWidth, paper.begin() + (y + 1) * paperWidth,
                            picture.begin() + y * 640)) {
                return false;
            }
        }
        return true;
    }

    // Whether a 640 × 480 picture is the world's: drawn, and off the paper.
    bool inTheWorld(const std::vector<std::uint32_t>& picture) {
        return !black(picture) && !onPaper(picture);
    }

    // The 640 × 480 picture once one that accept() takes is shown, waiting up to timeout for it;
    // empty when none was, and seen then says what was shown last.
    template <typename Accept>
    std::vector<std::uint32_t> pictureWhen(Window window, Accept accept, const char* awaited,
                                           std::chrono::milliseconds timeout = patience) {
        const auto end = Clock::now() + timeout;
        seen = "nothing readable";
        do {
            std::vector<std::uint32_t> picture = grab(window, 640, 480);
            if (!picture.empty()) {
                if (accept(picture)) return picture;
                seen = describe(picture);
            }
            std::this_thread::sleep_for(50ms);
        } while (Clock::now() < end);
        seen = std::string("awaited ") + awaited + ", saw " + seen;
        return {};
    }

    std::string describe(const std::vector<std::uint32_t>& picture) {
        if (picture.empty()) return "nothing readable";
        if (black(picture)) return "a black window";
        return onPaper(picture) ? "a picture on the paper" : "a picture off the paper";
    }

    // The fatal message's box: shown until the player closes it, then the game ends with 1.
    // A leak found at that exit would end it with 1 as well, so the report is looked for.
    void expectFatalBoxThenExitOne(Window box = 0) {
        if (!box) box = findWindow("MGL Fatal Error!");
        ASSERT_NE(box, 0u) << game->errors();
        EXPECT_TRUE(keyUntil(box, "Return", [&] { return endsWith(1); })) << game->errors();
        EXPECT_EQ(game->errors().find("LeakSanitizer"), std::string::npos) << game->errors();
    }

    void expectClientArea(Window window, int width, int height) {
        XWindowAttributes attributes;
        ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
        EXPECT_EQ(attributes.width, width);
        EXPECT_EQ(attributes.height, height);
    }

    // Whether the window has that size, waiting up to timeout for it.
    bool sized(Window window, int width, int height, std::chrono::milliseconds timeout) {
        const auto end = Clock::now() + timeout;
        do {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, window, &attributes) &&
                attributes.width == width && attributes.height == height) {
                return true;
            }
            std::this_thread::sleep_for(20ms);
        } while (Clock::now() < end);
        return false;
    }

    // The window's picture, 0xRRGGBB a pixel; empty when it cannot be read at that size.
    std::vector<std::uint32_t> grab(Window window, int width, int height) {
        std::vector<std::uint32_t> pixels;
        XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
        if (!image) return pixels;
        pixels.reserve(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xffffff);
            }
        }
        XDestroyImage(image);
        return pixels;
    }

    // The picture once it stays the same for a while (a screen that does not move); a black
    // window, which is all a window shows before the game's first frame, is no picture. Empty
    // when there was none within timeout.
    std::vector<std::uint32_t> steadyPicture(Window window, int width, int height,
                                             std::chrono::milliseconds timeout = patience) {
        const auto end = Clock::now() + timeout;
        std::vector<std::uint32_t> previous = grab(window, width, height);
        do {
            std::this_thread::sleep_for(250ms);
            std::vector<std::uint32_t> now = grab(window, width, height);
            if (!now.empty() && !black(now) && now == previous) return now;
            previous = std::move(now);
        } while (Clock::now() < end);
        return {};
    }

    // The live processes of this test's game: the game and any copy it forked (a message box),
    // known by their program, which lies in the test's game folder.
    std::vector<pid_t> gameProcesses() {
        std::vector<pid_t> found;
        DIR* proc = opendir("/proc");
        if (!proc) return found;
        while (const dirent* entry = readdir(proc)) {
            const pid_t pid = std::atoi(entry->d_name);
            if (pid <= 0) continue;
            std::error_code error;
            const fs::path program =
                fs::read_symlink("/proc/" + std::string(entry->d_name) + "/exe", error);
            if (!error && program.parent_path() == dir.path()) found.push_back(pid);
        }
        closedir(proc);
        return found;
    }

    bool noGameProcessWithin(std::chrono::milliseconds timeout) {
        return gameProcessesWithin(0, timeout);
    }

    // Every end goes through the game's own code: nothing of Xlib's raw messages, no crash,
    // no sanitizer report, and nothing of the game left running.
    void expectACleanEnd() {
        const std::string errors = game->errors();
        for (const char* raw : {"X Error", "X connection to", "XIO", "Sanitizer", "runtime error"}) {
            EXPECT_EQ(errors.find(raw), std::string::npos) << errors;
        }
        EXPECT_TRUE(noGameProcessWithin(patience)) << gameProcesses().size() << " processes left";
    }

    Xvfb server;
    ScopedTempDir dir;
    Display* display = nullptr;
    Window root = 0;
    std::optional<ChildProcess> game;
    long mismatches = -1;
    std::string seen;
    std::vector<std::uint32_t> paper;

    // A stand-in window manager on a connection of its own: it names a window of its own on the
    // root (_NET_SUPPORTING_WM_CHECK), on that window too when it names itself, and lists what
    // it supports (_NET_SUPPORTED), but manages nothing. Gone: its window has gone, and the
    // root still names that window, as after a crash. The client stays connected, so that the
    // server cannot give the gone window's id to a window of the game's.
    struct WindowManagerMark {
        bool namesItself;
        bool listsFullScreen;
        bool gone;
    };
    void markWindowManager(const WindowManagerMark& mark) {
        windowManager.reset();
        Display* client = XOpenDisplay(server.name().c_str());
        ASSERT_NE(client, nullptr);
        const Window clientRoot = DefaultRootWindow(client);
        const Window own = XCreateSimpleWindow(client, clientRoot, 0, 0, 1, 1, 0, 0, 0);
        const Atom check = XInternAtom(client, "_NET_SUPPORTING_WM_CHECK", False);
        const auto* ownId = reinterpret_cast<const unsigned char*>(&own);
        XChangeProperty(client, clientRoot, check, XA_WINDOW, 32, PropModeReplace, ownId, 1);
        if (mark.namesItself) {
            XChangeProperty(client, own, check, XA_WINDOW, 32, PropModeReplace, ownId, 1);
        }
        std::vector<Atom> supported = {XInternAtom(client, "_NET_WM_STATE", False)};
        if (mark.listsFullScreen) {
            supported.push_back(XInternAtom(client, "_NET_WM_STATE_FULLSCREEN", False));
        }
        XChangeProperty(client, clientRoot, XInternAtom(client, "_NET_SUPPORTED", False), XA_ATOM,
                        32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(supported.data()),
                        static_cast<int>(supported.size()));
        if (mark.gone) XDestroyWindow(client, own);
        XSync(client, False);
        windowManager.reset(client);
    }

    // Whether the window stands at x, y with that size, waiting up to timeout for it.
    bool placed(Window window, int x, int y, int width, int height,
                std::chrono::milliseconds timeout) {
        const auto end = Clock::now() + timeout;
        do {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, window, &attributes) && attributes.x == x &&
                attributes.y == y && attributes.width == width && attributes.height == height) {
                return true;
            }
            std::this_thread::sleep_for(20ms);
        } while (Clock::now() < end);
        return false;
    }

    // The sizes the window was given (its ConfigureNotify events) up to the game's full-screen
    // request: 1 add, 0 remove. Empty optional when no such request came within the timeout.
    std::optional<std::vector<std::pair<int, int>>> sizesUntilFullScreenRequest(
        Window window, int wanted, std::chrono::milliseconds timeout) {
        const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
        const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
        std::vector<std::pair<int, int>> sizes;
        const auto end = Clock::now() + timeout;
        while (Clock::now() < end) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == ConfigureNotify && event.xconfigure.window == window) {
                    sizes.emplace_back(event.xconfigure.width, event.xconfigure.height);
                }
                if (event.type == ClientMessage && event.xclient.window == window &&
                    event.xclient.message_type == state &&
                    static_cast<Atom>(event.xclient.data.l[1]) == fullScreen &&
                    event.xclient.data.l[0] == wanted) {
                    return sizes;
                }
            }
            std::this_thread::sleep_for(10ms);
        }
        return std::nullopt;
    }

    // Space on the intro screen until it has gone: from then on the game takes keys, and a key
    // that toggles can be pressed once. The intro stands on the report card's paper, whose
    // left border no other screen shows.
    bool leaveTheIntro(Window window) {
        if (paper.empty()) paper = paperBorder();
        if (!shows(window, paper, paperWidth, 480)) return false;
        return keyUntil(window, "space", [&] {
            return !pictureWhen(window, [&](const auto& p) { return inTheWorld(p); }, "the world",
                                5s)
                        .empty();
        });
    }

    // Whether the game and its copies are down to that many processes within the timeout.
    bool gameProcessesWithin(std::size_t count, std::chrono::milliseconds timeout) {
        const auto end = Clock::now() + timeout;
        while (gameProcesses().size() != count) {
            if (Clock::now() >= end) return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }

    std::unique_ptr<Display, decltype(&XCloseDisplay)> windowManager{nullptr, XCloseDisplay};

    // Another client takes the window into a window of its own, as a reparenting window
    // manager does. Closing the connection that comes back ends that client: the server
    // destroys its window, and the game's window with it.
    Display* takenIntoAnotherClientsWindow(Window window) {
        Display* other = XOpenDisplay(server.name().c_str());
        if (!other) return nullptr;
        const Window parent =
            XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 800, 600, 0, 0, 0);
        XMapWindow(other, parent);
        XReparentWindow(other, window, parent, 0, 0);
        XSync(other, False);
        return other;
    }

    // The game ends (a key into a window: Esc in the world, Yes in "Confirm Exit") while
    // another client, whose window holds the game window, ends: the key first, the client
    // first, or both at once, the key sent by a process of its own while the client ends.
    enum class Order { KeyFirst, ClientFirst, AtOnce };
    static constexpr std::pair<const char*, Order> orders[] = {
        {"the key first", Order::KeyFirst},
        {"the other client first", Order::ClientFirst},
        {"both at once", Order::AtOnce},
    };
    void endWhileTheHolderEnds(Window target, const char* keys, Display* holder, Order order) {
        if (order == Order::KeyFirst) {
            key(target, keys);
            XCloseDisplay(holder);
        } else if (order == Order::ClientFirst) {
            XCloseDisplay(holder);
            key(target, keys);
        } else {
            XSetInputFocus(display, target, RevertToParent, CurrentTime);
            XSync(display, False);
            const fs::path folder = dir.path() / "xdotool";
            fs::create_directory(folder);
            ChildProcess xdotool({"/usr/bin/xdotool", "key", keys}, folder,
                                 {"DISPLAY=" + server.name()});
            XCloseDisplay(holder);
            xdotool.wait(patience);
        }
    }

    // Another client, which sends the game what follows: drag and drop, made-up notifications.
    // It stays connected, so that no other window can be given the id of a window of its that
    // has gone.
    Display* otherClient() {
        if (!otherConnection) otherConnection.reset(XOpenDisplay(server.name().c_str()));
        return otherConnection.get();
    }
    static void clientMessage(Display* from, Window to, const char* type,
                              std::initializer_list<long> data) {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = to;
        event.xclient.message_type = XInternAtom(from, type, False);
        event.xclient.format = 32;
        int i = 0;
        for (long item : data) event.xclient.data.l[i++] = item;
        XSendEvent(from, to, False, NoEventMask, &event);
    }
    // An atom that no client has made: the server knows no name for it.
    static constexpr long unknownAtom = 0x7ffffff0;

    // What a drag-and-drop source sends as the drag enters a window: version 5, and the types
    // it offers (the first three, or, with the flag for more, in its XdndTypeList).
    static void dragEnters(Display* from, Window source, Window to, long type, bool more = false) {
        clientMessage(from, to, "XdndEnter",
                      {static_cast<long>(source), (5L << 24) | (more ? 1 : 0), type, 0, 0});
    }
    static void dragMoves(Display* from, Window source, Window to) {
        clientMessage(from, to, "XdndPosition",
                      {static_cast<long>(source), 0, (100L << 16) | 100, CurrentTime,
                       static_cast<long>(XInternAtom(from, "XdndActionCopy", False))});
    }

    // A window of the other client's, carrying that XdndTypeList (format 8 or 32).
    Window dragSourceWith(const std::vector<long>& types, int format = 32) {
        Display* from = otherClient();
        const Window source =
            XCreateSimpleWindow(from, DefaultRootWindow(from), 0, 0, 1, 1, 0, 0, 0);
        if (!types.empty()) {
            XChangeProperty(from, source, XInternAtom(from, "XdndTypeList", False), XA_ATOM,
                            format, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(types.data()),
                            static_cast<int>(format == 32 ? types.size()
                                                          : types.size() * sizeof(long)));
        }
        return source;
    }

    // What other clients may send a window of the game's: drag and drop, which the game takes
    // no part in, with atoms the server does not know, a source that has gone or an id in the
    // game's own range, a whole drag of three files, and a property notification made up on
    // the root window.
    struct OthersMessage {
        const char* what;
        void (GameWindow::*send)(Window);
    };
    void dragFromAGoneWindow(Window to) {
        // The window's reader would ask the source for its list of types, and the X server
        // refuse that.
        Display* from = otherClient();
        const Window gone = dragSourceWith({});
        XDestroyWindow(from, gone);
        dragEnters(from, gone, to, static_cast<long>(XInternAtom(from, "text/plain", False)), true);
        dragMoves(from, gone, to);
    }
    void dragOfAnUnknownType(Window to) {
        dragEnters(otherClient(), dragSourceWith({}), to, unknownAtom);
    }
    void dragWithAnUnknownTypeInItsList(Window to) {
        Display* from = otherClient();
        const long text = static_cast<long>(XInternAtom(from, "text/plain", False));
        dragEnters(from, dragSourceWith({unknownAtom, text}), to, 0, true);
    }
    void dragWithATypeListOfBytes(Window to) {
        const std::vector<long> bytes = {0x6867666564636261, 0x706f6e6d6c6b6a69};  // "abc..."
        dragEnters(otherClient(), dragSourceWith(bytes, 8), to, 0, true);
    }
    void dragFromAnIdInTheGamesRange(Window to) {
        Display* from = otherClient();
        const Window source = dragSourceWith({});
        dragEnters(from, source, to, static_cast<long>(XInternAtom(from, "text/uri-list", False)));
        dragMoves(from, to + 1000, to);
    }
    void dragOfThreeFiles(Window to) {
        Display* from = otherClient();
        const Window source = dragSourceWith({});
        XSetSelectionOwner(from, XInternAtom(from, "XdndSelection", False), source, CurrentTime);
        dragEnters(from, source, to, static_cast<long>(XInternAtom(from, "text/uri-list", False)));
        dragMoves(from, source, to);
        clientMessage(from, to, "XdndDrop", {static_cast<long>(source), 0, CurrentTime, 0, 0});
    }
    void madeUpRootPropertyChange(Window) {
        Display* from = otherClient();
        XEvent event = {};
        event.xproperty.type = PropertyNotify;
        event.xproperty.window = DefaultRootWindow(from);
        event.xproperty.atom = unknownAtom;
        event.xproperty.state = PropertyNewValue;
        XSendEvent(from, DefaultRootWindow(from), False, PropertyChangeMask, &event);
    }
    static constexpr OthersMessage othersMessages[] = {
        {"a drag from a window that has gone", &GameWindow::dragFromAGoneWindow},
        {"a drag of a type the server does not know", &GameWindow::dragOfAnUnknownType},
        {"a drag whose type list holds a type the server does not know",
         &GameWindow::dragWithAnUnknownTypeInItsList},
        {"a drag whose type list holds bytes", &GameWindow::dragWithATypeListOfBytes},
        {"a drag from an id in the game's range", &GameWindow::dragFromAnIdInTheGamesRange},
        {"a drag of three files", &GameWindow::dragOfThreeFiles},
        {"a made-up change of a root property the server does not know",
         &GameWindow::madeUpRootPropertyChange},
    };

    // The other client's part while the game takes its messages in: it counts what the game
    // answers (an answer to a drag, a request for the dropped data), and it answers a request
    // for the data with three file names.
    void serveTheOtherClient() {
        Display* from = otherClient();
        while (XPending(from)) {
            XEvent event;
            XNextEvent(from, &event);
            if (event.type == ClientMessage) ++answersToTheOtherClient;
            if (event.type != SelectionRequest) continue;
            ++answersToTheOtherClient;
            const XSelectionRequestEvent& request = event.xselectionrequest;
            const std::string files = "file:///tmp/a\r\nfile:///tmp/bb\r\nfile:///tmp/ccc\r\n";
            XChangeProperty(from, request.requestor, request.property, request.target, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(files.data()),
                            static_cast<int>(files.size()));
            XEvent notify = {};
            notify.xselection.type = SelectionNotify;
            notify.xselection.requestor = request.requestor;
            notify.xselection.selection = request.selection;
            notify.xselection.target = request.target;
            notify.xselection.property = request.property;
            notify.xselection.time = request.time;
            XSendEvent(from, request.requestor, False, NoEventMask, &notify);
            XFlush(from);
        }
    }
    int answersToTheOtherClient = 0;

    // Whether the game answers a window manager's ping sent to its window after everything the
    // other client sent: what the game was sent first, it has taken in then, and it still runs.
    // The other client is served meanwhile.
    bool answersAPing(Window window) {
        XSync(otherClient(), False);
        const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
        const long stamp = ++pings;
        clientMessage(display, window, "WM_PROTOCOLS",
                      {static_cast<long>(ping), stamp, static_cast<long>(window), 0, 0});
        XSync(display, False);
        const auto end = Clock::now() + patience;
        do {
            serveTheOtherClient();
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == ClientMessage && event.xclient.message_type == protocols &&
                    static_cast<Atom>(event.xclient.data.l[0]) == ping &&
                    event.xclient.data.l[1] == stamp) {
                    return true;
                }
            }
            std::this_thread::sleep_for(10ms);
        } while (Clock::now() < end && game->wait(0ms) == -1);
        return false;
    }
    long pings = 0;

    // Whether the game takes in what the other client sent and plays on: by the answer to a
    // first ping it has taken the messages in; by the second, what it asked in return (of the X
    // server, of the other client) has been answered and read; a third is answered only once
    // the game has gone a step on, at which an error among those answers would have ended it.
    // The world takes a step a frame; the start dialog, waiting for its events (pings are none
    // of them), takes one at least every quarter of a second, to redraw.
    bool takesInAndPlaysOn(Window window, bool dialog) {
        if (!answersAPing(window) || !answersAPing(window)) return false;
        if (dialog) std::this_thread::sleep_for(300ms);
        return answersAPing(window);
    }

    bool hasProperty(Window window, const char* name) {
        int count = 0;
        Atom* names = XListProperties(display, window, &count);
        const Atom wanted = XInternAtom(display, name, False);
        const bool found = names && std::find(names, names + count, wanted) != names + count;
        if (names) XFree(names);
        return found;
    }

    // Sends the window each of the other client's messages: the game takes each in and runs on,
    // answering none of them.
    void sendOthersMessages(Window window, bool dialog) {
        ASSERT_NE(otherClient(), nullptr);
        EXPECT_FALSE(hasProperty(window, "XdndAware")) << "the window offers to take drops";
        for (const OthersMessage& message : othersMessages) {
            SCOPED_TRACE(message.what);
            answersToTheOtherClient = 0;
            (this->*message.send)(window);
            ASSERT_TRUE(takesInAndPlaysOn(window, dialog)) << game->errors();
            EXPECT_EQ(answersToTheOtherClient, 0) << "the game answered";
        }
    }
    std::unique_ptr<Display, decltype(&XCloseDisplay)> otherConnection{nullptr, XCloseDisplay};

    // The tests' window manager (window_manager.cpp), managing the display before the game
    // starts: it dies at that step of mapping the window of that title. False when it does not
    // say it manages the display.
    bool startWindowManager(const char* title, const char* step) {
        const fs::path folder = dir.path() / "window-manager";
        fs::create_directory(folder);
        dyingManager.emplace(std::vector<std::string>{STAND_IN_WINDOW_MANAGER, title, step}, folder,
                             std::vector<std::string>{"DISPLAY=" + server.name()});
        return says(*dyingManager, "ready");
    }
    // Whether the process says that word (a line of its standard output) within the timeout.
    static bool says(const ChildProcess& process, const std::string& word,
                     std::chrono::milliseconds timeout = patience) {
        const auto end = Clock::now() + timeout;
        do {
            if (process.output().find(word + "\n") != std::string::npos) return true;
            std::this_thread::sleep_for(20ms);
        } while (Clock::now() < end);
        return false;
    }
    std::optional<ChildProcess> dyingManager;

    // One row of the window manager's deaths: the game starts beside the tests' window manager,
    // which dies at that step of mapping the window of that title, and the game goes on as the
    // row expects.
    enum class AfterTheWindowManager { TheWindowShows, TheWindowGoesWithItsFrame, TheServerGoes };
    void whileTheWindowManagerDies(const std::string& title, const std::string& step,
                                   AfterTheWindowManager then) {
        if (server.name().empty()) {
            server.start();
            connect();
        }
        ASSERT_TRUE(startWindowManager(title.c_str(), step.c_str())) << dyingManager->errors();
        // The fatal message's box without a parent: the start dialog cannot be made.
        const bool fatal = title == "MGL Fatal Error!";
        if (fatal && !fs::exists(dir.path() / "orvan-failing-window")) {
            fs::copy_file(ORVAN_FAILING_WINDOW, dir.path() / "orvan-failing-window");
        }
        if (fatal) {
            start("orvan-failing-window", {"ORVAN_FAILING=window:1"});
        } else {
            start();
        }
        Window window = 0;  // the game window, under "Confirm Exit"
        if (title == "Orvan" || title == "Confirm Exit") {
            const Window dialog = findWindow("Orvan Start");
            ASSERT_NE(dialog, 0u) << game->errors();
            keyUntil(dialog, "Return", [&] { return gone("Orvan Start"); });
        }
        if (title == "Confirm Exit") {
            window = findWindow("Orvan");
            ASSERT_NE(window, 0u) << game->errors();
            requestClose(window);
        }
        if (step == "holds") {
            ASSERT_TRUE(says(*dyingManager, "holding")) << game->errors();
            // The window is the window manager's to map while it lives: the game neither maps
            // it past it nor asks again (which would undo its choice to keep it unmapped, an
            // iconified window, say).
            EXPECT_EQ(findWindow(title, 300ms), 0u) << "mapped past the window manager";
            EXPECT_FALSE(says(*dyingManager, "asked again", 0ms));
            if (then == AfterTheWindowManager::TheServerGoes) {
                stopServer();
                EXPECT_EQ(game->wait(patience), 1) << game->errors();
                EXPECT_NE(game->errors().find("MGL Fatal Error!: The display was lost: the "
                                              "connection to the X server broke\n"),
                          std::string::npos)
                    << game->errors();
                expectACleanEnd();
                return;
            }
            dyingManager->sendSignal(SIGSTOP);
            std::this_thread::sleep_for(100ms);
            dyingManager->sendSignal(SIGKILL);
        }
        EXPECT_NE(dyingManager->wait(patience), -1) << "the window manager did not die";
        if (then == AfterTheWindowManager::TheWindowShows) {
            const Window shown = findWindow(title);
            ASSERT_NE(shown, 0u) << game->errors();
            if (title == "Orvan Start") {
                EXPECT_TRUE(shows(shown, startDialogPicture(), 640, 480)) << seen;
                EXPECT_TRUE(keyUntil(shown, "Escape", [&] { return endsWith(0); }));
            } else if (title == "Orvan") {
                EXPECT_TRUE(leaveTheIntro(shown)) << seen;
                EXPECT_TRUE(keyUntil(shown, "Escape", [&] { return endsWith(0); }));
            } else {
                EXPECT_TRUE(keyUntil(shown, "Return", [&] { return endsWith(fatal ? 1 : 0); }));
            }
        } else if (title == "Confirm Exit") {
            // No: the game goes on, and asks again.
            EXPECT_TRUE(gameProcessesWithin(1, patience)) << "the box's copy still runs";
            EXPECT_EQ(game->wait(0ms), -1) << game->errors();
            requestClose(window);
            const Window confirm = findWindow("Confirm Exit");
            ASSERT_NE(confirm, 0u) << game->errors();
            EXPECT_TRUE(keyUntil(confirm, "Return", [&] { return endsWith(0); }));
        } else {
            EXPECT_TRUE(endsWith(fatal ? 1 : 0)) << game->errors();
        }
        EXPECT_EQ(game->wait(0ms), fatal ? 1 : 0) << game->errors();
        if (fatal) {
            EXPECT_NE(game->errors().find("MGL Fatal Error!: The window could not be opened\n"),
                      std::string::npos)
                << game->errors();
        }
        expectACleanEnd();
    }
};

TEST_F(GameWindow, StartDialogShowsItsBitmapEnterOpensTheGameEscEnds) {
    const Window dialog = findWindow("Orvan Start");
    ASSERT_NE(dialog, 0u) << game->errors();
    expectClientArea(dialog, 640, 480);

    EXPECT_TRUE(shows(dialog, startDialogPicture(), 640, 480)) << "the dialog shows " << seen;

    Window window = 0;
    keyUntil(dialog, "Return", [&] { return (window = findWindow("Orvan", 5s)); });
    ASSERT_NE(window, 0u) << game->errors();
    expectClientArea(window, 640, 480);
    // The intro screen stands on the report card's paper.
    EXPECT_TRUE(shows(window, paperBorder(), paperWidth, 480))
        << "the intro's left border shows " << seen;

    // Space leaves the intro screen; Esc ends the game.
    EXPECT_TRUE(keyUntil(window, "space Escape", [&] { return endsWith(0); })) << game->errors();
}

// Each window appears once: none is shown and then replaced by another (a test, or a user,
// that takes the first one would be talking to a window that is gone).
TEST_F(GameWindow, WindowsAreShownOnceAndNotReplaced) {
    const Window dialog = findWindow("Orvan Start");
    ASSERT_NE(dialog, 0u) << game->errors();
    // Once the dialog shows its picture, the game waits for the player: what was to be made
    // is made.
    ASSERT_TRUE(shows(dialog, startDialogPicture(), 640, 480)) << "the dialog shows " << seen;
    XSync(display, False);
    // Windows made and dropped unseen are no matter; only those that were shown count.
    std::vector<Window> shown;
    int shownAndGone = 0;
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) shown.push_back(event.xmap.window);
        if (event.type == DestroyNotify &&
            std::find(shown.begin(), shown.end(), event.xdestroywindow.window) != shown.end()) {
            ++shownAndGone;
        }
    }
    EXPECT_EQ(shown.size(), 1u) << "windows shown while the start dialog is up";
    EXPECT_EQ(shownAndGone, 0) << "shown windows gone while the start dialog is up";
}

TEST_F(GameWindow, EscInTheStartDialogCancels) {
    const Window dialog = findWindow("Orvan Start");
    ASSERT_NE(dialog, 0u) << game->errors();
    EXPECT_TRUE(keyUntil(dialog, "Escape", [&] { return endsWith(0); })) << game->errors();
    EXPECT_EQ(findWindow("Orvan", 200ms), 0u);
}

// A terminal's Ctrl+C or a kill ends the game wherever it stands, as it ends any program; a
// message box, shown by a copy of the game, goes with it.
TEST_F(GameWindow, TerminationSignalEndsTheGameInTheDialogAndInTheWindow) {
    ASSERT_NE(findWindow("Orvan Start"), 0u) << game->errors();
    game->sendSignal(SIGTERM);
    EXPECT_EQ(game->wait(patience), -2) << "still running after SIGTERM in the start dialog";

    start();
    ASSERT_NE(openGameWindow(), 0u) << game->errors();
    game->sendSignal(SIGINT);
    EXPECT_EQ(game->wait(patience), -2) << "still running after SIGINT in the game window";

    start();
    const Window window = openGameWindow();
    ASSERT_NE(window, 0u) << game->errors();
    requestClose(window);
    ASSERT_NE(findWindow("Confirm Exit"), 0u) << game->errors();
    EXPECT_EQ(gameProcesses().size(), 2u) << "the game and the copy showing its box";
    game->sendSignal(SIGTERM);
    EXPECT_EQ(game->wait(patience), -2) << "still running after SIGTERM with Confirm Exit open";
    EXPECT_TRUE(gone("Confirm Exit"));
    expectACleanEnd();
}

// Started over ssh, or with a DISPLAY that names nothing: SDL would fall back to a driver that
// shows nothing, and the start dialog would wait for ever.
TEST_F(GameWindow, WithoutADisplayTheGameEndsAtOnceAndSaysSo) {
    const std::vector<std::string> settings[] = {
        {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
        {"DISPLAY=:59999", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
    };
    game.reset();
    for (const auto& env : settings) {
        SCOPED_TRACE(env[0]);
        start("orvan", env);
        EXPECT_EQ(game->wait(patience), 1) << game->errors();
        const std::string errors = game->errors();
        EXPECT_NE(errors.find("SDL: no display found"), std::string::npos) << errors;
        EXPECT_NE(errors.find("MGL Fatal Error!: Graphics hardware not detected\n"),
                  std::string::npos)
            << errors;
        expectACleanEnd();
    }
}

// Another client destroying a window of the game (xdotool windowclose, say) closes it: the
// dialog as its close box does, the game window as a confirmed close does.
TEST_F(GameWindow, AWindowDestroyedByAnotherClientEndsTheGameAsAClose) {
    const Window dialog = findWindow("Orvan Start");
    ASSERT_NE(dialog, 0u) << game->errors();
    XDestroyWindow(display, dialog);
    XSync(display, False);
    EXPECT_TRUE(endsWith(0)) << game->errors();
    expectACleanEnd();

    start();
    const Window window = openGameWindow();
    ASSERT_NE(window, 0u) << game->errors();
    key(window, "space");
    XDestroyWindow(display, window);
    XSync(display, False);
    EXPECT_TRUE(endsWith(0)) << game->errors();
    expectACleanEnd();
}

// The X server going away ends the game through the fatal routine, in the world and while
// "Confirm Exit" is open (a copy of the game shows it, and must end without the game's exit).
TEST_F(GameWindow, AnXServerThatGoesAwayEndsTheGameWithTheFatalMessage) {
    for (const bool confirming : {false, true}) {
        SCOPED_TRACE(confirming ? "Confirm Exit open" : "in the world");
        if (confirming) {
            server.start();
            ASSERT_FALSE(server.name().empty());
            connect();
            start();
        }
        const Window window = openGameWindow();
        ASSERT_NE(window, 0u) << game->errors();
        key(window, "space");
        if (confirming) {
            requestClose(window);
            ASSERT_NE(findWindow("Confirm Exit"), 0u) << game->errors();
            EXPECT_EQ(gameProcesses().size(), 2u) << "the game and the copy showing its box";
        }
        stopServer();
        EXPECT_EQ(game->wait(patience), 1) << game->errors();
        // Said once: the box's copy, which shares the game's standard error, ends without it.
        const std::string errors = game->errors();
        const std::string said = "MGL Fatal Error!: The display was lost: the connection to the "
                                 "X server broke\n";
        EXPECT_NE(errors.find(said), std::string::npos) << errors;
        EXPECT_EQ(errors.find("MGL Fatal Error!"), errors.rfind("MGL Fatal Error!")) << errors;
        expectACleanEnd();
    }
}

// A window, renderer or texture that cannot be made, for the start dialog or for the game:
// the fatal box says so, SDL's reason stands on standard error, and the game ends with 1.
TEST_F(GameWindow, AWindowThatCannotBeMadeIsFatal) {
    const struct {
        const char* failing;
        bool gameWindow;
        const char* reason;
    } cases[] = {
        {"window:1", false, "SDL: the test refuses this window\n"},
        {"texture:1", false, "SDL: the test refuses this texture\n"},
        {"window:2", true, "SDL: the test refuses this window\n"},
        {"renderer:2", true, "SDL: the test refuses this renderer\n"},
        {"texture:2", true, "SDL: the test refuses this texture\n"},
    };
    game.reset();
    fs::copy_file(ORVAN_FAILING_WINDOW, dir.path() / "orvan-failing-window");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        start("orvan-failing-window", {std::string("ORVAN_FAILING=") + c.failing});
        Window box = 0;
        if (c.gameWindow) {
            const Window dialog = findWindow("Orvan Start");
            ASSERT_NE(dialog, 0u) << game->errors();
            keyUntil(dialog, "Return", [&] { return (box = findWindow("MGL Fatal Error!", 5s)); });
        } else {
            box = findWindow("MGL Fatal Error!");
        }
        ASSERT_NE(box, 0u) << game->errors();
        // Nothing half made stands beside the box.
        EXPECT_EQ(findWindow("Orvan", 0ms), 0u);
        expectFatalBoxThenExitOne(box);
        const std::string errors = game->errors();
        EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
        EXPECT_NE(errors.find("MGL Fatal Error!: The window could not be opened\n"),
                  std::string::npos)
            << errors;
    }
}

// The game's texts are Windows-1252; the box and a terminal read UTF-8.
TEST_F(GameWindow, FatalMessageReachesStandardErrorInUtf8) {
    game.reset();
    ASSERT_TRUE(fs::remove(dir.path() / "orvan7.bmp"));
    start();
    expectFatalBoxThenExitOne();
    EXPECT_NE(game->errors().find("MGL Fatal Error!: Konnte animated Bitmap nicht vollst"
                                  "\xC3\xA4ndig laden!\n"),
              std::string::npos)
        << game->errors();
}

TEST_F(GameWindow, CloseBoxAsksAndYesEnds) {
    const Window window = openGameWindow();
    ASSERT_NE(window, 0u) << game->errors();

    requestClose(window);
    Window confirm = findWindow("Confirm Exit");
    ASSERT_NE(confirm, 0u) << game->errors();
    // No: the box goes and the game goes on.
    EXPECT_TRUE(keyUntil(confirm, "Escape", [&] { return gone("Confirm Exit"); }));
    EXPECT_EQ(game->wait(300ms), -1);

    requestClose(window);
    confirm = findWindow("Confirm Exit");
    ASSERT_NE(confirm, 0u) << game->errors();
    EXPECT_TRUE(keyUntil(confirm, "Return", [&] { return endsWith(0); })) << game->errors();
}

// With no window manager to carry out the full-screen request (a kiosk, a bare X server), the
// game covers the display itself; the picture fills the window whole each way, and frames
// keep coming. The key help is a screen that stands still, so pictures can be compared.
TEST_F(GameWindow, FullScreenWithoutAWindowManagerShowsTheWholeFrame) {
    const Window window = openGameWindow();
    ASSERT_NE(window, 0u) << game->errors();
    // Space leaves the intro, the world is shown; F1 puts the key help on the paper.
    ASSERT_TRUE(leaveTheIntro(window)) << seen;
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(toggle(window, "F1", [&] {
        frame = steadyPicture(window, 640, 480, 1s);
        return onPaper(frame);
    })) << "awaited the key help standing still, saw " << describe(grab(window, 640, 480));

    // Twice the size, nearest scaling, with black bands above and below.
    constexpr int width = Xvfb::WIDTH;
    constexpr int height = Xvfb::HEIGHT;
    constexpr int band = (height - 2 * 480) / 2;
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < 2 * 480; ++y) {
        for (int x = 0; x < width; ++x) {
            scaled[(band + y) * width + x] = frame[(y / 2) * 640 + x / 2];
        }
    }
    EXPECT_TRUE(toggle(window, "alt+Return", [&] { return sized(window, width, height, 0ms); }))
        << "not the display's size";
    EXPECT_TRUE(shows(window, scaled, width, height)) << "full screen shows " << seen;

    EXPECT_TRUE(toggle(window, "alt+Return", [&] { return sized(window, 640, 480, 0ms); }))
        << "not back to 640 x 480";
    EXPECT_TRUE(shows(window, frame, 640, 480)) << "the window shows " << seen;

    // Back in the world, frames keep coming: walking changes the picture.
    std::vector<std::uint32_t> walking;
    ASSERT_TRUE(toggle(window, "F1", [&] {
        walking = grab(window, 640, 480);
        return inTheWorld(walking);
    })) << "awaited the world, saw " << describe(walking);
    key(window, "Up", "keydown");
    EXPECT_FALSE(pictureWhen(window, [&](const auto& p) { return p != walking; },
                             "a picture other than the one before").empty())
        << seen;
    key(window, "Up", "keyup");
}

TEST_F(GameWindow, AltEnterSwitchesToFullScreenAndBack) {
    const Window window = openGameWindow();
    ASSERT_NE(window, 0u) << game->errors();

    EXPECT_TRUE(toggle(window, "alt+Return", [&] { return fullScreenRequest(window, 0ms) == 1; }))
        << "no request to add full screen";
    // In full screen the close box is ignored.
    requestClose(window);
    EXPECT_EQ(findWindow("Confirm Exit", 1s), 0u);

    EXPECT_TRUE(toggle(window, "alt+Return", [&] { return fullScreenRequest(window, 0ms) == 0; }))
        << "no request to remove full screen";
    requestClose(window);
    const Window confirm = findWindow("Confirm Exit");
    ASSERT_NE(confirm, 0u) << game->errors();
    EXPECT_TRUE(keyUntil(confirm, "Return", [&] { return endsWith(0); })) << game->errors();
}

// Full screen is left to a window manager only when one names itself on the root and on its
// own window and lists the full-screen state; a mark left by one that has gone (its window no
// longer exists) is none. Where the game does it itself it covers the display and gives the
// window its 640 × 480 again, centred, on the way back; where it leaves it to the window
// manager (this stand-in carries out nothing) it never places the window itself.
TEST_F(GameWindow, FullScreenIsLeftOnlyToAWindowManagerThatNamesItselfAndListsIt) {
    const struct {
        const char* manager;
        WindowManagerMark mark;
        bool leftToIt;
    } cases[] = {
        {"lists full screen", {true, true, false}, true},
        {"does not list full screen", {true, false, false}, false},
        {"has gone, its mark left behind", {true, true, true}, false},
        {"names another window than itself", {false, true, false}, false},
    };
    game.reset();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manager);
        markWindowManager(c.mark);
        start();
        const Window window = openGameWindow();
        ASSERT_NE(window, 0u) << game->errors();
        ASSERT_TRUE(leaveTheIntro(window)) << game->errors();
        XSync(display, False);
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
        key(window, "alt+Return");
        if (c.leftToIt) {
            EXPECT_TRUE(sizesUntilFullScreenRequest(window, 1, patience)) << game->errors();
            key(window, "alt+Return");
            const auto sizes = sizesUntilFullScreenRequest(window, 0, patience);
            ASSERT_TRUE(sizes) << game->errors();
            for (const auto& [width, height] : *sizes) {
                EXPECT_FALSE(width == Xvfb::WIDTH && height == Xvfb::HEIGHT)
                    << "covered the display";
            }
            expectClientArea(window, 640, 480);
        } else {
            EXPECT_TRUE(placed(window, 0, 0, Xvfb::WIDTH, Xvfb::HEIGHT, patience)) << game->errors();
            key(window, "alt+Return");
            EXPECT_TRUE(placed(window, (Xvfb::WIDTH - 640) / 2, (Xvfb::HEIGHT - 480) / 2, 640, 480,
                               patience))
                << game->errors();
        }
        EXPECT_TRUE(keyUntil(window, "Escape", [&] { return endsWith(0); })) << game->errors();
        expectACleanEnd();
    }
}

// Another client destroying a message box (xdotool windowclose, say) leaves it unanswered, as
// killing the box's client does: "Confirm Exit" counts as No and the game goes on, the fatal
// message's box ends the game. Nothing of the box is left running.
TEST_F(GameWindow, AMessageBoxDestroyedByAnotherClientCountsAsNo) {
    const Window window = openGameWindow();
    ASSERT_NE(window, 0u) << game->errors();
    requestClose(window);
    const Window box = findWindow("Confirm Exit");
    ASSERT_NE(box, 0u) << game->errors();
    XDestroyWindow(display, box);
    XSync(display, False);
    EXPECT_TRUE(gameProcessesWithin(1, patience)) << "the box's copy is still running";
    EXPECT_EQ(game->wait(0ms), -1) << game->errors();
    // The game still answers its close box.
    requestClose(window);
    const Window confirm = findWindow("Confirm Exit");
    ASSERT_NE(confirm, 0u) << game->errors();
    EXPECT_TRUE(keyUntil(confirm, "Return", [&] { return endsWith(0); })) << game->errors();
    expectACleanEnd();

    ASSERT_TRUE(fs::remove(dir.path() / "orvan7.bmp"));
    start();
    const Window fatalBox = findWindow("MGL Fatal Error!");
    ASSERT_NE(fatalBox, 0u) << game->errors();
    XDestroyWindow(display, fatalBox);
    XSync(display, False);
    EXPECT_EQ(game->wait(patience), 1) << game->errors();
    expectACleanEnd();
}

// Another client takes the game window into a window of its own (xdotool windowreparent) and
// then destroys that window, or ends and the server destroys it: the game window goes with it,
// and the game ends as when the window itself is destroyed.
TEST_F(GameWindow, AGameWindowDestroyedWithANewParentEndsTheGame) {
    for (const bool parentsClientEnds : {false, true}) {
        SCOPED_TRACE(parentsClientEnds ? "the parent's client ends" : "the parent is destroyed");
        if (!game->running()) start();
        const Window window = openGameWindow();
        ASSERT_NE(window, 0u) << game->errors();
        Display* other = XOpenDisplay(server.name().c_str());
        ASSERT_NE(other, nullptr);
        const Window parent =
            XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 800, 600, 0, 0, 0);
        XMapWindow(other, parent);
        XReparentWindow(other, window, parent, 0, 0);
        XSync(other, False);
        if (!parentsClientEnds) {
            XDestroyWindow(other, parent);
            XSync(other, False);
        }
        XCloseDisplay(other);
        EXPECT_EQ(game->wait(patience), 0) << game->errors();
        expectACleanEnd();
    }
}

// Another client holds a window of the game's in a window of its own and ends just as Esc ends
// the game, in the start dialog or in the world: the game's window goes with the client's, at
// any moment of the game's end, perhaps before the game has heard of it. The game still ends,
// with 0 and nothing left running. A race, so each order is run a few times.
TEST_F(GameWindow, AWindowThatGoesWhileEscEndsTheGameStillEnds) {
    game.reset();
    for (const bool inTheDialog : {true, false}) {
        for (int round = 0; round < 3; ++round) {
            for (const auto& [name, order] : orders) {
                SCOPED_TRACE(std::string(inTheDialog ? "the start dialog, " : "the world, ") +
                             name + ", round " + std::to_string(round + 1));
                start();
                Window window = 0;
                if (inTheDialog) {
                    window = findWindow("Orvan Start");
                    ASSERT_NE(window, 0u) << game->errors();
                    ASSERT_TRUE(shows(window, startDialogPicture(), 640, 480)) << seen;
                } else {
                    window = openGameWindow();
                    ASSERT_NE(window, 0u) << game->errors();
                    ASSERT_TRUE(leaveTheIntro(window)) << seen << game->errors();
                }
                Display* holder = takenIntoAnotherClientsWindow(window);
                ASSERT_NE(holder, nullptr);
                endWhileTheHolderEnds(window, "Escape", holder, order);
                EXPECT_EQ(game->wait(patience), 0) << game->errors();
                expectACleanEnd();
                if (HasFailure()) return;
            }
        }
    }
}

// The same with "Confirm Exit" open: the game waits for the box's answer while the other
// client ends, and Yes ends the game.
TEST_F(GameWindow, AGameWindowThatGoesWhileConfirmExitIsOpenStillEnds) {
    game.reset();
    for (int round = 0; round < 3; ++round) {
        for (const auto& [name, order] : orders) {
            SCOPED_TRACE(std::string(name) + ", round " + std::to_string(round + 1));
            start();
            const Window window = openGameWindow();
            ASSERT_NE(window, 0u) << game->errors();
            Display* holder = takenIntoAnotherClientsWindow(window);
            ASSERT_NE(holder, nullptr);
            requestClose(window);
            const Window confirm = findWindow("Confirm Exit");
            ASSERT_NE(confirm, 0u) << game->errors();
            endWhileTheHolderEnds(confirm, "Return", holder, order);
            EXPECT_EQ(game->wait(patience), 0) << game->errors();
            expectACleanEnd();
            if (HasFailure()) return;
        }
    }
}

// The game takes no drops: its windows offer none, and drag and drop and the notifications
// other clients make up (atoms the server does not know, a source that has gone or an id in the
// game's own range, a whole drag of files) neither crash it, end it nor leak; it answers none of
// them and plays on, in the start dialog and in the world.
TEST_F(GameWindow, NoMessageOfAnotherClientCrashesEndsOrLeaksTheGame) {
    const Window dialog = findWindow("Orvan Start");
    ASSERT_NE(dialog, 0u) << game->errors();
    ASSERT_TRUE(shows(dialog, startDialogPicture(), 640, 480)) << "the dialog shows " << seen;
    {
        SCOPED_TRACE("the start dialog");
        sendOthersMessages(dialog, true);
    }
    // The dialog goes on: Enter opens the game window.
    const Window window = openGameWindow();
    ASSERT_NE(window, 0u) << game->errors();
    ASSERT_TRUE(leaveTheIntro(window)) << seen << game->errors();
    {
        SCOPED_TRACE("the world");
        sendOthersMessages(window, false);
    }
    // The world goes on: F1 shows the key help, F1 leaves it.
    EXPECT_TRUE(toggle(window, "F1", [&] { return onPaper(grab(window, 640, 480)); }))
        << "awaited the key help, saw " << describe(grab(window, 640, 480)) << game->errors();
    EXPECT_TRUE(toggle(window, "F1", [&] { return inTheWorld(grab(window, 640, 480)); }))
        << "awaited the world, saw " << describe(grab(window, 640, 480)) << game->errors();
    EXPECT_TRUE(keyUntil(window, "Escape", [&] { return endsWith(0); })) << game->errors();
    EXPECT_EQ(game->errors().find("MGL Fatal Error!"), std::string::npos) << game->errors();
    expectACleanEnd();
}

// A window manager dies while a window of the game's waits for it to be mapped (the start
// dialog, the game window, "Confirm Exit"): at the map request, once the window is in its frame,
// once both are mapped, or stopped and then killed while it holds the request. No wait of the
// game's is without end: a window whose map request died with the window manager is mapped once
// none is left, and the game goes on; one destroyed with the frame ends the dialog as a cancel
// and the game window as a close, both with 0, and counts as No in "Confirm Exit". The X server
// going while the request is held ends the game with 1 and says so. The fatal message's box goes
// the way of "Confirm Exit", and the game ends with 1.
TEST_F(GameWindow, AWindowManagerThatDiesBeforeItMapsAWindowLeavesNoWaitWithoutEnd) {
    const struct {
        const char* step;
        AfterTheWindowManager then;
    } steps[] = {
        {"map-request", AfterTheWindowManager::TheWindowShows},
        {"holds", AfterTheWindowManager::TheWindowShows},
        {"reparented", AfterTheWindowManager::TheWindowGoesWithItsFrame},
        {"mapped", AfterTheWindowManager::TheWindowGoesWithItsFrame},
        {"holds", AfterTheWindowManager::TheServerGoes},
    };
    game.reset();
    for (const char* title : {"Orvan Start", "Orvan", "Confirm Exit"}) {
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(title) + ", " + step.step +
                         (step.then == AfterTheWindowManager::TheServerGoes ? ", the X server goes"
                                                                            : ""));
            whileTheWindowManagerDies(title, step.step, step.then);
            if (HasFailure()) return;
        }
    }
    // The fatal message's box, which stands on no window of the game's: it is mapped again as
    // well; gone with its frame, it leaves the message on standard error, and the game ends
    // with 1.
    for (const auto& step : {steps[0], steps[2]}) {
        SCOPED_TRACE(std::string("MGL Fatal Error!, ") + step.step);
        whileTheWindowManagerDies("MGL Fatal Error!", step.step, step.then);
        if (HasFailure()) return;
    }
}

// The X server refusing a request of the game's that is not about one of its windows ends the
// game through the fatal routine with the server's reason, also when the refused value happens
// to be the game window's id: only BadWindow and BadDrawable on a window say it has gone.
TEST_F(GameWindow, ARefusedRequestEndsTheGameWithTheFatalMessage) {
    const struct {
        const char* failing;
        const char* reason;
    } cases[] = {
        {"gone-window:2", "BadWindow (invalid Window parameter), request 8.0"},
        {"window-as-pixmap:2", "BadPixmap (invalid Pixmap parameter), request 2.0"},
    };
    game.reset();
    fs::copy_file(ORVAN_FAILING_WINDOW, dir.path() / "orvan-failing-window");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        start("orvan-failing-window", {std::string("ORVAN_FAILING=") + c.failing});
        const Window dialog = findWindow("Orvan Start");
        ASSERT_NE(dialog, 0u) << game->errors();
        keyUntil(dialog, "Return", [&] {
            return findWindow("Orvan", 5s) || findWindow("MGL Fatal Error!", 0ms);
        });
        expectFatalBoxThenExitOne();
        const std::string said = std::string("MGL Fatal Error!: The display was lost: the X "
                                             "server refused a request (") +
                                 c.reason + ")\n";
        EXPECT_NE(game->errors().find(said), std::string::npos) << game->errors();
        expectACleanEnd();
    }
}

// A fatal message while the game window has just gone, unnoticed: the box would stand over
// that window, and a box that cannot be placed is not shown; the message still reaches
// standard error, and the game ends with 1, leaving nothing running.
TEST_F(GameWindow, AFatalMessageWhoseWindowHasGoneStillReachesStandardError) {
    game.reset();
    fs::copy_file(ORVAN_FAILING_WINDOW, dir.path() / "orvan-failing-window");
    start("orvan-failing-window", {"ORVAN_FAILING=refused-as-window-goes:2"});
    const Window dialog = findWindow("Orvan Start");
    ASSERT_NE(dialog, 0u) << game->errors();
    keyUntil(dialog, "Return", [&] { return game->wait(1s) != -1; });
    EXPECT_EQ(game->wait(patience), 1) << game->errors();
    const std::string said = "MGL Fatal Error!: The display was lost: the X server refused a "
                             "request (BadWindow (invalid Window parameter), request 8.0)\n";
    EXPECT_NE(game->errors().find(said), std::string::npos) << game->errors();
    expectACleanEnd();
}

}  // namespace
