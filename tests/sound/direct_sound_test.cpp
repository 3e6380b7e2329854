// The sound device on the headless output: buffer formats, lock/unlock, play/stop/status and
// what the mixer makes of the playing buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/headless_audio.h"
#include "platform/sound/direct_sound.h"
#include "tests/sound/wave_bytes.h"

namespace {

using Samples = std::vector<std::int16_t>;

// The address of a function static gives a stable handle that is not null. There is no window
// behind it, so it serves only calls that check that one was given.
HWND someWindow() {
    static int window;
    return reinterpret_cast<HWND>(&window);
}

// Derives block align and byte rate from the other three values, so the result is consistent in
// itself: pcm(2, 44100, 16) gives blocks of 4 bytes and 176400 bytes/s. A format whose fields
// contradict each other has to be written out by hand.
PcmWaveFormat pcm(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    const auto block = static_cast<std::uint16_t>(channels * bits / 8);
    return {SOUND_FORMAT_PCM, channels, rate, rate * block, block, bits};
}

// Gives each test an open device at 22050 Hz and an empty log, and owns the buffers collected in
// buffers. A test that releases a buffer or the device itself must also clear the pointer here, or
// TearDown releases it a second time.
class DeviceTest : public testing::Test {
protected:
    void SetUp() override { open(22050); }
    void TearDown() override {
        for (IDirectSoundBuffer* b : buffers) b->Release();
        // Null when creation failed or the test has already released the device.
        if (device) device->Release();
        // The output setting outlives the device, so it is put back for the tests that follow.
        headlessAudioSetDevice(true, 22050);
    }

    // Sets the rate before creating the device. A fatal failure in here, reached through SetUp,
    // keeps the test body from running.
    void open(int rate) {
        headlessAudioSetDevice(true, rate);
        ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
        // Throws away what opening logged, so that a test reads only entries it caused.
        headlessAudioTakeLog();
    }

    // A buffer of this format holding exactly these bytes.
    IDirectSoundBuffer* make(const PcmWaveFormat& format, const std::string& bytes) {
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME,
                          static_cast<std::uint32_t>(bytes.size()), 0, &format};
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(device->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
        // ASSERT macros need a function that returns void, so a failure is only recorded here and
        // null handed back.
        if (!b) return nullptr;
        void* r1;
        void* r2;
        std::uint32_t n1;
        std::uint32_t n2;
        // A new buffer's write cursor stands at its start, so locking the full length gives one
        // region and an empty second one.
        EXPECT_EQ(b->Lock(0, desc.bufferBytes, &r1, &n1, &r2, &n2, DSBLOCK_FROMWRITECURSOR), DS_OK);
        EXPECT_EQ(n1, desc.bufferBytes);
        EXPECT_EQ(n2, 0u);
        std::memcpy(r1, bytes.data(), n1);
        EXPECT_EQ(b->Unlock(r1, n1, r2, n2), DS_OK);
        // From here on the fixture owns the reference; the returned pointer is only borrowed.
        buffers.push_back(b);
        return b;
    }

    IDirectSoundBuffer* mono16(const Samples& values, std::uint32_t rate = 22050) {
        return make(pcm(1, rate, 16), samples16(values));
    }

    // Tests the playing bit alone, so other status bits do not affect the answer.
    static bool playing(IDirectSoundBuffer* b) {
        std::uint32_t status = 0;
        EXPECT_EQ(b->GetStatus(&status), DS_OK);
        return status & DSBSTATUS_PLAYING;
    }

