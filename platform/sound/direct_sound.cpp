// The device object and its static buffers, on the mixer and the linked back end's output.
#include "platform/sound/direct_sound.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/sound/audio_output.h"
#include "platform/sound/sound_mixer.h"

namespace {

// Implements the sound device's calls by turning each buffer into a voice that the device's mixer
// sums whenever the output pulls samples. DirectSoundCreate opens the output, CreateSoundBuffer
// registers a voice, and Lock, Unlock, Play, Stop and GetStatus then work on that voice's fields.
// The output may pull on its own thread, so a registered voice is touched under the mixer's mutex.
// Device and buffers share one count of holds, so the output stays open until the caller's hold
// and the last buffer are gone, in either order.
struct SoundDevice;

// The mixer keeps the address of voice, so a buffer stays where it was allocated and leaves the
// mixer before it is deleted.
struct SoundBuffer final : IDirectSoundBuffer {
    SoundDevice* device = nullptr;
    int number = 0;
    std::uint32_t bytes = 0;
    std::uint8_t* data = nullptr;  // calloc'd: pages of a large buffer cost nothing until written
    SoundVoice voice;
    // The regions that Lock handed out, for Unlock to check.
    void* lockedRegion1 = nullptr;
    void* lockedRegion2 = nullptr;
    std::uint32_t lockedBytes1 = 0;
    std::uint32_t lockedBytes2 = 0;

    ~SoundBuffer() { std::free(data); }
};

struct SoundDevice final : IDirectSound {
    SoundMixer mixer;
    AudioOutput* output = nullptr;
    // The caller's hold plus one per live buffer; only the game's thread changes it.
    std::uint32_t holds = 1;
    // Never goes down, so a released buffer's number is not given out again.
    int buffersMade = 0;

    void note(SoundEventKind kind, int buffer) {
        audioOutputNote(output, SoundEvent{kind, buffer, nullptr, 0, 0, 0});
    }

    // Gives up one hold; the last one closes the output before deleting the device, because the
    // output pulls from the mixer inside it until the close returns. With two live buffers holds
    // is 3: the caller's release leaves 2, and the second buffer's release ends the device.
    std::uint32_t drop() {
        if (--holds > 0) return holds;
        audioOutputClose(output);
        delete this;
        return 0;
    }
};

SoundDevice* deviceOf(IDirectSound* d) { return static_cast<SoundDevice*>(d); }
SoundBuffer* bufferOf(IDirectSoundBuffer* b) { return static_cast<SoundBuffer*>(b); }

// 16-bit stereo at 44100 needs blockAlign 4 and bytesPerSecond 176400. A format that passes has a
// blockAlign of at least 1, so CreateSoundBuffer can divide by it.
bool playable(const PcmWaveFormat& f) {
    if (f.formatTag != SOUND_FORMAT_PCM) return false;
    if (f.channels != 1 && f.channels != 2) return false;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
    if (f.samplesPerSecond == 0 || f.samplesPerSecond > 384000) return false;
    if (f.blockAlign != f.channels * f.bitsPerSample / 8) return false;
    return f.bytesPerSecond == f.samplesPerSecond * f.blockAlign;
}

constexpr std::uint32_t KNOWN_CAPS = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

}  // namespace

SoundResult DirectSoundCreate(const void* deviceId, IDirectSound** device, void* outer) {
    if (!device) return SOUND_ERR_INVALID_CALL;
    *device = nullptr;
    if (outer) return SOUND_ERR_INVALID_CALL;
    if (deviceId) return SOUND_ERR_NO_DEVICE;
    auto made = std::make_unique<SoundDevice>();
    int rate = 0;
    made->output = audioOutputOpen(&made->mixer, &rate);
    if (!made->output) return SOUND_ERR_NO_DEVICE;
    // No voice exists yet, so a pull that comes before this line gets silence and does not use the
    // rate.
    made->mixer.setOutputRate(rate);
    made->note(SoundEventKind::DeviceCreated, -1);
    *device = made.release();
    return DS_OK;
}

SoundResult IDirectSound::SetCooperativeLevel(HWND window, std::uint32_t level) {
    if (!window || level != DSSCL_NORMAL) return SOUND_ERR_INVALID_CALL;
    return DS_OK;
}

SoundResult IDirectSound::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer,
                                            void* outer) {
    if (!buffer) return SOUND_ERR_INVALID_CALL;
    *buffer = nullptr;
    if (!desc || outer || desc->size != sizeof(DSBUFFERDESC) || desc->reserved != 0 ||
        (desc->flags & ~KNOWN_CAPS) != 0 || !desc->format) {
        return SOUND_ERR_INVALID_CALL;
    }
    const PcmWaveFormat& format = *desc->format;
    if (!playable(format) || desc->bufferBytes < format.blockAlign ||
        desc->bufferBytes > SOUND_BUFFER_MAX_BYTES) {
        return SOUND_ERR_BAD_FORMAT;
    }
    SoundDevice* device = deviceOf(this);
    auto made = std::make_unique<SoundBuffer>();
    made->data = static_cast<std::uint8_t*>(std::calloc(desc->bufferBytes, 1));
    if (!made->data) return SOUND_ERR_NO_MEMORY;
    made->device = device;
    // Taken after the last check that can fail, so a refused buffer leaves no gap in the numbers.
    made->number = device->buffersMade++;
    made->bytes = desc->bufferBytes;
    SoundVoice& v = made->voice;
    v.data = made->data;
    // A partial frame at the end is not played: 10 bytes at blockAlign 4 make 2 frames, though
    // Lock still hands out all 10 bytes.
    v.frames = desc->bufferBytes / format.blockAlign;
    v.channels = format.channels;
    v.bitsPerSample = format.bitsPerSample;
    v.blockAlign = format.blockAlign;
    v.rate = format.samplesPerSecond;
    {
        std::lock_guard<std::mutex> hold(device->mixer.mutex());
        // The voice is filled in before this, since the next pull may already read it.
        device->mixer.addVoice(&v);
    }
    ++device->holds;
    audioOutputNote(device->output, SoundEvent{SoundEventKind::BufferCreated, made->number,
                                               &format, desc->bufferBytes, desc->flags, 0});
    *buffer = made.release();
    return DS_OK;
}

