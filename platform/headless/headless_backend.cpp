// The headless back end: no window and no waiting. A script says what happens in which loop
// iteration; the clock moves by a fixed step per iteration; frames are kept for capture.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/framework/active_window.h"
#include "platform/framework/framework_backend.h"
#include "platform/framework/start_dialog.h"
#include "platform/headless/headless_audio.h"
#include "platform/headless/headless_runner.h"
#include "platform/headless/headless_script.h"
#include "platform/kit/png_writer.h"
#include "platform/kit/same_file.h"
#include "platform/kit/standard_output.h"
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
    std::string logPath;
    std::string logError;  // why a write to the log failed, until it is reported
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

// The runner's own messages carry the script's words and the file names as they were given,
// in the terminal's charset already: they go out unconverted, where the game's texts are
// Windows-1252. display is what the fatal-error routine calls after standard error has the
// message.
[[noreturn]] void report(const std::string& message, MGL_FatalErrorDisplay display) {
    const std::string text = "headless: " + message;
    MGL_setFatalErrorDisplay(display, nullptr);
    MGL_reportFatalError(text.c_str());
}

[[noreturn]] void fail(const std::string& message) { report(message, nullptr); }

// Reads the whole script. A read that fails (a folder or a closed descriptor on standard input,
// a file the system cannot read) ends the run with the reason: taken as an empty script, it
// would end in iteration 0 with the game still running.
std::string readScript(std::FILE* in, const std::string& name) {
    std::string text;
    char block[65536];
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, in);
        if (got < sizeof block && std::ferror(in)) {
            const int error = errno;
            fail("cannot read the script " + name + ": " + std::strerror(error));
        }
        if (text.size() + got > SCRIPT_LIMIT) {
            fail("cannot read the script " + name + ": longer than " +
                 std::to_string(SCRIPT_LIMIT >> 20) + " MiB");
        }
        text.append(block, got);
        if (got < sizeof block) return text;
    }
}

// open(2) as the shell's redirections open: a named pipe waits for its other end, as cat and
// the shell wait for it. fdopen's stream, or nullptr with errno set.
std::FILE* openStream(const std::string& path, int flags, const char* mode) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    std::FILE* stream = fd < 0 ? nullptr : fdopen(fd, mode);
    if (!stream && fd >= 0) {
        const int reason = errno;
        ::close(fd);
        errno = reason;
    }
    return stream;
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
    std::FILE* in = openStream(path, O_RDONLY, "rb");
    if (!in) {
        const int reason = errno;
        fail("cannot read the script " + name + ": " + std::strerror(reason));
    }
    const std::string text = readScript(in, name);
    std::fclose(in);
    return text;
}

Script parsed(const std::string& text) {
    Script script;
    std::string error;
    if (!parseScript(text, script, error)) fail("script " + error);
    return script;
}

// Starts the back end afresh, with no script and no log yet.
void reset() {
    if (runner().log) std::fclose(runner().log);
    runner() = Runner{};
    runner().configured = true;
}

void apply(const HeadlessOptions& options, Script script) {
    reset();
    runner().script = std::move(script);
    runner().clockStep = options.clockStep.value_or(
        runner().script.clockStep.value_or(DEFAULT_CLOCK_STEP));
    if (runner().clockStep > MAX_CLOCK_STEP)
        fail(clockStepAboveLimit(std::to_string(runner().clockStep)));
    gameFixSeed(options.seed.value_or(runner().script.seed.value_or(DEFAULT_SEED)));
    runner().logPath = options.logPath;
    if (!options.logPath.empty()) {
        runner().log = openStream(options.logPath, O_WRONLY | O_CREAT | O_TRUNC, "w");
        if (!runner().log) {
            const int reason = errno;
            fail("cannot write the log " + shownPath(options.logPath) + ": " +
                 std::strerror(reason));
        }
    }
}

std::string logFailure() {
    return "cannot write the log " + shownPath(runner().logPath) + ": " + runner().logError;
}

// A failed write to the log ends the run at the end of its iteration, and not where the line
// was written: the game's global objects log while exit destroys them, where the fatal-error
// routine, which exits, must not start.
void checkLog() {
    if (runner().logError.empty()) return;
    const std::string message = logFailure();
    runner().logError.clear();  // said once: exit closes the log again
    fail(message);
}

// exit is running already, and a second exit would be undefined: the fatal-error routine calls
// this after standard error has the message, and it ends the process at once.
void endAtOnce(const char* /*title*/, const char* /*message*/) {
    std::fflush(nullptr);
    std::_Exit(1);
}

// At exit, after the game's global objects are gone (it is registered before they are built):
// closes the log. A write or the close that failed ends the runner with 1 and the reason.
void closeLog() {
    if (runner().log) {
        if (std::fclose(runner().log) != 0 && runner().logError.empty())
            runner().logError = std::strerror(errno);
        runner().log = nullptr;
    }
    if (!runner().logError.empty()) report(logFailure(), endAtOnce);
}

// A file name given as an empty word: refused, like a missing one, with the usage.
[[noreturn]] void emptyName(const std::string& what) {
    fail(what + " needs a file name, not an empty word (" + USAGE + ")");
}

// The script's name in messages and for sameFile.
struct ScriptName {
    std::string path;   // what is opened; standard input's own name for "-"
    std::string shown;  // "the script NAME" or "the script from standard input"
};

