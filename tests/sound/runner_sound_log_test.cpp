// The headless runner and the sound manager: each loop iteration lasts its clock step in sound
// too, and the run's log says which sounds were played and stopped in which iteration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sound_manager.h"
#include "platform/framework/framework_backend.h"
#include "platform/headless/headless_runner.h"
#include "tests/sound/wave_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(RunnerSoundLog, SoundsPlayAndEndInTheRunnersTime) {
    ScopedTempDir folder;
    HeadlessOptions options;
    options.script = "step 20000\n9 end\n";  // 20 ms an iteration: 441 frames at 22050 Hz
    options.logPath = (folder.path() / "run.log").string();
    headlessConfigure(options);
    folder.write("short.wav", mono16File(22050, std::vector<std::int16_t>(662, 100)));
    folder.write("loop.wav", mono16File(22050, std::vector<std::int16_t>(10, 100)));
    static int window;
    SoundManager manager;
    manager.setSoundWindow(reinterpret_cast<HWND>(&window));
    manager.addSound("short.wav", 0);
    manager.addSound("loop.wav", 1);

    backendPumpEvents();  // iteration 1
    manager.playSound(0);
    manager.playSound(1);
    backendEndIteration();
    backendPumpEvents();  // 2: 441 of the short sound's 662 frames are played
    manager.playSound(0);
    manager.playSound(1);
    backendEndIteration();
    backendPumpEvents();  // 3: it has ended; the looping one goes on
    manager.playSound(0);
    manager.playSound(1);
    manager.stopSound(1);
    backendEndIteration();

    EXPECT_EQ(folder.read("run.log"),
              "1 play sound 0\n1 play sound 1\n3 play sound 0\n3 stop sound 1\n");
}

}  // namespace
