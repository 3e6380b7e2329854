#include "tools/common/sound_recorder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/global_objects.h"
#include "platform/framework/active_window.h"
#include "platform/headless/headless_audio.h"

namespace {

constexpr int GAME_SOUNDS = 17;

void putLE(std::string& s, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A mono 8-bit WAVE file at 22050 Hz holding one sample of silence.
std::string silentWave() {
    std::string s(45, '\0');
    s.replace(0, 4, "RIFF");
    putLE(s, 4, 37, 4);
    s.replace(8, 8, "WAVEfmt ");
    putLE(s, 16, 16, 4);
    putLE(s, 20, 1, 2);       // PCM
    putLE(s, 22, 1, 2);       // channels
    putLE(s, 24, 22050, 4);   // frames a second
    putLE(s, 28, 22050, 4);   // bytes a second
    putLE(s, 32, 1, 2);       // block
    putLE(s, 34, 8, 2);       // bits
    s.replace(36, 4, "data");
    putLE(s, 40, 1, 4);
    s[44] = static_cast<char>(128);
    return s;
}

}  // namespace

SoundRecorder& SoundRecorder::instance() {
    static SoundRecorder recorder;
    return recorder;
}

SoundRecorder::SoundRecorder() {
    if (soundManager.count != 0) return;
    // The device cooperates only with a window; tools and tests have none, so a stand-in handle.
    static int windowStandIn = 0;
    if (GetActiveWindow() == nullptr) setActiveWindowHandle(reinterpret_cast<HWND>(&windowStandIn));
    soundManager.setSoundWindow(GetActiveWindow());

    char folder[] = "/tmp/orvan-sounds-XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    const std::string wave = silentWave();
    headlessAudioTakeLog();
    for (int i = 0; i < GAME_SOUNDS; ++i) {
        const std::string file = std::string(folder) + "/" + std::to_string(i) + ".wav";
        if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
            std::fwrite(wave.data(), 1, wave.size(), f);
            std::fclose(f);
        }
        soundManager.addSound(file.c_str(), 0);
    }
    std::filesystem::remove_all(folder);

    // The k-th buffer made is sound k.
    int sound = 0;
    for (const std::string& line : headlessAudioTakeLog()) {
        int buffer = 0;
        if (std::sscanf(line.c_str(), "create buffer %d:", &buffer) != 1 || buffer < 0) continue;
        if (buffer >= static_cast<int>(soundOfBuffer_.size())) soundOfBuffer_.resize(buffer + 1, -1);
        soundOfBuffer_[buffer] = sound++;
    }
}

std::vector<int> SoundRecorder::takePlayed() {
    std::vector<int> played;
    for (const std::string& line : headlessAudioTakeLog()) {
        int buffer = 0;
        if (std::sscanf(line.c_str(), "play %d", &buffer) != 1) continue;
        if (0 <= buffer && buffer < static_cast<int>(soundOfBuffer_.size()) &&
            soundOfBuffer_[buffer] >= 0) {
            played.push_back(soundOfBuffer_[buffer]);
        }
    }
    // Each sound is one sample long: a few mixed frames end them all.
    headlessAudioPull(16);
    headlessAudioTakeLog();
    return played;
}
