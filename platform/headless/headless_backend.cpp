// The headless back end: no window and no waiting. A script says what happens in which loop
// iteration; the clock moves by a fixed step per iteration; frames are kept for capture.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "platform/framework/active_window.h"
#include "platform/framework/framework_backend.h"
#include "platform/framework/start_dialog.h"
#include "platform/headless/headless_audio.h"
#include "platform/headless/headless_runner.h"
#include "platform/headless/headless_script.h"
#include "platform/kit/png_writer.h"
#include "platform/random/game_random.h"

namespace {

constexpr std::uint32_t DEFAULT_CLOCK_STEP = 16667;  // one refresh at 60 Hz
// Far above any script a person or a test writes, and a bound for a file with no end
// (/dev/zero) that would otherwise fill the memory.
constexpr std::size_t SCRIPT_LIMIT = std::size_t{64} << 20;
constexpr unsigned int DEFAULT_SEED = 1;
constexpr const char* USAGE =
    "usage: orvan-headless [--step MICROSECONDS] [--seed N] [--log FILE] SCRIPT";

struct Runner {
    bool configured = false;
    Script script;
    std::size_t nextAction = 0;
    std::uint32_t clockStep = DEFAULT_CLOCK_STEP;
    std::FILE* log = nullptr;
    int iteration = 0;
    std::uint64_t iterationsDone = 0;
    std::map<int, int> heldThrough;  // scan code → last iteration it is held in
    std::vector<std::string> pendingCaptures;
    HeadlessWindow window = HeadlessWindow::None;
    int presentCount = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    std::vector<std::uint8_t> lastFrame;
    MGL_PaletteEntry lastPalette[256] = {};
};

// Built on first use and never destroyed: the global objects log while they are built before
// main and while they are destroyed after it, whatever the order of the files' globals.
Runner& runner() {
    static Runner* state = new Runner;
    return *state;
}

int windowHandleTarget = 0;  // the headless window's handle points here

[[noreturn]] void fail(const std::string& message) {
    const std::string text = "headless: " + message;
    MGL_reportFatalError(text.c_str());
}

std::string readScript(std::istream& in, const std::string& name) {
    std::string text;
    char block[65536];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        if (text.size() + static_cast<std::size_t>(in.gcount()) > SCRIPT_LIMIT) {
            fail("cannot read the script " + name + ": longer than " +
                 std::to_string(SCRIPT_LIMIT >> 20) + " MiB");
        }
        text.append(block, static_cast<std::size_t>(in.gcount()));
    }
    return text;
}

std::string readFile(const std::string& path) {
    const std::string name = shownPath(path);
    // A folder opens like a file here and reads as empty. A name too long or a folder that may
    // not be searched is a fault of the path, said as such.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) fail("cannot read the script " + name + ": " + error.message());
    if (std::filesystem::is_directory(status))
        fail("cannot read the script " + name + ": a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read the script " + name + ": " + std::strerror(errno));
    return readScript(in, name);
}

void apply(const HeadlessOptions& options) {
    if (runner().log) std::fclose(runner().log);
    runner() = Runner{};
    runner().configured = true;
    std::string error;
    if (!parseScript(options.script, runner().script, error)) fail("script " + error);
    runner().clockStep = options.clockStep.value_or(
        runner().script.clockStep.value_or(DEFAULT_CLOCK_STEP));
    if (runner().clockStep > MAX_CLOCK_STEP)
        fail(clockStepAboveLimit(std::to_string(runner().clockStep)));
    gameFixSeed(options.seed.value_or(runner().script.seed.value_or(DEFAULT_SEED)));
    if (!options.logPath.empty()) {
        runner().log = std::fopen(options.logPath.c_str(), "w");
        if (!runner().log) {
            fail("cannot write the log " + shownPath(options.logPath) + ": " +
                 std::strerror(errno));
        }
    }
}

// The runner's options come from its own command line; other programs configure it.
std::vector<std::string> commandLine() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> words;
    for (std::string word; std::getline(in, word, '\0');) words.push_back(word);
    return words;
}

void configureFromCommandLine() {
    HeadlessOptions options;
    const std::vector<std::string> words = commandLine();
    const std::string program = words.empty() ? "" : words[0];
    const std::size_t slash = program.rfind('/');
    const std::string name = slash == std::string::npos ? program : program.substr(slash + 1);
    if (name.rfind("orvan-headless", 0) != 0) {
        apply(options);
        return;
    }
    std::string scriptPath;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= words.size()) fail(word + " needs a value");
            return words[++i];
        };
        std::uint32_t number = 0;
        std::string error;
        if (word == "--step") {
            if (!readClockStep(word, value(), number, error)) fail(error);
            options.clockStep = number;
        } else if (word == "--seed") {
            if (!readSeed(word, value(), number, error)) fail(error);
            options.seed = number;
        } else if (word == "--log") {
            options.logPath = value();
        } else if (!word.empty() && word[0] == '-' && word != "-") {
            fail("unknown option " + shownWord(word) + " (" + USAGE + ")");
        } else if (scriptPath.empty()) {
            scriptPath = word;
        } else {
            fail("more than one script given");
        }
    }
    if (scriptPath.empty()) fail(std::string("no script given (") + USAGE + ")");
    if (scriptPath == "-") {
        options.script = readScript(std::cin, "from standard input");
    } else {
        options.script = readFile(scriptPath);
    }
    apply(options);
}

void ensureConfigured() {
    if (!runner().configured) configureFromCommandLine();
}