// Refuses, before anything is written, an output that is the script or another output: the log
// would be written over the script, a capture over the script, the log or an earlier capture.
// Names that stand for a device or a pipe are written into as they are and never clash.
void refuseOutputsThatAreOneFile(const ScriptName& script, const std::string& logPath,
                                 const Script& parsedScript) {
    // Each file an output may not be, with what names it: the script, the log, earlier captures.
    std::map<SameFileKey, std::string> taken;
    if (const std::optional<SameFileKey> key = sameFileKey(script.path)) taken.emplace(*key, script.shown);
    if (!logPath.empty()) {
        const std::string log = "the log " + shownPath(logPath);
        if (const std::optional<SameFileKey> key = sameFileKey(logPath)) {
            const auto [earlier, isNew] = taken.emplace(*key, log);
            if (!isNew) fail(log + " and " + earlier->second + " are one file");
        }
    }
    // In the order of the lines, so that a later line is the one refused.
    std::vector<const ScriptAction*> captures;
    for (const ScriptAction& action : parsedScript.actions) {
        if (action.kind == ScriptAction::Kind::Capture) captures.push_back(&action);
    }
    std::sort(captures.begin(), captures.end(),
              [](const ScriptAction* a, const ScriptAction* b) { return a->line < b->line; });
    for (const ScriptAction* capture : captures) {
        const std::optional<SameFileKey> key = sameFileKey(capture->file);
        if (!key) continue;
        const std::string line = std::to_string(capture->line);
        const auto [earlier, isNew] =
            taken.emplace(*key, "the capture " + shownPath(capture->file) + " of line " + line);
        if (!isNew) {
            fail("script line " + line + ": the capture " + shownPath(capture->file) + " and " +
                 earlier->second + " are one file");
        }
    }
}

void configureFromCommandLine(int argc, char** argv) {
    HeadlessOptions options;
    const std::vector<std::string> words(argv, argv + std::max(argc, 0));
    std::optional<std::string> scriptPath;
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
            if (options.logPath.empty()) emptyName(word);
            // As in the tools: a word that looks like an option is taken for a forgotten name.
            if (options.logPath[0] == '-' && options.logPath != "-") {
                fail(word + " needs a file name, not '" + shownWord(options.logPath) + "' (" +
                     USAGE + ")");
            }
        } else if (word == "--help" || word == "-h") {
            std::puts(USAGE);
            std::exit(0);
        } else if (!word.empty() && word[0] == '-' && word != "-") {
            fail("unknown option " + shownWord(word) + " (" + USAGE + ")");
        } else if (!scriptPath) {
            if (word.empty()) emptyName("the script");
            scriptPath = word;
        } else {
            fail("more than one script given");
        }
    }
    if (!scriptPath) fail(std::string("no script given (") + USAGE + ")");
    ScriptName script;
    if (*scriptPath == "-") {
        script = {"/dev/stdin", "the script from standard input"};
        options.script = readScript(stdin, "from standard input");
    } else {
        script = {*scriptPath, "the script " + shownPath(*scriptPath)};
        options.script = readFile(*scriptPath);
    }
    Script parsedScript = parsed(options.script);
    options.script.clear();
    options.script.shrink_to_fit();
    refuseOutputsThatAreOneFile(script, options.logPath, parsedScript);
    apply(options, std::move(parsedScript));
}

// A program that is not the runner and has not configured the back end runs it without a
// script.
void ensureConfigured() {
    if (!runner().configured) apply(HeadlessOptions{}, Script{});
}

// A descriptor 0, 1 or 2 that the runner was started without is opened on /dev/null, so that no
// file the runner opens (the script, the log, the game's files) takes its place: the log on 2
// would get the fatal message. It is opened the other way round (0 for writing, 1 and 2 for
// reading), so that it still acts as a closed one: a read of the script from standard input
// fails with "Bad file descriptor", and so does a write of --help's usage.
void holdClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free descriptor: this one, as those below it are open.
        const int held = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (held != fd) {
            const int reason = errno;
            if (held >= 0) ::close(held);
            fail(std::string("cannot open /dev/null: ") + std::strerror(reason));
        }
    }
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

void headlessConfigure(const HeadlessOptions& options) {
    reset();  // a bad script leaves no earlier run's script or log behind
    apply(options, parsed(options.script));
}

void headlessStartRunner(int argc, char** argv) {
    holdClosedStandardDescriptors();
    // Checked at exit after the log is closed (functions given to atexit run last first): a
    // usage that could not be printed, or anything else lost on standard output, ends the
    // runner with 1 and the reason, in the form of its other messages.
    checkStandardOutputAtExit("MGL Fatal Error!: headless");
    configureFromCommandLine(argc, argv);
    std::atexit(closeLog);
}

int headlessIteration() { return runner().iteration; }

void headlessLog(const std::string& event) {
    ensureConfigured();
    std::FILE* const log = runner().log;
    if (!log) return;
    if (std::fprintf(log, "%d %s\n", runner().iteration, event.c_str()) < 0 ||
        std::fflush(log) != 0) {
        runner().logError = std::strerror(errno);
        std::fclose(log);
        runner().log = nullptr;
    }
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
            const int error = errno;
            fail("cannot write " + shownPath(file) + ": " + std::strerror(error));
        }
        headlessLog("capture " + file);
    }
    runner().pendingCaptures.clear();
    headlessAudioPlayFor(runner().clockStep);
    ++runner().iterationsDone;
    checkLog();
}
