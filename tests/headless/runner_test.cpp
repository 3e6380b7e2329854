// The headless runner: the game's own main with the headless back end, run as a program.
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tests/headless/game_run.h"
#include "tests/support/own_devices.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::string_literals;

// The log without its sound lines: what the framework and the runner did.
std::string windowLines(const std::string& log) {
    std::istringstream lines(log);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" sound ") == std::string::npos) kept += line + "\n";
    }
    return kept;
}

// A copy of the game folder. The scripts leave the intro screen with Space before Esc ends
// the game.
class Runner : public ::testing::Test {
protected:
    void SetUp() override { copyGameFolder(dir.path()); }
    GameRun run(const std::string& script, const std::vector<std::string>& options = {},
                const std::string& scriptArgument = "run.txt", const RunnerCall& call = {}) {
        return runGame(dir.path(), script, options, scriptArgument, call);
    }
    ScopedTempDir dir;
};

constexpr const char* USAGE =
    "usage: orvan-headless [--step MICROSECONDS] [--seed N] [--log FILE] SCRIPT";

// While it lives, files may grow to `bytes` and no further, in this process and the children it
// starts: a write past the limit fails with EFBIG, where SIGXFSZ would end the writer.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_ = {};
    void (*previousHandler_)(int) = SIG_DFL;
};

TEST_F(Runner, CancelInTheStartDialogEndsWithZeroBeforeAnyMode) {
    std::filesystem::remove(dir.path() / "Ncen22b.fnt");  // would be fatal if it were loaded
    const GameRun result = run("dialog cancel\n");
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(windowLines(result.log), "0 dialog cancel\n");
    EXPECT_EQ(result.errors, "");
}