void releaseKeysDue() {
    for (auto it = runner().heldThrough.begin(); it != runner().heldThrough.end();) {
        if (it->second < runner().iteration) {
            frameworkPostKey(EVT_KEYUP, it->first, 0);
            it = runner().heldThrough.erase(it);
        } else {
            frameworkPostKey(EVT_KEYREPEAT, it->first, 0);
            ++it;
        }
    }
}

void perform(const ScriptAction& action) {
    switch (action.kind) {
        case ScriptAction::Kind::Press:
        case ScriptAction::Kind::Hold: {
            frameworkPostKey(EVT_KEYDOWN, action.scanCode, 0);
            int& through = runner().heldThrough[action.scanCode];
            through = std::max(through, action.heldThrough);
            break;
        }
        case ScriptAction::Kind::Close:
            if (runner().window != HeadlessWindow::Window) {
                headlessLog("close ignored");
            } else if (!action.confirm) {
                headlessLog("close no");
            } else {
                headlessLog("close yes");
                backendCloseWindow();
                frameworkWindowDestroyed();
            }
            break;
        case ScriptAction::Kind::AltEnter:
            frameworkToggleFullScreen();
            break;
        case ScriptAction::Kind::FocusOut:
            headlessLog("focus out");
            frameworkActivate(0);
            break;
        case ScriptAction::Kind::FocusIn:
            headlessLog("focus in");
            frameworkActivate(1);
            break;
        case ScriptAction::Kind::Capture:
            runner().pendingCaptures.push_back(action.file);
            break;
        case ScriptAction::Kind::End:
            headlessLog("end");
            frameworkQuit();
            break;
    }
}

}  // namespace

void headlessConfigure(const HeadlessOptions& options) { apply(options); }

int headlessIteration() { return runner().iteration; }

void headlessLog(const std::string& event) {
    ensureConfigured();
    if (!runner().log) return;
    std::fprintf(runner().log, "%d %s\n", runner().iteration, event.c_str());
    std::fflush(runner().log);
}

HeadlessWindow headlessWindowState() { return runner().window; }
int headlessPresentCount() { return runner().presentCount; }
const std::vector<std::uint8_t>& headlessLastFrame() { return runner().lastFrame; }
const MGL_PaletteEntry* headlessLastFramePalette() { return runner().lastPalette; }

// --- The framework's back end ---------------------------------------------------------------

int backendInit(const char* /*title*/) {
    ensureConfigured();
    return 1;
}

int backendRunStartDialog(StartDialog& dialog) {
    ensureConfigured();
    std::vector<int> buttons = runner().script.dialogButtons;
    if (buttons.empty()) buttons.push_back(1);
    for (int button : buttons) {
        headlessLog(button == 1 ? "dialog start" : "dialog cancel");
        dialog.press(button);
        if (dialog.ended()) return dialog.result();
    }
    fail("the start dialog is still open when the script's answers have run out");
}

int backendOpenWindow(const char* /*title*/, int width, int height, int windowed) {
    runner().window = HeadlessWindow::Window;
    setActiveWindowHandle(reinterpret_cast<HWND>(&windowHandleTarget));
    headlessLog("window open " + std::to_string(width) + "x" + std::to_string(height));
    if (!windowed) backendSetFullScreen(1);
    return 1;
}

int backendSetFullScreen(int fullScreen) {
    if (runner().window == HeadlessWindow::None) return 0;
    runner().window = fullScreen ? HeadlessWindow::FullScreen : HeadlessWindow::Window;
    headlessLog(fullScreen ? "full screen" : "window");
    return 1;
}

void backendCloseWindow() {
    if (runner().window == HeadlessWindow::None) return;
    runner().window = HeadlessWindow::None;
    setActiveWindowHandle(nullptr);
    headlessLog("window closed");
}

void backendPumpEvents() {
    ++runner().iteration;
    if (runner().iteration > runner().script.lastIteration) {
        fail("the script ends at iteration " + std::to_string(runner().script.lastIteration) +
             " and the game is still running");
    }
    releaseKeysDue();
    const std::vector<ScriptAction>& actions = runner().script.actions;
    while (runner().nextAction < actions.size() &&
           actions[runner().nextAction].iteration <= runner().iteration) {
        perform(actions[runner().nextAction++]);
    }
}

void backendPresent(const std::uint8_t* pixels, int width, int height, int bytesPerLine,
                    const MGL_PaletteEntry* palette, int /*waitForRetrace: never waits*/) {
    if (runner().window == HeadlessWindow::None) return;
    runner().frameWidth = width;
    runner().frameHeight = height;
    runner().lastFrame.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        std::memcpy(runner().lastFrame.data() + static_cast<std::size_t>(y) * width,
                    pixels + static_cast<std::size_t>(y) * bytesPerLine, width);
    }
    std::memcpy(runner().lastPalette, palette, sizeof runner().lastPalette);
    ++runner().presentCount;
}

void backendWaitRetrace() {}

std::uint64_t backendMicroseconds() { return runner().iterationsDone * runner().clockStep; }

void backendEndIteration() {
    for (const std::string& file : runner().pendingCaptures) {
        if (runner().lastFrame.empty())
            fail("nothing has been shown to capture into " + shownPath(file));
        if (!writeIndexedPng(file.c_str(), runner().lastFrame.data(), runner().frameWidth,
                             runner().frameHeight, runner().frameWidth, runner().lastPalette)) {
            fail("cannot write " + shownPath(file));
        }
        headlessLog("capture " + file);
    }
    runner().pendingCaptures.clear();
    headlessAudioPlayFor(runner().clockStep);
    ++runner().iterationsDone;
}
