// soundbuild OUTDIR: synthesises the game's seventeen sounds into OUTDIR as 22050 Hz 16-bit mono
// WAV files. Every sound is computed from fixed seeds, so every build writes the same bytes.
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit/standard_output.h"
#include "tools/common/arguments.h"
#include "tools/common/output_file.h"
#include "tools/soundbuild/synth.h"

using namespace soundbuild;

namespace {

// Each table goes to voice unchanged. cheers rotates through all three, while the cries listed in
// main use only kVowelA and kVowelAe.
const std::vector<std::pair<double, double>> kVowelA = {{750, 6}, {1150, 8}, {2500, 10}};
const std::vector<std::pair<double, double>> kVowelAe = {{650, 6}, {1700, 8}, {2500, 10}};
const std::vector<std::pair<double, double>> kVowelO = {{500, 6}, {900, 8}, {2400, 10}};

// Claps: bursts of band-passed noise, many at once for applause.
Signal applause() {
    Signal s = silence(3.2);
    // The generator is local and freshly seeded, so cheers, which also calls applause, gets the
    // same claps as Applause.wav.
    Noise n(1);
    for (int k = 0; k < 420; ++k) {
        double at = n.uniform(0, 2.9);
        // Chance of keeping a clap by its start time: it climbs over the first 0.3 s, stays at 1
        // until 2.2 s and falls to 0 at 2.9 s. A clap at 0.15 s or at 2.55 s is kept half the
        // time.
        double density = at < 0.3 ? at / 0.3 : (at > 2.2 ? (2.9 - at) / 0.7 : 1.0);
        // A dropped clap has used only two draws and skips the rest, so a changed density also
        // changes all the claps after it.
        if (n.uniform(0, 1) > density) continue;
        Signal clap(std::size_t(0.03 * kRate));
        BandPass bp(n.uniform(900, 2500), 1.2);
        for (std::size_t i = 0; i < clap.size(); ++i) clap[i] = bp(n.next()) * envelope(double(i) / kRate, 0.001, 0.006);
        // The latest start, 2.9 s, plus 0.03 s of clap still ends inside the 3.2 s buffer.
        mixInto(s, clap, at, n.uniform(0.5, 1.0));
    }
    return s;
}

// A voice whose pitch glides in a straight line between two frequencies: 190 to 110 over 0.8 s
// passes 150 at 0.4 s. The last envelope argument scales with the length, so short and long cries
// keep the same shape.
Signal cry(double seconds, double from, double to, const std::vector<std::pair<double, double>>& vowel,
           double rough, std::uint32_t seed) {
    Signal s = voice(seconds, [=](double t) { return from + (to - from) * t / seconds; }, vowel, rough, seed);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        s[i] *= envelope(t, 0.03, seconds / 2.5);
    }
    return s;
}

Signal flush() {
    Signal s = silence(2.6);
    Noise n(3);
    // The centre and width given to gurgle here never sound, because the loop retunes it before
    // each sample.
    BandPass rush(700, 0.7), gurgle(300, 4);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        double swell = envelope(t, 0.25, 0.9);
        // Two unrelated wobble rates keep the gurgle from repeating evenly. The centre stays
        // between 50 and 450; larger swings than the base of 250 would take it below zero.
        gurgle.tune(250 + 120 * std::sin(2 * kPi * 7 * t) + 80 * std::sin(2 * kPi * 3.1 * t), 5);
        // Subtracting 0.6 delays the gurgle's envelope, which therefore receives negative times at
        // the start.
        s[i] = swell * rush(n.next()) + 0.8 * envelope(t - 0.6, 0.2, 0.7) * gurgle(n.next());
    }
    return s;
}

Signal cheers() {
    Signal s = silence(2.8);
    Noise n(4);
    for (int k = 0; k < 14; ++k) {
        double f = n.uniform(160, 330), len = n.uniform(1.2, 2.2);
        auto& vowel = (k % 3 == 0) ? kVowelO : ((k % 3 == 1) ? kVowelA : kVowelAe);
        // One full sine over the voice's length: a voice at 200 rises to 250 after a quarter of it
        // and sinks to 150 at three quarters. The seed differs for each k, so the voices do not
        // share their noise.
        Signal v = voice(len, [=](double t) { return f * (1 + 0.25 * std::sin(2 * kPi * t / len)); }, vowel, 0.3,
                         100 + k);
        for (std::size_t i = 0; i < v.size(); ++i) v[i] *= envelope(double(i) / kRate, 0.15, len / 2);
        mixInto(s, v, n.uniform(0, 0.5), n.uniform(0.4, 1));
    }
    Signal claps = applause();
    // Cuts the 3.2 s of applause to the 2.8 s of the cheers. The cut falls where the claps are
    // already thinning out.
    claps.resize(s.size());
    mixInto(s, claps, 0, 0.3);
    return s;
}