    IDirectSound* device = nullptr;
    std::vector<IDirectSoundBuffer*> buffers;
};

TEST_F(DeviceTest, RefusesFormatsItCannotPlay) {
    struct Case {
        const char* what;
        PcmWaveFormat format;
        std::uint32_t bytes;
        SoundResult result;
    };
    // Playable formats come first, then the refused ones. Rows built with pcm fail through their
    // size, rate or channel count; those with written-out fields break a rule pcm would keep, as
    // 11025 bytes/s where 22050 frames of 1 byte need 22050. Three bytes are too few for 16-bit
    // stereo, whose frame takes 4.
    const Case cases[] = {
        {"8-bit mono", pcm(1, 22050, 8), 5000, DS_OK},
        {"16-bit stereo", pcm(2, 44100, 16), 4, DS_OK},
        {"8-bit stereo at 8000", pcm(2, 8000, 8), 2, DS_OK},
        {"no data", pcm(1, 22050, 8), 0, SOUND_ERR_BAD_FORMAT},
        {"less than one frame", pcm(2, 22050, 16), 3, SOUND_ERR_BAD_FORMAT},
        {"rate 0", pcm(1, 0, 8), 100, SOUND_ERR_BAD_FORMAT},
        {"12 bits", {SOUND_FORMAT_PCM, 1, 22050, 44100, 2, 12}, 100, SOUND_ERR_BAD_FORMAT},
        {"block align 2 for 8-bit mono", {SOUND_FORMAT_PCM, 1, 22050, 44100, 2, 8}, 100,
         SOUND_ERR_BAD_FORMAT},
        {"three channels", pcm(3, 22050, 16), 600, SOUND_ERR_BAD_FORMAT},
        {"no channel", {SOUND_FORMAT_PCM, 0, 22050, 0, 0, 8}, 100, SOUND_ERR_BAD_FORMAT},
        {"not PCM", {3, 1, 22050, 22050, 1, 8}, 100, SOUND_ERR_BAD_FORMAT},
        {"wrong byte rate", {SOUND_FORMAT_PCM, 1, 22050, 11025, 1, 8}, 100, SOUND_ERR_BAD_FORMAT},
        {"larger than any sound", pcm(1, 22050, 8), SOUND_BUFFER_MAX_BYTES + 1,
         SOUND_ERR_BAD_FORMAT},
        {"the whole 32 bits", pcm(1, 22050, 8), 0xFFFFFFFF, SOUND_ERR_BAD_FORMAT},
    };
    for (const Case& c : cases) {
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0xE0, c.bytes, 0, &c.format};
        // Starts as a non-null dummy, so finding null after a refusal proves that the call cleared
        // it.
        IDirectSoundBuffer* b = reinterpret_cast<IDirectSoundBuffer*>(1);
        EXPECT_EQ(device->CreateSoundBuffer(&desc, &b, nullptr), c.result) << c.what;
        EXPECT_EQ(b != nullptr, c.result == DS_OK) << c.what;
        if (b) buffers.push_back(b);
    }
}

TEST_F(DeviceTest, RefusesABadDescription) {
    const PcmWaveFormat format = pcm(1, 22050, 8);
    // Valid as it stands; each copy below spoils one field, so a refusal can only come from that
    // field.
    DSBUFFERDESC good{sizeof(DSBUFFERDESC), 0xE0, 10, 0, &format};
    IDirectSoundBuffer* b = nullptr;
    DSBUFFERDESC wrongSize = good;
    wrongSize.size = 16;
    DSBUFFERDESC unknownFlag = good;
    unknownFlag.flags |= 0x100;
    DSBUFFERDESC reserved = good;
    reserved.reserved = 1;
    DSBUFFERDESC noFormat = good;
    noFormat.format = nullptr;
    for (const DSBUFFERDESC& d : {wrongSize, unknownFlag, reserved, noFormat}) {
        EXPECT_EQ(device->CreateSoundBuffer(&d, &b, nullptr), SOUND_ERR_INVALID_CALL);
        EXPECT_EQ(b, nullptr);
    }
    // Any non-null third argument will do; the description itself is the good one.
    int outer;
    EXPECT_EQ(device->CreateSoundBuffer(&good, &b, &outer), SOUND_ERR_INVALID_CALL);
    // Refused descriptions leave no entry in the log.
    EXPECT_EQ(headlessAudioTakeLog(), std::vector<std::string>{});
}

