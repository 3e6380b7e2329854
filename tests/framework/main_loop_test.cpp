// The framework's main loop as the game relies on it, driven by headless scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/framework.h"
#include "platform/framework/interval_timer.h"
#include "platform/headless/headless_runner.h"
#include "tests/support/fatal_error.h"

namespace {

// Each test feeds the framework a headless script and checks what the main loop did with it. The
// recording handlers append one string per call to a shared list, so the order of the entries is
// the order of the calls. A test calls start() first, then changes a flag or swaps a callback if
// it needs to, runs the loop until the script or a quit ends it, and compares the list. Where a
// test needs values instead of names, it puts its own lambda in place of a callback.
std::vector<std::string> calls;
// Read by recordKey. start() resets it, so a test has to set it after start(), not before.
bool quitOnKey = false;

void recordFrame() { calls.push_back("frame"); }
void recordLoop() { calls.push_back("loop"); }
void recordKey(MGL_EventRecord* event) {
    calls.push_back("key " + std::to_string(eventScanCode(*event)));
    if (quitOnKey) frameworkQuit();
}
void recordMouse(MGL_EventRecord*) { calls.push_back("mouse"); }
void recordSwitch(FrameworkModeInfo*, int windowed) {
    calls.push_back("switched " + std::to_string(windowed));
}
void recordActivate(int active) { calls.push_back("activate " + std::to_string(active)); }
// In the expected lists flag 1 comes when the application is suspended and 2 when it resumes.
int recordSuspend(MGL_dc*, int flag) {
    calls.push_back("suspend " + std::to_string(flag));
    return 1;
}

// Starts the framework on a script with every callback recording, and sets a 640 × 480 window.
class MainLoop : public ::testing::Test {
protected:
    // The ASSERTs in here leave only this helper when they fail; the test body would still go on.
    // The step is the number of microseconds the clock gains per iteration.
    void start(const std::string& script, std::uint32_t step = 1000) {
        calls.clear();
        quitOnKey = false;
        HeadlessOptions options;
        options.script = script;
        options.clockStep = step;
        headlessConfigure(options);
        ASSERT_NE(frameworkInit("Orvan"), nullptr);
        frameworkSetFrameCallback(recordFrame);
        frameworkSetLoopCallback(recordLoop);
        frameworkSetKeyDownHandler(recordKey);
        frameworkSetMouseDownHandler(recordMouse);
        frameworkSetModeSwitchedCallback(recordSwitch);
        frameworkSetActivateCallback(recordActivate);
        frameworkSetSuspendCallback(recordSuspend);
        const FrameworkModeInfo mode = {640, 480, 8, MODE_FLAG_8BIT};
        // The callbacks are registered by now, yet opening the window records nothing: the
        // expected lists start with the first iteration's own events.
        ASSERT_EQ(frameworkSetMode(&mode, 1, 2, 1), 1);
    }
};

using Calls = std::vector<std::string>;

TEST_F(MainLoop, WindowEventsThenHandlersThenLoopThenFrame) {
    // The iteration that carries the end line is still run in full, so step 2 delivers its key,
    // loop and frame.
    start("1 press a\n1 altenter\n2 press b\n2 end\n");
    frameworkRunMainLoop();
    // Alt+Enter is a window event of step 1, so its callback comes before the queued key.
    EXPECT_EQ(calls, (Calls{"switched 0", "key 30", "loop", "frame", "key 48", "loop", "frame"}));
}

TEST_F(MainLoop, QuitEndsTheLoopAfterTheCurrentIteration) {
    start("1 press esc\n5 end\n");
    // The key handler calls frameworkQuit before this iteration's loop and frame callbacks, and
    // both still run. The script's end at step 5 is not reached.
    quitOnKey = true;
    frameworkRunMainLoop();
    EXPECT_EQ(calls, (Calls{"key 1", "loop", "frame"}));
    EXPECT_EQ(headlessWindowState(), HeadlessWindow::None);
}

TEST_F(MainLoop, HeldKeyGivesOneKeyDownAndIsSeenHeldInEachIteration) {
    start("1 hold up 30\n32 end\n");
    std::vector<int> heldInLoop;
    // A lambda passed as a plain function pointer cannot capture, so it reaches the local vector
    // through a static pointer. The pointer dangles once the test returns, so the loop must not
    // run again with this callback.
    static std::vector<int>* held = nullptr;
    held = &heldInLoop;
    frameworkSetLoopCallback([] { held->push_back(MGL_isScanCodeDown(0x48)); });
    frameworkRunMainLoop();
    // Code 72 is 0x48, the key polled in the callback. Thirty iterations of holding still give a
    // single key-down call.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "key 72"), 1);
    ASSERT_EQ(heldInLoop.size(), 32u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(heldInLoop[i], 1) << "iteration " << i + 1;
    // Held from step 1 for 30 iterations means indices 0 to 29; index 30 is iteration 31, the
    // first with the key up.
    EXPECT_EQ(heldInLoop[30], 0);
    EXPECT_EQ(heldInLoop[31], 0);
}

TEST_F(MainLoop, InactiveApplicationKeepsItsLoopCallbackButGetsNoFrames) {
    // A window in the background keeps drawing and is never suspended. Away from full screen
    // the application is suspended; in a window it keeps drawing, so Alt+Enter back to a
    // window while still away resumes it.
    start("1 focus out\n3 focus in\n"
          "4 altenter\n5 focus out\n7 focus in\n8 focus out\n8 altenter\n9 focus in\n10 end\n");
    frameworkRunMainLoop();
    // Each row is one iteration. The fifth and sixth, away from full screen, have a loop call but
    // no frame. In the eighth the focus loss suspends first and the switch back to a window then
    // resumes, all before that iteration's loop call.
    EXPECT_EQ(calls, (Calls{"activate 0", "loop", "frame",
                            "loop", "frame",
                            "activate 1", "loop", "frame",
                            "switched 0", "loop", "frame",
                            "activate 0", "suspend 1", "loop",
                            "loop",
                            "activate 1", "suspend 2", "loop", "frame",
                            "activate 0", "suspend 1", "switched 1", "suspend 2", "loop", "frame",
                            "activate 1", "loop", "frame",
                            "loop", "frame"}));
}

TEST_F(MainLoop, LosingTheFocusReleasesHeldKeys) {
    start("1 hold left 10\n3 focus out\n4 end\n");
    static std::vector<int>* held = nullptr;
    std::vector<int> heldInLoop;
    held = &heldInLoop;
    frameworkSetLoopCallback([] { held->push_back(MGL_isScanCodeDown(0x4b)); });
    frameworkRunMainLoop();
    // The script keeps the key down, so auto-repeat marks it held again from iteration 4.
    EXPECT_EQ(heldInLoop, (std::vector<int>{1, 1, 0, 1}));
    // Only the loop callback was replaced, so recordFrame still fills the list; one frame from any
    // iteration is enough.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "frame"), calls.end());
}

TEST_F(MainLoop, CloseAsksInAWindowAndIsIgnoredInFullScreen) {
    start("1 close no\n2 altenter\n2 close yes\n3 altenter\n3 close yes\n9 end\n");
    frameworkRunMainLoop();
    // Answering no keeps the window, the close in step 2 falls in full screen and is ignored, and
    // the yes in step 3 ends the loop after that iteration's loop and frame. Step 9 is not
    // reached.
    EXPECT_EQ(calls, (Calls{"loop", "frame", "switched 0", "loop", "frame", "switched 1", "loop",
                            "frame"}));
    EXPECT_EQ(headlessWindowState(), HeadlessWindow::None);
}

TEST_F(MainLoop, AltEnterMakesANewBackBuffer) {
    start("1 altenter\n2 altenter\n2 end\n");
    // Calling frameworkInit again gives the address of the current back buffer pointer, so
    // *current follows every switch.
    MGL_dc** current = frameworkInit("Orvan");
    static std::vector<MGL_dc*>* seen = nullptr;
    std::vector<MGL_dc*> surfaces{*current};
    seen = &surfaces;
    static MGL_dc** ref = nullptr;
    ref = current;
    frameworkSetModeSwitchedCallback([](FrameworkModeInfo* mode, int) {
        EXPECT_EQ(mode->width, 640);
        EXPECT_EQ(mode->height, 480);
        // The new back buffer must already be the current device context when the callback runs.
        EXPECT_EQ(MGL_getCurrentDC(), *ref);
        EXPECT_EQ((*ref)->width, 640);
        EXPECT_EQ((*ref)->bytesPerLine, 640);
        seen->push_back(*ref);
    });
    frameworkRunMainLoop();
    // The starting surface plus one for each of the two switches.
    ASSERT_EQ(surfaces.size(), 3u);
    // Only neighbours are compared, and only as addresses: an old surface may be gone, and a later
    // one could reuse its memory.
    EXPECT_NE(surfaces[0], surfaces[1]);
    EXPECT_NE(surfaces[1], surfaces[2]);
    EXPECT_EQ(*current, nullptr);  // the loop's end took the window and its back buffer
}

TEST_F(MainLoop, StoppedTimerKeepsItsTime) {
    start("6 end\n", 2500);
    static std::vector<std::uint32_t>* elapsed = nullptr;
    std::vector<std::uint32_t> seen;
    elapsed = &seen;
    calibrateTimer();
    startTimer();
    frameworkSetLoopCallback([] {
        elapsed->push_back(elapsedMicroseconds());
        if (elapsed->size() == 3) stopTimer();
    });
    frameworkRunMainLoop();
    // The first iteration reads 0 because the clock has not moved since startTimer. The third
    // reads 2 · 2500 = 5000 and stops the timer, so the remaining three repeat that value while
    // the clock runs on.
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{0, 2500, 5000, 5000, 5000, 5000}));
}

TEST_F(MainLoop, AScriptThatRunsOutWhileTheGameRunsIsFatal) {
    // There is no end line, so the key press at step 2 is the last thing the script holds.
    start("2 press space\n");
    EXPECT_EQ(fatalMessageOf([] { frameworkRunMainLoop(); }),
              "headless: the script ends at iteration 2 and the game is still running");
}

// A program that configures the back end itself is held to the runner's clock step limit too.
TEST(HeadlessConfigure, ClockStepUpToOneSecond) {
    HeadlessOptions options;
    options.script = "1 end\n";
    options.clockStep = 1000000;
    // An empty message means no fatal error: the limit itself is accepted, and one microsecond
    // more is refused by headlessConfigure, before the framework is started.
    EXPECT_EQ(fatalMessageOf([&] { headlessConfigure(options); }), "");
    options.clockStep = 1000001;
    EXPECT_EQ(fatalMessageOf([&] { headlessConfigure(options); }),
              "headless: a clock step of 1000001 microseconds is above the runner's limit of "
              "1000000 (one second an iteration)");
}

}  // namespace