// Brass-like notes: a sum of harmonics with a bright attack.
Signal note(double f, double seconds) {
    Signal s(std::size_t(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate, v = 0;
        // The divisor grows faster for higher harmonics, so the note starts bright and mellows.
        // The eighth harmonic of the highest note used, 1046.5, is 8372, below half the 22050 Hz
        // sample rate; a note above about 1378 would alias.
        for (int h = 1; h <= 8; ++h) v += std::sin(2 * kPi * f * h * t) / (h * (1 + 0.3 * h * t));
        s[i] = v * envelope(t, 0.02, seconds / 2);
    }
    return s;
}

Signal superb() {
    Signal s = silence(1.6);
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    // Starts are 0.14 s apart and notes last at least 0.3 s, so they overlap into a chord. The
    // last one ends at 1.32 s, within the buffer.
    for (int k = 0; k < 4; ++k) mixInto(s, note(notes[k], k == 3 ? 0.9 : 0.3), 0.14 * k, k == 3 ? 1.0 : 0.8);
    return s;
}

Signal bubble() {
    Signal s = silence(1.1);
    Noise n(6);
    for (int k = 0; k < 16; ++k) {
        double at = n.uniform(0, 0.95), f = n.uniform(300, 900), len = n.uniform(0.04, 0.09);
        Signal b(std::size_t(len * kRate));
        double phase = 0;
        for (std::size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / kRate;
            // Phase is summed in cycles because the pitch moves, rising from f to 3.5 f over the
            // bubble.
            phase += f * (1 + 2.5 * t / len) / kRate;
            b[i] = std::sin(2 * kPi * phase) * envelope(t, 0.003, len / 3);
        }
        mixInto(s, b, at, n.uniform(0.4, 1));
    }
    return s;
}

Signal spaceDoor() {
    Signal s = silence(1.0);
    Noise n(7);
    BandPass sweep(400, 3);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        sweep.tune(300 + 3000 * t * t, 3);
        // The hum's phase is quadratic in t, so its heard frequency is 90 + 120 t, twice the slope
        // written here.
        s[i] = sweep(n.next()) * envelope(t, 0.05, 0.35) + 0.3 * std::sin(2 * kPi * (90 + 60 * t) * t) * envelope(t, 0.02, 0.3);
    }
    return s;
}

Signal camera() {
    Signal s = silence(0.35);
    Noise n(8);
    BandPass click(3500, 2), whir(1800, 6);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        // Two clicks, at 0 and 0.16 s; the whir below is switched on only between them.
        double c = envelope(t, 0.0005, 0.004) + envelope(t - 0.16, 0.0005, 0.005);
        s[i] = click(n.next()) * c * 3 + 0.3 * whir(n.next()) * (t > 0.02 && t < 0.15);
    }
    return s;
}

Signal danger() {
    Signal s = silence(1.2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        double f = std::fmod(t, 0.3) < 0.15 ? 880 : 660;
        double square = std::sin(2 * kPi * f * t) > 0 ? 1 : -1;
        // The comparisons act as 0 or 1: each 0.15 s tone sounds for 0.13 s, and the gap hides the
        // phase jump when f changes.
        s[i] = 0.5 * square * (std::fmod(t, 0.15) < 0.13) * (t < 1.18);
    }
    LowPass lp(4000);
    for (double& v : s) v = lp(v);
    return s;
}

Signal gong() {
    Signal s = silence(4.0);
    // Each row is frequency, amplitude and the last envelope argument, which shrinks as the
    // frequency rises.
    const double partials[][3] = {{110, 1.0, 3.5}, {173, 0.7, 2.8}, {226, 0.6, 2.2}, {287, 0.5, 1.9},
                                  {341, 0.4, 1.6}, {442, 0.3, 1.2}, {563, 0.25, 0.9}, {702, 0.2, 0.7}};
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate, v = 0;
        // The wobble multiplies t inside the phase, so the pitch deviation grows with time, from
        // 0.2% at first to about 3.5% near the end.
        for (auto& p : partials) v += p[1] * std::sin(2 * kPi * p[0] * t * (1 + 0.002 * std::sin(2 * kPi * 0.7 * t))) * envelope(t, 0.008, p[2]);
        s[i] = v;
    }
    return s;
}

