#include "platform/sound/sound_mixer.h"

#include <algorithm>

namespace {

constexpr int FRACTION_BITS = 32;
constexpr std::uint64_t ONE = std::uint64_t{1} << FRACTION_BITS;

// One channel of one frame as a signed 16-bit value: 8-bit samples are unsigned around 128.
std::int32_t sampleAt(const SoundVoice& v, std::uint32_t frame, int channel) {
    const std::uint8_t* p = v.data + std::size_t{frame} * v.blockAlign;
    if (v.bitsPerSample == 8) return (std::int32_t{p[channel]} - 128) * 256;
    p += channel * 2;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

// Adds up to `frames` frames of v into acc (left, right pairs) and advances it. A voice that
// is not looping stops as soon as its last frame is out, so its status says so at once.
void mixVoice(SoundVoice& v, std::uint32_t outputRate, std::int32_t* acc, int frames) {
    const std::uint64_t step = (std::uint64_t{v.rate} << FRACTION_BITS) / outputRate;
    const std::uint64_t length = std::uint64_t{v.frames} << FRACTION_BITS;
    for (int f = 0; f < frames; ++f) {
        const auto frame = static_cast<std::uint32_t>(v.position >> FRACTION_BITS);
        // The frame after the last is the first again when looping, so the seam has no gap.
        std::uint32_t next = frame + 1;
        if (next == v.frames) next = v.looping ? 0 : frame;
        // 16 bits of the fraction keep the product within 32 bits.
        const auto weight = static_cast<std::int32_t>((v.position & (ONE - 1)) >> 16);
        for (int c = 0; c < 2; ++c) {
            const int channel = v.channels == 2 ? c : 0;
            const std::int32_t a = sampleAt(v, frame, channel);
            const std::int32_t b = sampleAt(v, next, channel);
            acc[2 * f + c] += a + static_cast<std::int32_t>(
                                      (static_cast<std::int64_t>(b - a) * weight) >> 16);
        }
        v.position += step;
        if (v.position >= length) {
            if (!v.looping) {
                v.playing = false;
                v.position = 0;
                return;
            }
            v.position %= length;
        }
    }
}

}  // namespace

void SoundMixer::setOutputRate(int rate) {
    std::lock_guard<std::mutex> hold(mutex_);
    outputRate_ = static_cast<std::uint32_t>(rate);
}

void SoundMixer::addVoice(SoundVoice* voice) { voices_.push_back(voice); }

void SoundMixer::removeVoice(SoundVoice* voice) {
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void SoundMixer::mix(std::int16_t* out, int frames) {
    constexpr int CHUNK = 256;
    std::int32_t acc[2 * CHUNK];
    std::lock_guard<std::mutex> hold(mutex_);
    while (frames > 0) {
        const int n = std::min(frames, CHUNK);
        std::fill(acc, acc + 2 * n, 0);
        for (SoundVoice* v : voices_) {
            if (v->playing && !v->locked) mixVoice(*v, outputRate_, acc, n);
        }
        for (int i = 0; i < 2 * n; ++i) {
            out[i] = static_cast<std::int16_t>(std::clamp(acc[i], -32768, 32767));
        }
        out += 2 * n;
        frames -= n;
    }
}