std::uint32_t IDirectSound::Release() {
    SoundDevice* device = deviceOf(this);
    // Noted before the drop, which may close the output.
    device->note(SoundEventKind::DeviceReleased, -1);
    return device->drop();
}

SoundResult IDirectSoundBuffer::Lock(std::uint32_t offset, std::uint32_t bytes, void** region1,
                                     std::uint32_t* bytes1, void** region2,
                                     std::uint32_t* bytes2, std::uint32_t flags) {
    SoundBuffer* b = bufferOf(this);
    if (!region1 || !bytes1 || bytes == 0 || bytes > b->bytes) return SOUND_ERR_INVALID_CALL;
    std::lock_guard<std::mutex> hold(b->device->mixer.mutex());
    if (b->voice.locked) return SOUND_ERR_INVALID_CALL;
    // The upper 32 bits of position are the frame and the lower 32 its fraction: frame 5 at
    // blockAlign 4 starts at byte 20. The offset argument is ignored in this case.
    const std::uint32_t start =
        (flags & DSBLOCK_FROMWRITECURSOR)
            ? static_cast<std::uint32_t>(b->voice.position >> 32) * b->voice.blockAlign
            : offset;
    if (start >= b->bytes) return SOUND_ERR_INVALID_CALL;
    // In a 100-byte buffer, 50 bytes from offset 80 give 20 bytes at the end and 30 at the start.
    // As bytes is at most the buffer's size, the two regions cannot overlap.
    const std::uint32_t first = std::min(bytes, b->bytes - start);
    const std::uint32_t rest = bytes - first;
    // Refused before any field changes, so the buffer stays unlocked.
    if (rest > 0 && (!region2 || !bytes2)) return SOUND_ERR_INVALID_CALL;
    b->lockedRegion1 = b->data + start;
    b->lockedBytes1 = first;
    b->lockedRegion2 = rest > 0 ? b->data : nullptr;
    b->lockedBytes2 = rest;
    // The mixer skips a locked voice, which lets the caller write the samples after the mutex is
    // released. Its position and playing bit stay as they are.
    b->voice.locked = true;
    *region1 = b->lockedRegion1;
    *bytes1 = first;
    if (region2) *region2 = b->lockedRegion2;
    if (bytes2) *bytes2 = rest;
    return DS_OK;
}

SoundResult IDirectSoundBuffer::Unlock(void* region1, std::uint32_t bytes1, void* region2,
                                       std::uint32_t bytes2) {
    SoundBuffer* b = bufferOf(this);
    std::lock_guard<std::mutex> hold(b->device->mixer.mutex());
    // A mismatch leaves the buffer locked and silent. Where Lock needed no second region, null and
    // 0 must come back for it.
    if (!b->voice.locked || region1 != b->lockedRegion1 || bytes1 != b->lockedBytes1 ||
        region2 != b->lockedRegion2 || bytes2 != b->lockedBytes2) {
        return SOUND_ERR_INVALID_CALL;
    }
    b->voice.locked = false;
    return DS_OK;
}

SoundResult IDirectSoundBuffer::GetStatus(std::uint32_t* status) {
    if (!status) return SOUND_ERR_INVALID_CALL;
    SoundBuffer* b = bufferOf(this);
    // The mixer clears the playing bit itself when a sound ends, perhaps on the output's thread.
    std::lock_guard<std::mutex> hold(b->device->mixer.mutex());
    *status = b->voice.playing ? DSBSTATUS_PLAYING : 0;
    return DS_OK;
}

SoundResult IDirectSoundBuffer::Play(std::uint32_t reserved, std::uint32_t priority,
                                     std::uint32_t flags) {
    if (reserved != 0 || priority != 0 || (flags & ~DSBPLAY_LOOPING) != 0) {
        return SOUND_ERR_INVALID_CALL;
    }
    SoundBuffer* b = bufferOf(this);
    {
        std::lock_guard<std::mutex> hold(b->device->mixer.mutex());
        // The position is left alone: a stopped buffer goes on from there, and one that ran out
        // was already set back to 0 by the mixer.
        b->voice.playing = true;
        b->voice.looping = (flags & DSBPLAY_LOOPING) != 0;
    }
    // Sent once the mutex is released, so the back end's code does not run under it.
    audioOutputNote(b->device->output,
                    SoundEvent{SoundEventKind::Played, b->number, nullptr, 0, 0, flags});
    return DS_OK;
}

SoundResult IDirectSoundBuffer::Stop() {
    SoundBuffer* b = bufferOf(this);
    {
        std::lock_guard<std::mutex> hold(b->device->mixer.mutex());
        b->voice.playing = false;
    }
    b->device->note(SoundEventKind::Stopped, b->number);
    return DS_OK;
}

std::uint32_t IDirectSoundBuffer::Release() {
    SoundBuffer* b = bufferOf(this);
    SoundDevice* device = b->device;
    {
        // Taking the mutex waits for a mix in progress, so no pull can still be reading the
        // samples when they are freed. It must be released before the drop, which may destroy the
        // mixer that owns it.
        std::lock_guard<std::mutex> hold(device->mixer.mutex());
        device->mixer.removeVoice(&b->voice);
    }
    device->note(SoundEventKind::BufferReleased, b->number);
    delete b;
    device->drop();
    return 0;
}