// Two seconds of a modem's handshake: an answer tone, warbling data tones and a scrambled hiss.
// Every part fades in and out, so the end meets the start and the loop has no click.
Signal modem() {
    Signal s = silence(2.0);
    Noise n(10);
    BandPass hiss(1800, 1.5);
    // Gain of a part sounding from a to b: 0 outside, 1 in the middle, with 6 ms linear ramps.
    // With a = 0, the gain at 0.003 s is 0.5.
    auto gate = [](double t, double a, double b) {
        const double f = 0.006;
        if (t < a || t > b) return 0.0;
        return std::fmin(1.0, std::fmin((t - a) / f, (b - t) / f));
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        double answer = std::sin(2 * kPi * 2100 * t) * gate(t, 0.0, 0.55);
        // The tone switches every 1/48 s, which holds 25 whole cycles of 1200 or 50 of 2400. Each
        // switch thus falls on a zero crossing; other rates or frequencies could click.
        double fsk = std::sin(2 * kPi * (std::fmod(t * 24, 1.0) < 0.5 ? 1200 : 2400) * t) * gate(t, 0.62, 1.15);
        double dual = (std::sin(2 * kPi * 980 * t) + std::sin(2 * kPi * 1650 * t)) * 0.5 * gate(t, 1.2, 1.45);
        double data = hiss(n.next()) * 2.5 * gate(t, 1.5, 1.99);
        s[i] = 0.5 * answer + 0.45 * fsk + 0.5 * dual + data;
    }
    return s;
}

Signal terminated() {
    Signal s = silence(1.6);
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        // The frequency decays from 460 towards a floor of 40, so the phase has to be accumulated.
        phase += (420 * std::exp(-1.6 * t) + 40) / kRate;
        double saw = 2 * (phase - std::floor(phase)) - 1;
        s[i] = saw * (0.6 + 0.4 * std::sin(2 * kPi * 11 * t)) * envelope(t, 0.01, 0.7);
    }
    LowPass lp(2500);
    for (double& v : s) v = lp(v);
    return s;
}

Signal slurp() {
    Signal s = silence(0.8);
    Noise n(12);
    BandPass mouth(400, 8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        mouth.tune(300 + 1500 * t + 200 * std::sin(2 * kPi * 18 * t), 8);
        s[i] = mouth(n.next()) * envelope(t, 0.05, 0.35) * (0.6 + 0.4 * std::sin(2 * kPi * 25 * t));
    }
    return s;
}

Signal fall() {
    Signal s = silence(1.3);
    double phase = 0;
    Noise n(15);
    LowPass thud(180);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        // The whistle drops from 1400 to 400 at 0.9 s. Later phase values are computed but
        // unheard, as whistle is then 0 and the thud takes over.
        phase += (1400 - 1000 * t / 0.9) / kRate;
        double whistle = t < 0.9 ? std::sin(2 * kPi * phase) * 0.5 * (1 - t / 0.9 * 0.5) : 0;
        s[i] = whistle + 3.0 * thud(n.next()) * envelope(t - 0.9, 0.003, 0.12);
    }
    return s;
}

Signal fffp() {
    Signal s = silence(0.45);
    Noise n(16);
    LowPass air(1200), thump(120);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        s[i] = air(n.next()) * envelope(t, 0.08, 0.06) + 2.5 * thump(n.next()) * envelope(t - 0.16, 0.002, 0.05);
    }
    return s;
}

const toolargs::Usage USAGE = {
    "soundbuild",
    "soundbuild OUTDIR\n",
    "Synthesises the game's seventeen sounds into the folder OUTDIR as 22050 Hz 16-bit mono WAV\n"
    "files. Exit code 0 when all were written, 1 when one could not be, 2 for wrong arguments.\n",
};

}  // namespace

int main(int argc, char** argv) {
    checkStandardOutputAtExit(USAGE.program);
    toolargs::Arguments arguments(argc, argv, USAGE);
    const std::string dir = arguments.operands({"OUTDIR"})[0];
    // Each entry is a function without arguments, so the cries are wrapped in lambdas. No
    // generator is shared between entries, so reordering them changes no sound.
    const std::pair<const char*, std::function<Signal()>> sounds[] = {
        {"Applause.wav", applause},
        {"argh.wav", [] { return cry(0.8, 190, 110, kVowelA, 0.8, 21); }},
        {"flush.wav", flush},
        {"crdchers.wav", cheers},
        {"superb.wav", superb},
        {"bubble.wav", bubble},
        {"spacdoor.wav", spaceDoor},
        {"camera.wav", camera},
        {"danger.wav", danger},
        {"gong.wav", gong},
        {"modem.wav", modem},
        {"termnatd.wav", terminated},
        {"slurp.wav", slurp},
        {"aa.wav", [] { return cry(0.25, 170, 140, kVowelA, 0.2, 22); }},
        {"aagh.wav", [] { return cry(0.7, 260, 150, kVowelAe, 0.9, 23); }},
        {"fall.wav", fall},
        {"fffp.wav", fffp},
    };
    std::vector<std::string> files;
    for (const auto& [name, make] : sounds) files.push_back(name);
    // Checked for the whole list before any sound is made or written.
    toolfiles::refuseOneFileTwiceIn(arguments, dir, files);
    for (auto& [name, make] : sounds) {
        Signal s = make();
        normalise(s);
        // The modem sound loops and shapes its own ends, so it is left out of the fade.
        if (std::string(name) != "modem.wav") fadeEnds(s);
        const std::string path = dir + "/" + name;
        if (!writeWav(s, path)) toolfiles::cannotWrite(USAGE.program, path);
    }
    return 0;
}
