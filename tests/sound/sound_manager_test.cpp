// The sound manager on the headless output: loading WAVE files, the play rules by number, and
// what it leaves behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/sound_manager.h"
#include "platform/headless/headless_audio.h"
#include "tests/support/fatal_error.h"
#include "tests/support/temp_dir.h"
#include "tests/sound/wave_bytes.h"

namespace {

using Log = std::vector<std::string>;
using Samples = std::vector<std::int16_t>;

// The address of a static serves as a window handle that is not null and is the same on every
// call, so handles from separate calls can be compared.
HWND gameWindow() {
    static int window;
    return reinterpret_cast<HWND>(&window);
}

// The sounds are played at the output's rate, 22050, so a 22050 file's frames come out as
// they are.
class SoundManagerTest : public testing::Test {
protected:
    // The device has to be set before the manager is made, because the constructor is where it is
    // opened. Emptying the log at the end leaves each test with only the lines it causes itself.
    void SetUp() override {
        headlessAudioSetDevice(true, 22050);
        manager = std::make_unique<SoundManager>();
        ASSERT_EQ(manager->soundAvailable, 1);
        manager->setSoundWindow(gameWindow());
        headlessAudioTakeLog();
    }

    // Adds a mono 16-bit sound at 22050 holding these samples, as file `name`; its creation
    // is taken from the log.
    void add(const std::string& name, const Samples& values, int loop = 0) {
        folder.write(name, mono16File(22050, values));
        manager->addSound(name.c_str(), loop);
        headlessAudioTakeLog();
    }

    // Declared before the manager, so it is destroyed after it and the sound files outlast their
    // user.
    ScopedTempDir folder;
    std::unique_ptr<SoundManager> manager;
};

// One manager takes all the cases, so the buffer numbers run on from 0 to 4. The bytes per second
// are the rate times the block size, as in 44100 * 4 = 176400, and the third case shows that wrong
// tags do not stop a file from loading.
TEST_F(SoundManagerTest, TakesTheBufferFormatFromTheHeaderFields) {
    struct Case {
        WaveHeader header;
        bool correctTags;
        const char* created;
    };
    const Case cases[] = {
        {{1, 22050, 1, 8, 5000}, true,
         "create buffer 0: 1 ch, 22050 Hz, 22050 bytes/s, block 1, 8 bit, 5000 bytes, caps 0xe0"},
        {{2, 44100, 4, 16, 64}, true,
         "create buffer 1: 2 ch, 44100 Hz, 176400 bytes/s, block 4, 16 bit, 64 bytes, caps 0xe0"},
        {{1, 11025, 2, 16, 10}, false,
         "create buffer 2: 1 ch, 11025 Hz, 22050 bytes/s, block 2, 16 bit, 10 bytes, caps 0xe0"},
        // No channel at all is read as one.
        {{0, 8000, 1, 8, 3}, true,
         "create buffer 3: 1 ch, 8000 Hz, 8000 bytes/s, block 1, 8 bit, 3 bytes, caps 0xe0"},
        // 257 channels, both bytes of the field read: above one, so stereo.
        {{257, 22050, 4, 16, 8}, true,
         "create buffer 4: 2 ch, 22050 Hz, 88200 bytes/s, block 4, 16 bit, 8 bytes, caps 0xe0"},
    };
    for (const Case& c : cases) {
        // The byte 0x80 is the zero level of unsigned 8-bit sound, and there are exactly as many
        // as the header announces.
        folder.write("s.wav", waveFile(c.header, std::string(c.header.dataSize, '\x80'),
                                       c.correctTags));
        manager->addSound("s.wav", 0);
        // The comparison is with the whole log, so filling the buffer must not add a line of its
        // own.
        EXPECT_EQ(headlessAudioTakeLog(), Log{c.created});
    }
    EXPECT_EQ(manager->count, 5);
}

// The samples are i * 7 + 3 cut to a byte, so a copy starting at the wrong offset would show at
// once. Unsigned 8-bit samples are centred on 128: the first byte, 3, must come out as (3 - 128) *
// 256 = -32000. Pulling two frames more than the sound has shows that the two trailing bytes are
// left out, as they would give -32512 and -32256 instead of 0.
TEST_F(SoundManagerTest, FillsTheBufferFromByteFortyFour) {
    std::string samples;
    for (int i = 0; i < 5000; ++i) samples += static_cast<char>(i * 7 + 3);
    // Bytes after the data are not part of the sound.
    folder.write("s.wav", waveFile({1, 22050, 1, 8, 5000}, samples) + "\x01\x02");
    manager->addSound("s.wav", 0);
    manager->playSound(0);
    const Samples left = leftOf(headlessAudioPull(5002));
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(left[i], (static_cast<unsigned char>(samples[i]) - 128) * 256) << i;
    }
    EXPECT_EQ(left[5000], 0);
    EXPECT_EQ(left[5001], 0);
}

