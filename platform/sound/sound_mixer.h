// The mixer: sums the playing buffers into the output's 16-bit stereo frames. Each buffer is
// resampled from its own rate to the output's by linear interpolation; the sum is taken in
// 32 bits and clamped to 16 bits once, so two loud sounds clip instead of wrapping around.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

// One buffer as the mixer sees it. Guarded by the mixer's mutex, except data, frames and
// format, which are fixed when the buffer is made.
struct SoundVoice {
    const std::uint8_t* data = nullptr;
    std::uint32_t frames = 0;      // whole sample frames in data
    int channels = 1;              // 1 or 2
    int bitsPerSample = 8;         // 8 (unsigned) or 16 (signed, little-endian)
    std::uint32_t blockAlign = 1;  // bytes per frame
    std::uint32_t rate = 0;        // frames per second
    std::uint64_t position = 0;    // in frames, 32.32 fixed point; always below frames
    bool playing = false;
    bool looping = false;
    bool locked = false;           // being written by its owner: not read while set
};

class SoundMixer {
public:
    // Held by every change of a voice made outside mix.
    std::mutex& mutex() { return mutex_; }

    // The output's frames per second; set once, before any voice plays.
    void setOutputRate(int rate);

    // With the mutex held.
    void addVoice(SoundVoice* voice);
    void removeVoice(SoundVoice* voice);

    // Writes `frames` stereo frames (left, right) of the playing voices into out, advancing
    // each; a voice that is not looping stops at its end and goes back to its start.
    void mix(std::int16_t* out, int frames);

private:
    std::mutex mutex_;
    std::uint32_t outputRate_ = 44100;
    std::vector<SoundVoice*> voices_;
};
