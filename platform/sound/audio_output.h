// What the sound device asks of its back end: an output that pulls mixed samples, and a note of
// each call that changes what plays. The back end library linked into a program defines these
// (platform/sdl/ for the game, platform/headless/ for tests and tools).
#pragma once

#include <cstdint>

struct PcmWaveFormat;
class SoundMixer;
struct AudioOutput;  // the back end's own

// Opens an output that from now on takes its samples from mixer->mix, and sets *rate to the
// output's frames per second (16-bit signed stereo). Null when no output can be opened.
AudioOutput* audioOutputOpen(SoundMixer* mixer, int* rate);

// Closes the output; mixer->mix is not called any more once this returns.
void audioOutputClose(AudioOutput* output);

enum class SoundEventKind { DeviceCreated, BufferCreated, Played, Stopped, BufferReleased,
                            DeviceReleased };

// One call of the device's user. buffer numbers a device's buffers from 0 in the order they
// were made; format and bytes are set for BufferCreated, playFlags for Played.
struct SoundEvent {
    SoundEventKind kind;
    int buffer;
    const PcmWaveFormat* format;
    std::uint32_t bytes;
    std::uint32_t caps;
    std::uint32_t playFlags;
};

void audioOutputNote(AudioOutput* output, const SoundEvent& event);