// The cases share one manager, so a failed load must leave it usable and its count at 0. In the
// last case a reader that took just the low three bytes of the size would see 4, find enough
// samples and load the file without complaint.
TEST_F(SoundManagerTest, AFileThatCannotBeLoadedIsFatal) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Announces 5000 bytes of samples but carries none, so cases can cut it short or add too few.
    const std::string header = waveFile({1, 22050, 1, 8, 5000}, "");
    const Case cases[] = {
        {"43 bytes", header.substr(0, 43)},
        {"fewer samples than the header says", header + std::string(4000, '\x40')},
        {"no samples", header},
        {"a data size of 0", waveFile({1, 22050, 1, 8, 0}, "abc")},
        {"rate 0", waveFile({1, 0, 1, 8, 4}, "abcd")},
        {"24 bits", waveFile({1, 22050, 3, 24, 6}, "abcdef")},
        {"block align not channels times bytes", waveFile({2, 22050, 2, 16, 4}, "abcd")},
        {"six channels", waveFile({6, 22050, 12, 16, 12}, std::string(12, 'x'))},
        {"a size no buffer can have", waveFile({1, 22050, 1, 8, 0xFFFFFFF0}, "abcd")},
        // All four bytes of the size read: 16 MiB and 4 bytes, of which only 65540 are there.
        {"a size past 16 MiB", waveFile({1, 22050, 1, 8, 0x01000004}, std::string(65540, 'x'))},
    };
    for (const Case& c : cases) {
        folder.write("bad.wav", c.bytes);
        EXPECT_EQ(fatalMessageOf([&] { manager->addSound("bad.wav", 0); }), "Sound not found!")
            << c.what;
        EXPECT_EQ(manager->count, 0) << c.what;
        // A buffer made before the samples failed is gone again.
        int created = 0, released = 0;
        // A file may be refused before or after its buffer is made. Both are accepted as long as
        // creations and releases balance and nothing else is logged.
        for (const std::string& line : headlessAudioTakeLog()) {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // is a prefix test.
            EXPECT_EQ(line.rfind("create buffer", 0) == 0 || line.rfind("release buffer", 0) == 0,
                      true)
                << c.what << ": " << line;
            created += line.rfind("create buffer", 0) == 0;
            released += line.rfind("release buffer", 0) == 0;
        }
        EXPECT_EQ(released, created) << c.what;
    }
    EXPECT_EQ(fatalMessageOf([&] { manager->addSound("missing.wav", 0); }), "Sound not found!");
    EXPECT_EQ(manager->count, 0);
}

// After two of four frames the second play changes nothing, so the next pull goes on with 3, 4 and
// then silence. By then the sound has ended and the third play begins again at 1. The log holds
// two plays, because the one made in between never reached the output.
TEST_F(SoundManagerTest, ASoundStillPlayingIsNotRestartedAndOneThatEndedPlaysFromItsStart) {
    add("a.wav", {1, 2, 3, 4});
    manager->playSound(0);
    EXPECT_EQ(leftOf(headlessAudioPull(2)), (Samples{1, 2}));
    manager->playSound(0);
    EXPECT_EQ(leftOf(headlessAudioPull(3)), (Samples{3, 4, 0}));
    manager->playSound(0);
    EXPECT_EQ(leftOf(headlessAudioPull(5)), (Samples{1, 2, 3, 4, 0}));
    EXPECT_EQ(headlessAudioTakeLog(), (Log{"play 0", "play 0"}));
}

// Stopping keeps the position. Eight frames are pulled before the stop, and 8 % 3 = 2, so the
// sound resumes at its third sample with 3, 1, 2, 3. Repeated plays and stops leave no line in the
// log.
TEST_F(SoundManagerTest, TheLoopingSoundPlaysUntilStoppedAndResumesWhereItStopped) {
    add("once.wav", {9});
    add("loop.wav", {1, 2, 3}, 1);
    manager->playSound(1);
    EXPECT_EQ(leftOf(headlessAudioPull(7)), (Samples{1, 2, 3, 1, 2, 3, 1}));
    manager->playSound(1);  // every frame, as the text screens do: no restart
    EXPECT_EQ(leftOf(headlessAudioPull(1)), (Samples{2}));
    manager->stopSound(1);
    manager->stopSound(1);
    EXPECT_EQ(leftOf(headlessAudioPull(2)), (Samples{0, 0}));
    manager->playSound(1);
    EXPECT_EQ(leftOf(headlessAudioPull(4)), (Samples{3, 1, 2, 3}));
    manager->stopSound(0);  // not playing: nothing to stop
    EXPECT_EQ(headlessAudioTakeLog(), (Log{"play 1 looping", "stop 1", "play 1 looping"}));

    // Only the flag 1 makes a sound loop.
    manager->stopSound(1);
    // This is sound 2, after the two added above. The looping sound was stopped first, or its
    // samples would be mixed into the pull below.
    add("two.wav", {7, 8}, 2);
    manager->playSound(2);
    EXPECT_EQ(leftOf(headlessAudioPull(3)), (Samples{7, 8, 0}));
    EXPECT_EQ(headlessAudioTakeLog(), Log{"play 2"});
}

