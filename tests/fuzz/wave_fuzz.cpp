// Sound files of any content: loading one either fails with "Sound not found!" or gives a
// buffer that the mixer plays without reading outside it. The input's first 44 bytes are taken
// as their difference (XOR) from a playable header, so that the fuzzer, which starts from
// nothing, reaches the mixer at once and still can make every header there is.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "game/sound_manager.h"
#include "platform/kit/mgl.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/sound_mixer.h"

// An output of our own: the fuzz build links no back end.
struct AudioOutput {
    SoundMixer* mixer = nullptr;
};

namespace {
AudioOutput output;
// 1 channel, 22050 Hz, block 1, 8 bits, 16 bytes of samples.
const std::uint8_t playableHeader[44] = {
    'R', 'I', 'F', 'F', 52, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0,
    1,   0,   0x22, 0x56, 0, 0, 0x22, 0x56, 0, 0, 1, 0, 8, 0, 'd', 'a', 't', 'a', 16, 0, 0, 0};
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};
void refuse(const char* message) { throw Refused(message); }
}  // namespace

AudioOutput* audioOutputOpen(SoundMixer* mixer, int* rate) {
    output.mixer = mixer;
    *rate = 44100;
    return &output;
}
void audioOutputClose(AudioOutput*) {}
void audioOutputNote(AudioOutput*, const SoundEvent&) {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static IDirectSound* device = [] {
        MGL_setFatalErrorHandler(refuse);
        IDirectSound* made = nullptr;
        DirectSoundCreate(nullptr, &made, nullptr);
        return made;
    }();
    std::FILE* file = std::fopen("fuzz.wav", "wb");
    if (!file) return 0;
    for (std::size_t i = 0; i < size; ++i) {
        std::fputc(i < sizeof playableHeader ? data[i] ^ playableHeader[i] : data[i], file);
    }
    std::fclose(file);
    try {
        Sound sound(device, "fuzz.wav", size % 2 ? DSBPLAY_LOOPING : 0);
        sound.startPlaying();
        std::int16_t frames[2 * 1024];
        output.mixer->mix(frames, 1024);
        sound.releaseBuffer();
    } catch (const Refused&) {
    }
    return 0;
}
