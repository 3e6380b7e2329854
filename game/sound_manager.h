// The game's sound effects: up to 20 WAVE files, each loaded whole into a sound buffer of its
// own at start-up, then played and stopped by number. Without a sound device every call does
// nothing and the game runs silent.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/sound/direct_sound.h"

// One loaded sound: its buffer and how it plays.
class Sound {
public:
    // Loads the file into a new buffer; a file that cannot be loaded is fatal: "Sound not found!".
    Sound(IDirectSound* directSound, const char* fileName, std::uint32_t playFlags);
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // 1 when the file's samples are in a new buffer, else 0 (and no buffer is left behind).
    int loadWave(IDirectSound* directSound, const char* fileName);
    int createBuffer(IDirectSound* directSound, std::uint32_t dataSize, std::uint32_t sampleRate,
                     std::uint16_t bitsPerSample, std::uint16_t blockAlign, int stereo);
    // Reads size bytes into the buffer, from offset bytes into the file (-1: from where it is).
    int fillBuffer(IDirectSoundBuffer* target, std::FILE* file, std::uint32_t size, long offset);
    void startPlaying();  // plays unless it is playing already
    void stopPlaying();   // stops if it is playing; the position stays
    void releaseBuffer();

    std::uint32_t playFlags;  // DSBPLAY_LOOPING or 0
    IDirectSoundBuffer* buffer = nullptr;
};

class SoundManager {
public:
    static constexpr int MAX_SOUNDS = 20;

    // Creates the device object of the default output; without one the manager stays silent.
    SoundManager();
    // Releases every sound's buffer, then the device object.
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // The window the device cooperates with; fatal when the device refuses it.
    void setSoundWindow(HWND window);
    // Loads the next sound (loop 1: it loops); ignored before the window is set and beyond 20.
    void addSound(const char* fileName, int loop);
    // Starts sound `number` unless it is playing; nothing for a number that is not loaded.
    void playSound(int number);
    // Stops sound `number` if it is playing.
    void stopSound(int number);

    // Kept per manager, not global, so that a tool or a test can build a manager of its own
    // beside the program's one.
    int soundAvailable = 0;
    HWND soundWindow = nullptr;
    IDirectSound* directSound = nullptr;
    Sound* slots[MAX_SOUNDS] = {};
    int count = 0;
};