TEST_F(Runner, MissingFontIsFatalAfterTheWindowOpened) {
    std::filesystem::remove(dir.path() / "Ncen22b.fnt");
    const GameRun result = run("5 end\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("Font not found!"), std::string::npos) << result.errors;
    EXPECT_EQ(windowLines(result.log), "0 dialog start\n0 window open 640x480\n");
}

TEST_F(Runner, EscEndsTheGameWithZero) {
    const GameRun result = run("2 press space\n3 press esc\n");
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(windowLines(result.log), "0 dialog start\n0 window open 640x480\n3 window closed\n");
}

TEST_F(Runner, CloseBoxInTheWindowAndInFullScreen) {
    const GameRun result = run("2 close no\n3 altenter\n4 close yes\n5 altenter\n6 close yes\n9 end\n");
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(windowLines(result.log),
              "0 dialog start\n0 window open 640x480\n2 close no\n3 full screen\n"
              "4 close ignored\n5 window\n6 close yes\n6 window closed\n");
}

TEST_F(Runner, SameScriptStepAndSeedGiveTheSameFrames) {
    const std::string script =
        "2 capture a.png\n3 press space\n4 hold up 12\n8 capture b.png\n10 altenter\n"
        "12 capture c.png\n14 press esc\n";
    auto frames = [&] { return dir.read("a.png") + dir.read("b.png") + dir.read("c.png"); };
    ASSERT_EQ(run(script, {"--step", "20000", "--seed", "7"}).exitCode, 0);
    const std::string first = frames();
    ASSERT_EQ(run(script, {"--step", "20000", "--seed", "7"}).exitCode, 0);
    const std::string second = frames();
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(first.substr(1, 3), "PNG");
    EXPECT_EQ(first, second);
}

// Each capture is the frame of its own iteration: the pictures change where the script leaves
// the intro and while it runs forward, and stay the same while nothing moves, across Alt+Enter
// too.
TEST_F(Runner, FramesChangeWhereTheScriptMovesAndOnlyThere) {
    const GameRun result = run(
        "2 capture intro.png\n3 press space\n4 capture still1.png\n6 capture still2.png\n"
        "7 hold up 9\n7 capture run1.png\n8 capture run2.png\n11 capture stopped.png\n"
        "12 altenter\n13 capture switched.png\n14 press esc\n",
        {"--step", "20000", "--seed", "7"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::string intro = dir.read("intro.png"), still1 = dir.read("still1.png"),
                      still2 = dir.read("still2.png"), run1 = dir.read("run1.png"),
                      run2 = dir.read("run2.png"), stopped = dir.read("stopped.png"),
                      switched = dir.read("switched.png");
    ASSERT_GT(intro.size(), 100u);
    EXPECT_NE(intro, still1);
    EXPECT_EQ(still1, still2);
    EXPECT_NE(still2, run1);
    EXPECT_NE(run1, run2);
    EXPECT_NE(run2, stopped);
    EXPECT_EQ(stopped, switched);
}

// Away from full screen the frames stop; Alt+Enter back to a window brings them back even
// without the focus, so the frames after it show the world as it moves on.
TEST_F(Runner, BackToAWindowWhileAwayDrawsTheWorldAgain) {
    const std::string start = "2 press space\n4 altenter\n4 capture away.png\n";
    const std::string later = "6 altenter\n7 hold left 12\n14 capture back.png\n16 press esc\n";
    ASSERT_EQ(run(start + later).exitCode, 0);
    const std::string inFocus = dir.read("back.png");
    const GameRun result = run(start + "5 focus out\n" + later);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(windowLines(result.log),
              "0 dialog start\n0 window open 640x480\n4 full screen\n4 capture away.png\n"
              "5 focus out\n6 window\n14 capture back.png\n16 window closed\n");
    EXPECT_NE(dir.read("back.png"), dir.read("away.png"));
    EXPECT_EQ(dir.read("back.png"), inFocus);
}

// Leading zeros change nothing: 090 is ninety, 020000 twenty thousand. The intro's lines enter
// by the clock, so its frame at iteration 90 tells the clock step too.
TEST_F(Runner, NumbersWithLeadingZerosAreDecimal) {
    const GameRun zeros = run("090 capture intro.png\n091 end\n", {"--step", "020000"});
    ASSERT_EQ(zeros.exitCode, 0) << zeros.errors;
    EXPECT_EQ(windowLines(zeros.log),
              "0 dialog start\n0 window open 640x480\n90 capture intro.png\n91 end\n"
              "91 window closed\n");
    const std::string withZeros = dir.read("intro.png");
    ASSERT_EQ(run("90 capture intro.png\n91 end\n", {"--step", "20000"}).exitCode, 0);
    EXPECT_EQ(dir.read("intro.png"), withZeros);
    ASSERT_EQ(run("90 capture intro.png\n91 end\n", {"--step", "8192"}).exitCode, 0);
    EXPECT_NE(dir.read("intro.png"), withZeros) << "the step shows in the intro's frame";
}

// The ends of the options' ranges; one past them is refused below.
TEST_F(Runner, OptionsAtTheEndsOfTheirRangesAreTaken) {
    const std::vector<std::string> ends[] = {
        {"--step", "1000000", "--seed", "4294967295"},
        {"--step", "0", "--seed", "0"},
    };
    for (const std::vector<std::string>& options : ends) {
        const GameRun result = run("2 end\n", options);
        EXPECT_EQ(result.exitCode, 0) << options[1] << " " << options[3] << ": " << result.errors;
    }
}

TEST_F(Runner, BadScriptsAndOptionsEndWithOneAndSayWhy) {
    std::filesystem::create_directory(dir.path() / "scripts");
    const std::string CAPTURE_INTO_FULL = "2 capture full\n3 end\n";
    const std::string noFullDevice = makeDevice(dir.path() / "full", FULL_DEVICE);
    struct Case {
        std::string script;
        std::vector<std::string> options;
        std::string message;
        std::string scriptArgument = "run.txt";
        std::string input = "";  // a redirection of standard input
    } cases[] = {
        {"2 jump\n", {}, "headless: script line 1: unknown command 'jump'"},
        {"2 end\n", {"--speed", "3"}, "headless: unknown option --speed"},
        {"2 end\n", {"--step", "x"},
         "headless: --step takes a decimal number from 0 to 1000000, not 'x'"},
        {"2 end\n", {"--step", "-18446744073709551615"},
         "headless: --step takes a decimal number from 0 to 1000000, not '-18446744073709551615'"},
        {"2 end\n", {"--step", "+5"},
         "headless: --step takes a decimal number from 0 to 1000000, not '+5'"},
        {"2 end\n", {"--step", " 5"},
         "headless: --step takes a decimal number from 0 to 1000000, not ' 5'"},
        {"2 end\n", {"--step", "99999999999999999999"},
         "headless: a clock step of 99999999999999999999 microseconds is above the runner's "
         "limit of 1000000"},
        {"2 end\n", {"--step", "1000001"}, "headless: a clock step of 1000001 microseconds"},
        {"2 end\n", {"--seed", "0x10"},
         "headless: --seed takes a decimal number from 0 to 4294967295, not '0x10'"},
        {"2 end\n", {"--seed", "+5"},
         "headless: --seed takes a decimal number from 0 to 4294967295, not '+5'"},
        {"2 end\n", {"--seed", "4294967296"},
         "headless: --seed takes a decimal number from 0 to 4294967295, not '4294967296'"},
        {"2 end\n", {"--" + std::string(100000, 'x')},
         "headless: unknown option --" + std::string(38, 'x') + "... (usage"},
        {"2 end\n", {"--log", "missing/log.txt"},
         "headless: cannot write the log missing/log.txt: No such file or directory"},
        // A name in UTF-8 comes back as it was given, not read as the game's Windows-1252.
        {"2 end\n", {"--log", "\xC3\xB6/log.txt"},
         "headless: cannot write the log \xC3\xB6/log.txt: No such file or directory"},
        {"2 end\n", {"--log", ""},
         "headless: --log needs a file name, not an empty word (usage: orvan-headless"},
        {"2 end\n", {""},
         "headless: the script needs a file name, not an empty word (usage: orvan-headless", ""},
        {"2 end\n", {"", "run.txt"}, "headless: the script needs a file name, not an empty word"},
        // The log's writes fail in the main loop, and before it when the dialog is cancelled.
        {"2 press space\n3 press esc\n", {"--log", "/dev/full"},
         "headless: cannot write the log /dev/full: No space left on device"},
        {"dialog cancel\n", {"--log", "/dev/full"},
         "headless: cannot write the log /dev/full: No space left on device"},
        // A word that looks like an option is a forgotten file name, as in the tools.
        {"2 end\n", {"--log", "--help"},
         "headless: --log needs a file name, not '--help' (usage: orvan-headless"},
        {"2 end\n", {"--log", "-x"}, "headless: --log needs a file name, not '-x' (usage:"},
        // A usage that cannot be printed is said at exit (a closed descriptor as a closed one).
        {"2 end\n", {"--help"}, "MGL Fatal Error!: headless: write error: No space left on device",
         "run.txt", ">/dev/full"},
        {"2 end\n", {"--help"}, "MGL Fatal Error!: headless: write error: Bad file descriptor",
         "run.txt", ">&-"},
        {"2 capture missing/a.png\n3 end\n", {},
         "headless: cannot write missing/a.png: No such file or directory"},
        // A full device of the test's own: were captures to replace what they write into,
        // they would replace this node, never the machine's /dev/full.
        {CAPTURE_INTO_FULL, {}, "headless: cannot write full: No space left on device"},
        {"08x end\n", {}, "headless: script line 1: iteration '08x' is not a decimal number"},
        {"2 press space\0x\n"s, {}, "headless: script line 1: unknown key 'space\\x00x'\n"},
        {"2 press " + std::string(10 << 20, 'y') + "\n", {},
         "headless: script line 1: unknown key '" + std::string(40, 'y') + "...'\n"},
        {"2 end\n", {}, "headless: no script given (usage: orvan-headless [--step MICROSECONDS]", ""},
        {"2 end\n", {}, "headless: cannot read the script scripts: a folder", "scripts"},
        {"2 end\n", {}, "headless: cannot read the script missing.txt: No such file or directory",
         "missing.txt"},
        {"2 end\n", {},
         "headless: cannot read the script " + std::string(255, 'a') + "...: File name too long",
         std::string(300, 'a') + "/run.txt"},
        {"2 end\n", {}, "headless: cannot read the script /dev/zero: longer than 64 MiB",
         "/dev/zero"},
        {"2 end\n", {}, "headless: cannot read the script /proc/self/mem: Input/output error",
         "/proc/self/mem"},
        {"2 end\n", {}, "headless: cannot read the script from standard input: Is a directory",
         "-", "<scripts"},
        {"2 end\n", {},
         "headless: cannot read the script from standard input: Bad file descriptor", "-",
         "<&-"},
        {"2 end\n", {"--step", "4294967295"},
         "headless: a clock step of 4294967295 microseconds is above the runner's limit of "
         "1000000 (one second an iteration)"},
        {"step 1000001\n2 end\n", {},
         "headless: script line 1: a clock step of 1000001 microseconds"},
        {"3 press space\n", {}, "headless: the script ends at iteration 3 and the game is still running"},
        {"dialog start\n", {}, "headless: the script ends at iteration 0 and the game is still running"},
    };
    for (const Case& c : cases) {
        if (c.script == CAPTURE_INTO_FULL && !noFullDevice.empty()) {
            std::cout << "row skipped: " << noFullDevice << "\n";
            continue;
        }
        const GameRun result = run(c.script, c.options, c.scriptArgument, {.input = c.input});
        EXPECT_EQ(result.exitCode, 1) << c.message;
        EXPECT_NE(result.errors.find(c.message), std::string::npos)
            << result.errors.substr(0, 500);
    }
}

// A full disk may come in the middle of a run: the run ends with 1 and the reason at the end of
// that iteration (the script would have left the game running: another fatal error), and the
// log keeps what was written.
TEST_F(Runner, ALogThatCannotGrowEndsTheRunWithOneAndSaysWhy) {
    std::string script;
    for (int i = 2; i < 80; ++i) script += std::to_string(i) + " close no\n";
    dir.write("long.txt", script);
    GameRun result{};
    {
        const FileSizeLimit limit(512);
        result = run("", {}, "long.txt");
    }
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, "MGL Fatal Error!: headless: cannot write the log log.txt: File too "
                             "large\n");
    EXPECT_EQ(result.log.rfind("0 dialog start\n0 window open 640x480\n", 0), 0u) << result.log;
}

// The runner reads its arguments before the game's global objects read the game's files, so
// --help works in any folder and a bad argument is said first; the game's own fatal texts reach
// standard error in UTF-8.
TEST_F(Runner, OutsideAGameFolder) {
    const std::filesystem::path elsewhere = dir.path() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    struct Case {
        std::vector<std::string> options;
        int exitCode;
        std::string output;
        std::string errors;
    } cases[] = {
        {{"--help"}, 0, USAGE + "\n"s, ""},
        {{"-h", "missing.txt"}, 0, USAGE + "\n"s, ""},
        {{"run.txt"}, 1, "",
         "MGL Fatal Error!: Konnte animated Bitmap nicht vollst\xC3\xA4ndig laden!\n"},
        {{"--seed", "+5", "run.txt"}, 1, "",
         "MGL Fatal Error!: headless: --seed takes a decimal number from 0 to 4294967295, not "
         "'+5'\n"},
    };
    for (const Case& c : cases) {
        const GameRun result = runGame(elsewhere, "2 end\n", c.options, "");
        EXPECT_EQ(result.exitCode, c.exitCode) << c.options[0];
        EXPECT_EQ(result.output, c.output) << c.options[0];
        EXPECT_EQ(result.errors, c.errors) << c.options[0];
    }
}

// The runner is told apart by its own start, not by its file name.
TEST_F(Runner, ACopyOrALinkUnderAnotherNameReadsItsArguments) {
    const std::filesystem::path runner = ORVAN_BINARY_DIR "/orvan-headless";
    std::filesystem::copy_file(runner, dir.path() / "copy");
    std::filesystem::create_symlink(runner, dir.path() / "link");
    for (const char* name : {"copy", "link"}) {
        const RunnerCall call = {.program = (dir.path() / name).string()};
        const GameRun good = run("2 press space\n3 press esc\n", {}, "run.txt", call);
        EXPECT_EQ(good.exitCode, 0) << name << ": " << good.errors;
        EXPECT_EQ(windowLines(good.log), "0 dialog start\n0 window open 640x480\n3 window closed\n")
            << name;
        const GameRun bad = run("2 end\n", {"--seed", "+5"}, "run.txt", call);
        EXPECT_EQ(bad.exitCode, 1) << name;
        EXPECT_NE(bad.errors.find("headless: --seed takes a decimal number"), std::string::npos)
            << name << ": " << bad.errors;
    }
}

// The command line's --step and --seed win over the script's step and seed lines. The intro's
// lines enter by the clock, and the robots' beams in the world come from the random generator,
// so one frame shows the step and the other the seed.
TEST_F(Runner, CommandLineStepAndSeedWinOverTheScripts) {
    const std::string body = "40 capture intro.png\n41 press space\n42 hold left 60\n"
                             "50 capture world.png\n61 press esc\n";
    struct Frames {
        std::string intro, world;
    };
    auto frames = [&](const std::string& script, const std::vector<std::string>& options) {
        const GameRun result = run(script, options);
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        return Frames{dir.read("intro.png"), dir.read("world.png")};
    };
    const Frames wanted = frames("step 8192\nseed 3\n" + body, {});
    const Frames scripts = frames("step 20000\nseed 7\n" + body, {});
    ASSERT_FALSE(scripts.intro == wanted.intro) << "the step shows in the intro";
    ASSERT_FALSE(scripts.world == wanted.world) << "the seed shows in the world";
    const Frames both =
        frames("step 20000\nseed 7\n" + body, {"--step", "8192", "--seed", "3"});
    EXPECT_TRUE(both.intro == wanted.intro) << "--step";
    EXPECT_TRUE(both.world == wanted.world) << "--seed";
}

// A script whose writer comes half a second late runs, and a log whose reader comes half a
// second late is written: a named pipe is waited for, as cat and the shell's redirections wait.
TEST_F(Runner, ANamedPipeAsTheScriptOrTheLogWaitsForItsOtherEnd) {
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
    std::filesystem::create_directory("other");  // the other end's own output files
    const std::string script = "2 press space\n3 press esc\n";
    dir.write("script.txt", script);
    struct Case {
        const char* otherEnd;  // a shell command, run in "other"
        std::vector<std::string> options;
        std::string scriptArgument;
        const char* log;  // the file the log lands in
    } cases[] = {
        {"sleep 0.5; exec cat ../script.txt > ../pipe", {}, "pipe", "log.txt"},
        {"sleep 0.5; exec cat ../pipe > ../piped.txt", {"--log", "pipe"}, "run.txt", "piped.txt"},
    };
    for (const Case& c : cases) {
        ChildProcess otherEnd({"/bin/sh", "-c", c.otherEnd}, dir.path() / "other");
        const GameRun result = run(script, c.options, c.scriptArgument);
        EXPECT_EQ(result.exitCode, 0) << c.otherEnd << ": " << result.errors;
        EXPECT_EQ(otherEnd.wait(std::chrono::seconds(10)), 0) << c.otherEnd;
        EXPECT_EQ(windowLines(dir.read(c.log)),
                  "0 dialog start\n0 window open 640x480\n3 window closed\n")
            << c.otherEnd;
    }
}

// An output that is the script, or a file another output writes, is refused before anything is
// written, naming both: the script stays as it was, and neither the log nor a capture is made.
TEST_F(Runner, AnOutputThatIsTheScriptOrAnotherOutputIsRefusedBeforeAnythingIsWritten) {
    std::filesystem::create_directory("sub");
    ASSERT_EQ(symlink("run.txt", "link.txt"), 0);
    struct Case {
        std::string script;
        std::vector<std::string> options;  // after --log log.txt
        std::string message;
        std::string scriptArgument = "run.txt";
        std::string input = "";
    } cases[] = {
        {"2 end\n", {"--log", "run.txt"}, "the log run.txt and the script run.txt are one file"},
        {"2 end\n", {"--log", "link.txt"}, "the log link.txt and the script run.txt are one file"},
        {"2 end\n", {"--log", "run.txt"},
         "the log run.txt and the script from standard input are one file", "-", "<run.txt"},
        {"2 capture sub/../run.txt\n3 end\n", {},
         "script line 1: the capture sub/../run.txt and the script run.txt are one file"},
        {"2 capture ./log.txt\n3 end\n", {},
         "script line 1: the capture ./log.txt and the log log.txt are one file"},
        // In the order of the lines, whatever the iterations.
        {"4 capture a.png\n# the same file again\n2 capture sub/../a.png\n5 end\n", {},
         "script line 3: the capture sub/../a.png and the capture a.png of line 1 are one file"},
    };
    for (const Case& c : cases) {
        const GameRun result = run(c.script, c.options, c.scriptArgument, {.input = c.input});
        EXPECT_EQ(result.exitCode, 1) << c.message;
        EXPECT_EQ(result.errors, "MGL Fatal Error!: headless: " + c.message + "\n");
        EXPECT_EQ(dir.read("run.txt"), c.script) << c.message;
        EXPECT_FALSE(std::filesystem::exists("log.txt")) << c.message;
        EXPECT_FALSE(std::filesystem::exists("a.png")) << c.message;
        std::filesystem::remove("log.txt");
        std::filesystem::remove("a.png");
    }
}

// The largest scripts are read in a moment, and one that asks for more than the runner can hold
// ends it with 1 and says so, at once, rather than filling the memory.
TEST_F(Runner, AHugeScriptIsReadAtOnceOrRefusedAtOnce) {
    std::string keys = "3 press";
    for (int i = 0; i < 30000000; ++i) keys += " a";
    const struct {
        const char* name;
        std::string script;
        int exitCode;
        std::string errors;
    } cases[] = {
        {"64 MiB of empty lines", std::string((64 << 20) - 6, '\n') + "2 end\n", 0, ""},
        {"60 MiB of keys on one line", keys + "\n", 1,
         "MGL Fatal Error!: headless: script line 1: the script asks for more than 1000000 "
         "actions, the runner's limit\n"},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const GameRun result = run(c.script);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(result.errors, c.errors) << c.name;
        EXPECT_LT(took.count(), 10.0) << c.name;
    }
}

// Started with standard error closed, the runner opens no file in its place: the log stays the
// log, where it would get the fatal message.
TEST_F(Runner, AFileOpenedWithStandardErrorClosedDoesNotTakeItsPlace) {
    const GameRun result = run("3 press space\n", {}, "run.txt", {.input = "2>&-"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(windowLines(result.log), "0 dialog start\n0 window open 640x480\n");
}

// The dynamic loader a program names (its PT_INTERP); empty when there is none.
std::string interpreterOf(const std::string& program) {
    std::ifstream in(program, std::ios::binary);
    Elf64_Ehdr header = {};
    in.read(reinterpret_cast<char*>(&header), sizeof header);
    if (!in || header.e_ident[EI_CLASS] != ELFCLASS64) return "";
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment = {};
        in.seekg(static_cast<std::streamoff>(header.e_phoff + i * header.e_phentsize));
        in.read(reinterpret_cast<char*>(&segment), sizeof segment);
        if (!in) return "";
        if (segment.p_type != PT_INTERP) continue;
        std::string path(segment.p_filesz, '\0');
        in.seekg(static_cast<std::streamoff>(segment.p_offset));
        in.read(path.data(), static_cast<std::streamsize>(path.size()));
        return in ? path.c_str() : "";
    }
    return "";
}

// Without /proc the leak checker can neither read its options nor run: once the runner is done,
// it ends the process with 1 whatever the runner's exit code.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool LEAK_CHECK_NEEDS_PROC = true;
#else
constexpr bool LEAK_CHECK_NEEDS_PROC = false;
#endif

// The runner takes its arguments from its own start, as main would get them: started through
// the dynamic loader, whose own file is then the process's first word, and with no /proc (in a
// mount namespace of its own, as root or in a user namespace of its own; skipped where neither
// may be made).
TEST_F(Runner, ItsArgumentsComeFromItsOwnStartThroughTheLoaderAndWithoutProc) {
    const std::string runner = ORVAN_BINARY_DIR "/orvan-headless";
    const std::string loader = interpreterOf(runner);
    ASSERT_FALSE(loader.empty());
    const std::string hideProc = "mount -t tmpfs none /proc && ! test -e /proc/self && exec \"$@\"";
    struct Start {
        const char* name;
        std::vector<std::string> words;  // before the runner's arguments
        bool exitCodeIsTheRunners;
    };
    std::vector<Start> starts = {{"through the loader", {loader, runner}, true}};
    for (const char* namespaces : {"-m", "-rm"}) {
        ChildProcess probe({"/usr/bin/unshare", namespaces, "/bin/sh", "-c", hideProc, "sh",
                            "/bin/true"},
                           dir.path());
        if (probe.wait(std::chrono::seconds(10)) != 0) continue;
        starts.push_back({"without /proc",
                          {"/usr/bin/unshare", namespaces, "/bin/sh", "-c", hideProc, "sh", runner},
                          !LEAK_CHECK_NEEDS_PROC});
        break;
    }
    dir.write("run.txt", "2 press space\n3 press esc\n");
    for (const Start& start : starts) {
        std::filesystem::remove("log.txt");
        std::vector<std::string> game = start.words;
        game.insert(game.end(), {"--log", "log.txt", "run.txt"});
        ChildProcess play(game, dir.path());
        const int played = play.wait(std::chrono::seconds(30));
        if (start.exitCodeIsTheRunners) {
            EXPECT_EQ(played, 0) << start.name << ": " << play.errors();
        } else {
            EXPECT_GE(played, 0) << start.name << ": still running or killed";
        }
        EXPECT_EQ(windowLines(dir.read("log.txt")),
                  "0 dialog start\n0 window open 640x480\n3 window closed\n")
            << start.name;
        std::vector<std::string> help = start.words;
        help.push_back("--help");
        ChildProcess usage(help, dir.path());
        const int helped = usage.wait(std::chrono::seconds(30));
        if (start.exitCodeIsTheRunners) {
            EXPECT_EQ(helped, 0) << start.name;
        } else {
            EXPECT_GE(helped, 0) << start.name << ": still running or killed";
        }
        EXPECT_EQ(usage.output(), USAGE + "\n"s) << start.name;
    }
    if (starts.size() == 1) GTEST_SKIP() << "no mount namespace may be made here to hide /proc";
}

}  // namespace