// 30000 + 30000 = 60000 is held at 32767 and the negative sum at -32768, where plain 16-bit
// addition would wrap round. The shorter sound then drops out and the longer one's last sample, 5,
// comes through alone.
TEST_F(SoundManagerTest, TwoSoundsAtOnceSumAndClamp) {
    add("a.wav", {30000, -30000, 1000});
    add("b.wav", {30000, -30000, 1000, 5});
    manager->playSound(0);
    manager->playSound(1);
    EXPECT_EQ(leftOf(headlessAudioPull(5)), (Samples{32767, -32768, 2000, 5, 0}));
}

TEST_F(SoundManagerTest, NumbersThatAreNotLoadedDoNothing) {
    add("a.wav", {1});
    // With one sound loaded, 1 is the first number past the end and 20 lies just past the last
    // slot of a full manager. The smallest int is written as a subtraction because 2147483648 does
    // not fit an int.
    for (int n : {-1, 1, 20, -2147483647 - 1, 2147483647}) {
        manager->playSound(n);
        manager->stopSound(n);
    }
    EXPECT_EQ(headlessAudioTakeLog(), Log{});
}

// Sounds 0 to 19 fill the manager. The missing file would normally be fatal, so its being ignored
// shows that the full table is noticed before the file is looked for.
TEST_F(SoundManagerTest, ATwentyFirstSoundIsIgnored) {
    folder.write("a.wav", mono16File(22050, {1}));
    for (int i = 0; i < 20; ++i) manager->addSound("a.wav", 0);
    headlessAudioTakeLog();
    manager->addSound("a.wav", 0);
    manager->addSound("missing.wav", 0);
    EXPECT_EQ(manager->count, 20);
    EXPECT_EQ(headlessAudioTakeLog(), Log{});
    manager->playSound(19);
    EXPECT_EQ(headlessAudioTakeLog(), Log{"play 19"});
}

// Sound 1 is still playing when the manager goes, and its buffer is released without a stop line
// before it. The device comes last, after the buffers made from it.
TEST_F(SoundManagerTest, TheDestructorReleasesEveryBufferThenTheDevice) {
    add("a.wav", {1});
    add("b.wav", {2}, 1);
    add("c.wav", {3});
    manager->playSound(1);
    headlessAudioTakeLog();
    manager.reset();
    EXPECT_EQ(headlessAudioTakeLog(), (Log{"release buffer 0", "release buffer 1",
                                           "release buffer 2", "release device"}));
    // An open output with nothing playing gives frames of silence; a closed one gives no frames at
    // all.
    EXPECT_EQ(headlessAudioPull(1).size(), 0u);  // the output is closed
}

// Until a window is set, addSound returns without loading anything, which is why even a missing
// file is not fatal here. The log is emptied before the manager is made, so the line for opening
// the device counts as one of the two expected at the end.
TEST(SoundManagerWindow, SoundsWaitForTheWindow) {
    ScopedTempDir folder;
    folder.write("a.wav", mono16File(22050, {1}));
    headlessAudioTakeLog();
    SoundManager manager;
    manager.addSound("a.wav", 0);
    manager.addSound("missing.wav", 0);
    EXPECT_EQ(manager.count, 0);
    manager.setSoundWindow(gameWindow());
    EXPECT_EQ(manager.soundWindow, gameWindow());
    manager.addSound("a.wav", 0);
    EXPECT_EQ(manager.count, 1);
    EXPECT_EQ(headlessAudioTakeLog().size(), 2u);  // the device and one buffer
}

// A null handle is refused by the output, and with a device open that refusal ends the game.
TEST(SoundManagerWindow, ARefusedWindowIsFatal) {
    SoundManager manager;
    EXPECT_EQ(fatalMessageOf([&] { manager.setSoundWindow(nullptr); }),
              "Can't set cooperative level for direct sound object!");
}

// The device is missing only while the constructor runs. Turning it back on straight afterwards
// shows that the manager does not try again, and leaves a device for the tests that follow.
TEST(SoundManagerWithoutDevice, EveryCallDoesNothing) {
    ScopedTempDir folder;
    folder.write("a.wav", mono16File(22050, {1}));
    headlessAudioSetDevice(false, 22050);
    headlessAudioTakeLog();
    {
        SoundManager manager;
        headlessAudioSetDevice(true, 22050);
        EXPECT_EQ(manager.soundAvailable, 0);
        EXPECT_EQ(manager.directSound, nullptr);
        manager.setSoundWindow(nullptr);  // not even a refused window stops the game
        manager.setSoundWindow(gameWindow());
        // Even the valid handle is not stored when there is no device, so addSound stays in its
        // waiting state.
        EXPECT_EQ(manager.soundWindow, nullptr);
        manager.addSound("missing.wav", 0);
        manager.addSound("a.wav", 1);
        EXPECT_EQ(manager.count, 0);
        manager.playSound(0);
        manager.stopSound(0);
    }
    // Read after the inner scope, so the destructor too must have released nothing.
    EXPECT_EQ(headlessAudioTakeLog(), Log{});
}

}  // namespace