TEST_F(DeviceTest, CooperatesOnlyNormallyWithAWindow) {
    EXPECT_EQ(device->SetCooperativeLevel(someWindow(), DSSCL_NORMAL), DS_OK);
    EXPECT_NE(device->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
    EXPECT_NE(device->SetCooperativeLevel(someWindow(), 2), DS_OK);
}

// Does without the fixture, whose SetUp demands that a device can be created.
TEST(DeviceCreate, FailsWithoutAnOutput) {
    headlessAudioSetDevice(false, 22050);
    IDirectSound* device = reinterpret_cast<IDirectSound*>(1);
    EXPECT_EQ(DirectSoundCreate(nullptr, &device, nullptr), SOUND_ERR_NO_DEVICE);
    EXPECT_EQ(device, nullptr);
    headlessAudioSetDevice(true, 22050);
    // The output is back, so now the non-null first argument alone causes the refusal.
    int other;
    EXPECT_EQ(DirectSoundCreate(&other, &device, nullptr), SOUND_ERR_NO_DEVICE);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(DirectSoundCreate(nullptr, nullptr, nullptr), SOUND_ERR_INVALID_CALL);
}

TEST_F(DeviceTest, ConvertsEachSampleFormatToSixteenBitStereo) {
    // 8-bit: unsigned around 128, so 128 is silence. Mono goes to both sides.
    IDirectSoundBuffer* eight = make(pcm(1, 22050, 8), std::string("\x80\x00\xFF\x81", 4));
    // Each byte becomes (value - 128) * 256: 0 gives -32768, 255 gives 32512 and 129 gives 256.
    // The fifth frame lies past the end and is silent.
    eight->Play(0, 0, 0);
    EXPECT_EQ(headlessAudioPull(5), (Samples{0, 0, -32768, -32768, 32512, 32512, 256, 256, 0, 0}));
    eight->Release();
    // The buffer was just released by hand, so it must leave the list before TearDown walks it.
    buffers.clear();
    IDirectSoundBuffer* stereo = make(pcm(2, 22050, 16), samples16({1000, -1000, -32768, 32767}));
    stereo->Play(0, 0, 0);
    EXPECT_EQ(headlessAudioPull(3), (Samples{1000, -1000, -32768, 32767, 0, 0}));
    // The explicit length is needed because the first byte is zero, which would otherwise end the
    // string.
    IDirectSoundBuffer* stereo8 = make(pcm(2, 22050, 8), std::string("\x00\xFF", 2));
    stereo8->Play(0, 0, 0);
    EXPECT_EQ(headlessAudioPull(2), (Samples{-32768, 32512, 0, 0}));
}

// The silence loops at another rate than the output, so its interpolated frames must come out as
// exactly 0 too, or the tone's small values would shift.
TEST_F(DeviceTest, SilenceOfEightBitsMixesToZero) {
    IDirectSoundBuffer* silence = make(pcm(1, 11025, 8), std::string(300, '\x80'));
    IDirectSoundBuffer* tone = mono16({-7, 7, -7, 7});
    silence->Play(0, 0, DSBPLAY_LOOPING);
    tone->Play(0, 0, 0);
    EXPECT_EQ(leftOf(headlessAudioPull(6)), (Samples{-7, 7, -7, 7, 0, 0}));
}

TEST_F(DeviceTest, ResamplesToTheOutputRate) {
    // Half the output's rate: every second output frame lies halfway between two source frames;
    // the last frame holds until the sound has run its length.
    IDirectSoundBuffer* slow = mono16({0, 1000, 3000}, 11025);
    // Each output frame advances half a source frame, so 3 source frames fill 6 output frames:
    // 1000 to 3000 passes through 2000, and 3000 is held once more.
    slow->Play(0, 0, 0);
    EXPECT_EQ(leftOf(headlessAudioPull(8)), (Samples{0, 500, 1000, 2000, 3000, 3000, 0, 0}));
    // Twice the output's rate: every second source frame.
    IDirectSoundBuffer* fast = mono16({1, 2, 3, 4, 5, 6}, 44100);
    fast->Play(0, 0, 0);
    EXPECT_EQ(leftOf(headlessAudioPull(4)), (Samples{1, 3, 5, 0}));
    // Looping at half the rate: the seam interpolates towards the first frame, without a gap.
    IDirectSoundBuffer* loop = mono16({0, 1000}, 11025);
    // Comes last because a looping buffer would go on sounding in later pulls.
    loop->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(leftOf(headlessAudioPull(6)), (Samples{0, 500, 1000, 500, 0, 500}));
}

TEST_F(DeviceTest, SumsPlayingBuffersAndClamps) {
    IDirectSoundBuffer* a = mono16({20000, -20000, 100, 30000});
    IDirectSoundBuffer* b = make(pcm(2, 22050, 16), samples16({20000, 5, -20000, -5, 50, 50,
                                                               30000, 30000}));
    a->Play(0, 0, 0);
    b->Play(0, 0, 0);
    // Mono a adds to both sides of b. In the first frame the left sum of 40000 is clamped to
    // 32767, while the right one, 20005, fits; the second frame does the same at the negative end.
    EXPECT_EQ(headlessAudioPull(5),
              (Samples{32767, 20005, -32768, -20005, 150, 150, 32767, 32767, 0, 0}));
}

TEST_F(DeviceTest, ABufferThatEndsStopsAndPlaysAgainFromItsStart) {
    IDirectSoundBuffer* b = mono16({1, 2, 3});
    EXPECT_FALSE(playing(b));
    b->Play(0, 0, 0);
    EXPECT_TRUE(playing(b));
    EXPECT_EQ(leftOf(headlessAudioPull(2)), (Samples{1, 2}));
    EXPECT_TRUE(playing(b));
    // Its playing bit clears with the last frame, not one pull later.
    EXPECT_EQ(leftOf(headlessAudioPull(1)), (Samples{3}));
    EXPECT_FALSE(playing(b));
    EXPECT_EQ(leftOf(headlessAudioPull(2)), (Samples{0, 0}));
    // No rewind is asked for: having run to its end, the buffer is back at its first frame.
    b->Play(0, 0, 0);
    EXPECT_EQ(leftOf(headlessAudioPull(4)), (Samples{1, 2, 3, 0}));
}

TEST_F(DeviceTest, ALoopingBufferWrapsUntilStoppedAndStopKeepsThePosition) {
    IDirectSoundBuffer* b = mono16({1, 2, 3});
    b->Play(0, 0, DSBPLAY_LOOPING);
    // Eight frames of a 3-frame loop leave the position at 8 mod 3 = 2, which is why playing
    // resumes with the value 3 after the stop.
    EXPECT_EQ(leftOf(headlessAudioPull(8)), (Samples{1, 2, 3, 1, 2, 3, 1, 2}));
    EXPECT_TRUE(playing(b));
    EXPECT_EQ(b->Stop(), DS_OK);
    EXPECT_FALSE(playing(b));
    EXPECT_EQ(leftOf(headlessAudioPull(2)), (Samples{0, 0}));
    b->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(leftOf(headlessAudioPull(3)), (Samples{3, 1, 2}));
    // Played once more without the flag, it stops at its end.
    b->Play(0, 0, 0);
    EXPECT_EQ(leftOf(headlessAudioPull(3)), (Samples{3, 0, 0}));
    EXPECT_FALSE(playing(b));
}

// The steps build on each other: each lock, pull and stop leaves the position and the contents
// that the next expectation relies on.
TEST_F(DeviceTest, LockWrapsAroundFromTheWriteCursorAndSilencesTheBuffer) {
    IDirectSoundBuffer* b = mono16({1, 2, 3, 4});
    b->Play(0, 0, 0);
    // Moves the position to frame 1, byte 2, so that the lock of all 8 bytes has to split.
    headlessAudioPull(1);
    b->Stop();
    void* r1;
    void* r2;
    std::uint32_t n1;
    std::uint32_t n2;
    ASSERT_EQ(b->Lock(0, 8, &r1, &n1, &r2, &n2, DSBLOCK_FROMWRITECURSOR), DS_OK);
    EXPECT_EQ(n1, 6u);  // from frame 1 to the end
    EXPECT_EQ(n2, 2u);  // and frame 0
    EXPECT_EQ(static_cast<char*>(r1) - static_cast<char*>(r2), 2);
    EXPECT_NE(b->Lock(0, 2, &r1, &n1, &r2, &n2, 0), DS_OK);  // locked already
    b->Play(0, 0, 0);
    EXPECT_EQ(leftOf(headlessAudioPull(1)), (Samples{0}));  // silent while locked
    // Unlock must get back the sizes Lock gave. The refusal leaves the lock in place, so the
    // correct call below still succeeds.
    EXPECT_NE(b->Unlock(r1, n1 - 2, r2, n2), DS_OK);
    std::memcpy(r2, samples16({9}).data(), 2);
    std::memcpy(r1, samples16({8, 7, 6}).data(), 6);
    ASSERT_EQ(b->Unlock(r1, n1, r2, n2), DS_OK);
    EXPECT_NE(b->Unlock(r1, n1, r2, n2), DS_OK);  // not locked any more
    // The contents are now 9, 8, 7, 6. Playing starts at frame 1, so the silent frame pulled under
    // the lock did not move the position.
    EXPECT_EQ(leftOf(headlessAudioPull(4)), (Samples{8, 7, 6, 0}));
    b->Play(0, 0, 0);
    EXPECT_EQ(leftOf(headlessAudioPull(1)), (Samples{9}));
    // Stopped right after its last frame, a looping buffer's write cursor is its start.
    b->Play(0, 0, DSBPLAY_LOOPING);
    // From frame 1 of 4, three frames reach the end exactly, and the loop wraps the position to 0.
    headlessAudioPull(3);
    b->Stop();
    ASSERT_EQ(b->Lock(0, 2, &r1, &n1, &r2, &n2, DSBLOCK_FROMWRITECURSOR), DS_OK);
    EXPECT_EQ(n1, 2u);
    std::memcpy(r1, samples16({5}).data(), 2);
    ASSERT_EQ(b->Unlock(r1, n1, r2, n2), DS_OK);
    b->Play(0, 0, 0);
    EXPECT_EQ(leftOf(headlessAudioPull(2)), (Samples{5, 8}));
    b->Stop();
    // An offset lock; too many bytes, or a start past the end, are refused.
    ASSERT_EQ(b->Lock(4, 2, &r1, &n1, nullptr, nullptr, 0), DS_OK);
    EXPECT_EQ(n1, 2u);
    ASSERT_EQ(b->Unlock(r1, n1, nullptr, 0), DS_OK);
    // The buffer holds 8 bytes, so 9 are too many, and offset 8 is already past the last byte.
    EXPECT_NE(b->Lock(0, 9, &r1, &n1, &r2, &n2, 0), DS_OK);
    EXPECT_NE(b->Lock(8, 1, &r1, &n1, &r2, &n2, 0), DS_OK);
}

TEST_F(DeviceTest, LogsEveryChangeAndOutlivesItsReleaseWhileBuffersRemain) {
    const PcmWaveFormat format = pcm(2, 44100, 16);
    // Created directly instead of through make, because the test releases the buffer itself and
    // the fixture must not do so again.
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0xE0, 8, 0, &format};
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    b->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(device->Release(), 1u);  // the buffer still holds it
    // Keeps TearDown from releasing the device again.
    device = nullptr;
    // One stereo frame is two samples: the output still runs for the sake of the buffer.
    EXPECT_EQ(headlessAudioPull(1).size(), 2u);
    b->Stop();
    b->Play(0, 0, 0);
    EXPECT_EQ(b->Release(), 0u);
    EXPECT_EQ(headlessAudioPull(1).size(), 0u);  // the output is closed
    // The device's release is logged when it is called, although the buffer keeps the device alive
    // until the last entry.
    EXPECT_EQ(headlessAudioTakeLog(),
              (std::vector<std::string>{
                  "create buffer 0: 2 ch, 44100 Hz, 176400 bytes/s, block 4, 16 bit, 8 bytes, "
                  "caps 0xe0",
                  "play 0 looping", "release device", "stop 0", "play 0", "release buffer 0"}));
}

// The first two arguments must be 0 and the flag 2 is not accepted; a refused call does not start
// the buffer.
TEST_F(DeviceTest, RefusesBadPlayArguments) {
    IDirectSoundBuffer* b = mono16({1});
    EXPECT_NE(b->Play(1, 0, 0), DS_OK);
    EXPECT_NE(b->Play(0, 1, 0), DS_OK);
    EXPECT_NE(b->Play(0, 0, 2), DS_OK);
    EXPECT_FALSE(playing(b));
    EXPECT_NE(b->GetStatus(nullptr), DS_OK);
}

}  // namespace
