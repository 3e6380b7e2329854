// The sound manager on the game's SDL back end, with SDL's disk audio driver standing in for a
// sound card: what is played must arrive in the driver's output file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "game/sound_manager.h"
#include "tests/sound/wave_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

HWND gameWindow() {
    static int window;
    return reinterpret_cast<HWND>(&window);
}

TEST(SdlDiskAudio, APlayedSoundReachesTheOutputFile) {
    ScopedTempDir folder;
    const std::string outputFile = (folder.path() / "output.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", outputFile.c_str(), 1);

    // A tenth of a second at the output's own rate, so the samples come out unchanged; no two
    // neighbours alike, nothing silent.
    std::vector<std::int16_t> values;
    for (int i = 0; i < 4410; ++i) {
        values.push_back(static_cast<std::int16_t>(1000 + (i * 37) % 20000));
    }
    folder.write("beep.wav", mono16File(44100, values));
    // Each sample comes out on both sides of a frame.
    std::vector<std::int16_t> stereo;
    for (std::int16_t v : values) {
        stereo.push_back(v);
        stereo.push_back(v);
    }
    const std::string expected = samples16(stereo);

    bool arrived = false;
    {
        SoundManager manager;
        ASSERT_EQ(manager.soundAvailable, 1) << "the disk driver did not open";
        manager.setSoundWindow(gameWindow());
        manager.addSound("beep.wav", 0);
        ASSERT_EQ(manager.count, 1);
        manager.playSound(0);
        // The driver writes at the pace of real time: the sound is out after some 0.1 s.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!arrived && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            arrived = folder.read("output.raw").find(expected) != std::string::npos;
        }
    }
    EXPECT_TRUE(arrived) << "output file has " << folder.read("output.raw").size() << " bytes";
}

}  // namespace
