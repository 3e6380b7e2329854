// The sound device's output on SDL audio: 16-bit stereo frames, mixed on SDL's audio thread.
#include <SDL.h>

#include "platform/sdl/sdl_start.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/sound_mixer.h"

struct AudioOutput {
    SoundMixer* mixer = nullptr;
    SDL_AudioDeviceID device = 0;
};

namespace {

constexpr int OUTPUT_RATE = 44100;
constexpr int FRAMES_PER_CALLBACK = 1024;  // about 23 ms at 44100: short enough for effects

void SDLCALL fillOutput(void* userdata, Uint8* stream, int length) {
    auto* output = static_cast<AudioOutput*>(userdata);
    // length is in bytes; a stereo frame of 16-bit samples takes 4.
    output->mixer->mix(reinterpret_cast<std::int16_t*>(stream), length / 4);
}

}  // namespace

AudioOutput* audioOutputOpen(SoundMixer* mixer, int* rate) {
    // The sound device is made before main and before the window, so audio is started on its
    // own; the framework's start of SDL leaves it as it is. This is SDL's first start, so it is
    // told here to leave SIGINT and SIGTERM alone: they end the game as they end any program,
    // instead of becoming a close request that the start dialog would never see.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdlStartSubsystem(SDL_INIT_AUDIO) != 0) return nullptr;
    auto* output = new AudioOutput;
    output->mixer = mixer;
    SDL_AudioSpec wanted{};
    wanted.freq = OUTPUT_RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = FRAMES_PER_CALLBACK;
    wanted.callback = fillOutput;
    wanted.userdata = output;
    SDL_AudioSpec obtained{};
    // Only the rate may differ from what is asked: the mixer resamples to it.
    output->device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                         SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (output->device == 0) {
        delete output;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    *rate = obtained.freq;
    SDL_PauseAudioDevice(output->device, 0);
    return output;
}

void audioOutputClose(AudioOutput* output) {
    // Waits for a running callback, so the mixer is not used after this.
    SDL_CloseAudioDevice(output->device);
    delete output;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void audioOutputNote(AudioOutput*, const SoundEvent&) {}
