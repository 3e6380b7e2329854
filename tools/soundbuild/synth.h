// Small synthesis kit of the sound builder: oscillators, a seeded noise source, filters,
// envelopes and the WAV writer (canonical 44-byte header, 16-bit mono PCM).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace soundbuild {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Signal = std::vector<double>;

inline Signal silence(double seconds) { return Signal(std::size_t(seconds * kRate), 0.0); }

// A fixed pseudo-random sequence in [-1, 1): the same bytes on every build.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) / double(1 << 23) - 1.0;
    }
    double uniform(double lo, double hi) { return lo + (hi - lo) * (next() + 1) / 2; }

private:
    std::uint32_t state_;
};

// A resonant band-pass (biquad) of centre f and quality q.
class BandPass {
public:
    BandPass(double f, double q) { tune(f, q); }
    void tune(double f, double q) {
        double w = 2 * kPi * f / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        b0_ = alpha / a0;
        b2_ = -alpha / a0;
        a1_ = -2 * std::cos(w) / a0;
        a2_ = (1 - alpha) / a0;
    }
    double operator()(double x) {
        double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// One-pole low-pass with cut-off f.
class LowPass {
public:
    explicit LowPass(double f) { tune(f); }
    void tune(double f) { k_ = 1 - std::exp(-2 * kPi * f / kRate); }
    double operator()(double x) { return y_ += k_ * (x - y_); }

private:
    double k_ = 0, y_ = 0;
};

// Attack-decay envelope at time t (seconds).
inline double envelope(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Short fades at both ends, so that a sound starts and stops without a click.
inline void fadeEnds(Signal& s, double seconds = 0.005) {
    std::size_t n = std::size_t(seconds * kRate);
    for (std::size_t i = 0; i < n && i < s.size(); ++i) {
        double g = double(i) / n;
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

// A voice: a glottal pulse train of pitch f0(t) through vowel formants; `rough` adds growl.
template <class Pitch>
Signal voice(double seconds, Pitch f0, const std::vector<std::pair<double, double>>& formants, double rough,
             std::uint32_t seed) {
    Signal s(std::size_t(seconds * kRate));
    std::vector<BandPass> bands;
    for (auto [f, q] : formants) bands.emplace_back(f, q);
    Noise n(seed);
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        phase += f0(t) * (1 + rough * 0.08 * n.next()) / kRate;
        phase -= std::floor(phase);
        double source = (1 - 2 * phase) + rough * 0.4 * n.next();
        double out = 0;
        for (auto& b : bands) out += b(source);
        s[i] = out;
    }
    return s;
}

inline void mixInto(Signal& dst, const Signal& src, double at, double gain = 1.0) {
    std::size_t start = std::size_t(at * kRate);
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0);
    for (std::size_t i = 0; i < src.size(); ++i) dst[start + i] += src[i] * gain;
}

inline void normalise(Signal& s, double peak = 0.85) {
    double m = 1e-9;
    for (double v : s) m = std::fmax(m, std::fabs(v));
    for (double& v : s) v *= peak / m;
}

// Writes the signal as a WAV file, whole or not at all; false, with errno saying why, when it
// cannot be written.
bool writeWav(const Signal& s, const std::string& path);

}  // namespace soundbuild
