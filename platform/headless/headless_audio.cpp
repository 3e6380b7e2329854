/*
 * Plays sound without a device: an open output's mixer runs only when a caller pulls frames or
 * lets time pass. Both ways use the output opened last and advance the same mixer, so frames taken
 * by one are gone for the other. Events from every output become text lines in one shared log,
 * kept until taken.
 */
#include "platform/headless/headless_audio.h"

#include <algorithm>
#include <cstdio>

#include "platform/headless/headless_runner.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/direct_sound.h"
#include "platform/sound/sound_mixer.h"

struct AudioOutput {
    SoundMixer* mixer;
    int rate;
    std::uint64_t carried = 0;  // millionths of a frame not played yet
};

namespace {

struct HeadlessAudio {
    bool devicePresent = true;
    int deviceRate = 22050;
    std::vector<AudioOutput*> openOutputs;
    std::vector<std::string> eventLog;
};

// Never destroyed: the game's sound manager is a global object too, and its destructor, which
// releases buffers and closes the output, may run after this file's globals are gone.
HeadlessAudio& audio() {
    static HeadlessAudio* state = new HeadlessAudio;
    return *state;
}

std::string describe(const SoundEvent& e, int rate) {
    char line[200];
    switch (e.kind) {
    case SoundEventKind::DeviceCreated:
        std::snprintf(line, sizeof line, "create device %d Hz", rate);
        break;
    case SoundEventKind::BufferCreated:
        // The format pointer is read for this kind alone, so such an event must carry one.
        std::snprintf(line, sizeof line,
                      "create buffer %d: %u ch, %u Hz, %u bytes/s, block %u, %u bit, %u bytes, "
                      "caps 0x%x",
                      e.buffer, unsigned{e.format->channels}, e.format->samplesPerSecond,
                      e.format->bytesPerSecond, unsigned{e.format->blockAlign},
                      unsigned{e.format->bitsPerSample}, e.bytes, e.caps);
        break;
    case SoundEventKind::Played:
        std::snprintf(line, sizeof line, "play %d%s", e.buffer,
                      (e.playFlags & DSBPLAY_LOOPING) ? " looping" : "");
        break;
    case SoundEventKind::Stopped:
        std::snprintf(line, sizeof line, "stop %d", e.buffer);
        break;
    case SoundEventKind::BufferReleased:
        std::snprintf(line, sizeof line, "release buffer %d", e.buffer);
        break;
    case SoundEventKind::DeviceReleased:
        std::snprintf(line, sizeof line, "release device");
        break;
    }
    return line;
}

}  // namespace

AudioOutput* audioOutputOpen(SoundMixer* mixer, int* rate) {
    // Without a device *rate stays as it was.
    if (!audio().devicePresent) return nullptr;
    auto* output = new AudioOutput{mixer, audio().deviceRate};
    audio().openOutputs.push_back(output);
    *rate = audio().deviceRate;
    return output;
}

void audioOutputClose(AudioOutput* output) {
    std::vector<AudioOutput*>& open = audio().openOutputs;
    // Removal keeps the order of opening, so back() is still the latest output left open.
    open.erase(std::remove(open.begin(), open.end(), output), open.end());
    delete output;
}

void audioOutputNote(AudioOutput* output, const SoundEvent& event) {
    audio().eventLog.push_back(describe(event, output->rate));
    const std::string number = std::to_string(event.buffer);
    if (event.kind == SoundEventKind::Played) headlessLog("play sound " + number);
    if (event.kind == SoundEventKind::Stopped) headlessLog("stop sound " + number);
}

void headlessAudioSetDevice(bool present, int rate) {
    // Outputs already open keep the rate they were opened with.
    audio().devicePresent = present;
    audio().deviceRate = rate;
}

std::vector<std::int16_t> headlessAudioPull(int frames) {
    const std::vector<AudioOutput*>& open = audio().openOutputs;
    if (open.empty() || frames <= 0) return {};
    // Two samples, left and right, for each frame.
    std::vector<std::int16_t> samples(2 * static_cast<std::size_t>(frames));
    open.back()->mixer->mix(samples.data(), frames);
    return samples;
}

void headlessAudioPlayFor(std::uint32_t microseconds) {
    if (audio().openOutputs.empty()) return;
    AudioOutput* output = audio().openOutputs.back();
    // Counted in millionths of a frame: 16667 microseconds at 22050 Hz make 367507350, so 367
    // frames play now and 507350 is carried over. The product is widened first, as 200000
    // microseconds at that rate would already overflow 32 bits.
    const std::uint64_t due = output->carried + std::uint64_t{microseconds} * output->rate;
    output->carried = due % 1000000;
    std::vector<std::int16_t> discarded(2 * (due / 1000000));
    // The samples are thrown away; the mixer is run for its progress through the sounds.
    output->mixer->mix(discarded.data(), static_cast<int>(due / 1000000));
}

std::vector<std::string> headlessAudioTakeLog() {
    std::vector<std::string> taken;
    // Swapping with an empty list hands over the lines and clears the log in one step, so no line
    // is returned twice.
    taken.swap(audio().eventLog);
    return taken;
}
