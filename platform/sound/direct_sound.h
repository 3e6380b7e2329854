// The sound device: one device object for the default output, static buffers that each hold a
// whole sound's PCM samples, and play / stop / status per buffer. The device's mixer sums the
// playing buffers into the output; which output that is (SDL audio for the game, a pulled one
// without a thread for tests) is decided when linking (platform/sound/audio_output.h).
//
// Every call returns DS_OK (0) on success and a negative SoundResult otherwise. Calls come from
// one thread (the game's); the output may pull samples on a thread of its own.
#pragma once

#include <cstdint>

#include "platform/framework/active_window.h"

using SoundResult = std::int32_t;

constexpr SoundResult DS_OK = 0;
constexpr SoundResult SOUND_ERR_INVALID_CALL = -1;  // a bad argument or a call out of order
constexpr SoundResult SOUND_ERR_NO_DEVICE = -2;     // no output device could be opened
constexpr SoundResult SOUND_ERR_BAD_FORMAT = -3;    // a sample format the mixer cannot play
constexpr SoundResult SOUND_ERR_NO_MEMORY = -4;

// Cooperative levels: the device is shared with the other programs of the desktop.
constexpr std::uint32_t DSSCL_NORMAL = 1;

// Buffer capabilities. Frequency, pan and volume controls are accepted; the mixer plays every
// buffer at its own rate, centred, at full volume.
constexpr std::uint32_t DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr std::uint32_t DSBCAPS_CTRLPAN = 0x40;
constexpr std::uint32_t DSBCAPS_CTRLVOLUME = 0x80;

constexpr std::uint32_t DSBPLAY_LOOPING = 1;          // Play: repeat until stopped
constexpr std::uint32_t DSBSTATUS_PLAYING = 1;        // GetStatus: set while the buffer plays
constexpr std::uint32_t DSBLOCK_FROMWRITECURSOR = 1;  // Lock: start at the write cursor

constexpr std::uint16_t SOUND_FORMAT_PCM = 1;

// The largest buffer the device makes (256 MiB less one byte): far beyond any sound effect,
// small enough that a wrong size in a file header cannot exhaust memory.
constexpr std::uint32_t SOUND_BUFFER_MAX_BYTES = 0x0FFFFFFF;

// The sample format of a buffer. Playable: PCM, 1 or 2 channels, 8-bit unsigned or 16-bit
// signed little-endian samples, channels interleaved, 1 to 384000 frames a second,
// blockAlign = channels × bitsPerSample / 8, bytesPerSecond = samplesPerSecond × blockAlign.
struct PcmWaveFormat {
    std::uint16_t formatTag;
    std::uint16_t channels;
    std::uint32_t samplesPerSecond;
    std::uint32_t bytesPerSecond;
    std::uint16_t blockAlign;
    std::uint16_t bitsPerSample;
};

// What CreateSoundBuffer makes: size is sizeof(DSBUFFERDESC), flags a combination of the
// DSBCAPS_ values, bufferBytes from 1 block to SOUND_BUFFER_MAX_BYTES, reserved 0.
struct DSBUFFERDESC {
    std::uint32_t size;
    std::uint32_t flags;
    std::uint32_t bufferBytes;
    std::uint32_t reserved;
    const PcmWaveFormat* format;
};

class IDirectSoundBuffer;

class IDirectSound {
public:
    // Only DSSCL_NORMAL, with the window the game runs in (not null).
    SoundResult SetCooperativeLevel(HWND window, std::uint32_t level);
    // A new static buffer of desc->bufferBytes zero bytes in desc->format; *buffer is null on
    // failure. outer must be null.
    SoundResult CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer,
                                  void* outer);
    // Gives up the caller's hold on the device; the output closes once every buffer made by it
    // is released too. Returns the holds left.
    std::uint32_t Release();

protected:
    IDirectSound() = default;
    ~IDirectSound() = default;
};

class IDirectSoundBuffer {
public:
    // Hands out `bytes` bytes of the buffer to write, from byte `offset`, or from the write
    // cursor (the play position) with DSBLOCK_FROMWRITECURSOR. Past the end the region wraps to
    // the start: region1 runs to the end at most, region2 (null and 0 when not needed) holds
    // the rest. A locked buffer is silent until Unlock; a second Lock fails.
    SoundResult Lock(std::uint32_t offset, std::uint32_t bytes, void** region1,
                     std::uint32_t* bytes1, void** region2, std::uint32_t* bytes2,
                     std::uint32_t flags);
    // Takes back exactly the regions and byte counts that Lock handed out.
    SoundResult Unlock(void* region1, std::uint32_t bytes1, void* region2, std::uint32_t bytes2);
    // DSBSTATUS_PLAYING while the buffer plays.
    SoundResult GetStatus(std::uint32_t* status);
    // Plays from the current position (reserved and priority 0). Without DSBPLAY_LOOPING it
    // stops at its end, clears its playing bit and goes back to its start; with it it wraps to
    // its start without a gap until stopped. Playing a playing buffer only changes its looping.
    SoundResult Play(std::uint32_t reserved, std::uint32_t priority, std::uint32_t flags);
    // Stops where it is: the next Play goes on from there.
    SoundResult Stop();
    // Stops and frees the buffer. Returns 0.
    std::uint32_t Release();

protected:
    IDirectSoundBuffer() = default;
    ~IDirectSoundBuffer() = default;
};

// Opens the default output (deviceId null; no other device is known) and makes the device
// object; outer must be null. Fails with SOUND_ERR_NO_DEVICE, *device null, when no output can
// be opened: the game then runs silent.
SoundResult DirectSoundCreate(const void* deviceId, IDirectSound** device, void* outer);
