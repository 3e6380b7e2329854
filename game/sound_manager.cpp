/*
 * Loads WAVE files into DirectSound buffers and plays them by number. SoundManager creates the
 * DirectSound object; setSoundWindow has to follow before addSound, which ignores requests while
 * there is no window. Each Sound reads its file once, in its constructor, and afterwards plays
 * from its buffer. If DirectSound cannot be created, soundAvailable is 0 and the manager's calls
 * return without doing anything, so the game runs on silently.
 */
#include "game/sound_manager.h"

#include "platform/kit/mgl.h"

namespace {

// The WAVE header is read as one 44-byte block; these fields are taken at fixed offsets and
// nothing else (no chunk tag, no format code) is looked at.
constexpr std::size_t HEADER_BYTES = 44;
constexpr std::size_t CHANNELS_AT = 22;
constexpr std::size_t RATE_AT = 24;
constexpr std::size_t BLOCK_ALIGN_AT = 32;
constexpr std::size_t BITS_AT = 34;
constexpr std::size_t DATA_SIZE_AT = 40;

// WAVE numbers are little-endian. Putting them together byte by byte works at any offset, without
// regard to alignment.
std::uint16_t read16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened before its shift, so that a high top byte does not run into the sign of an
// int. The bytes 44 AC 00 00 (hex) give 44100.
std::uint32_t read32(const unsigned char* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

// Reads exactly `bytes` bytes, or reports that it could not.
bool readWhole(std::FILE* file, void* to, std::uint32_t bytes) {
    // fread returns 0 for a size of 0, so an empty region has to be accepted separately.
    return bytes == 0 || std::fread(to, bytes, 1, file) == 1;
}

}  // namespace

// A sound that fails to load is reported as a fatal error here, not passed back to addSound.
Sound::Sound(IDirectSound* directSound, const char* fileName, std::uint32_t flags)
    : playFlags(flags) {
    if (!loadWave(directSound, fileName)) MGL_reportFatalError("Sound not found!");
}

int Sound::loadWave(IDirectSound* directSound, const char* fileName) {
    std::FILE* file = std::fopen(fileName, "rb");
    if (!file) return 0;
    unsigned char header[HEADER_BYTES];
    int loaded = 0;
    if (std::fread(header, HEADER_BYTES, 1, file) == 1) {
        const std::uint16_t channels = read16(header + CHANNELS_AT);
        const std::uint32_t rate = read32(header + RATE_AT);
        const std::uint16_t blockAlign = read16(header + BLOCK_ALIGN_AT);
        const std::uint16_t bits = read16(header + BITS_AT);
        const std::uint32_t dataSize = read32(header + DATA_SIZE_AT);
        // The order matters: createBuffer sets the buffer that fillBuffer then writes to, and &&
        // skips the filling when the creation failed.
        loaded = createBuffer(directSound, dataSize, rate, bits, blockAlign, channels > 1) &&
                 fillBuffer(buffer, file, dataSize, static_cast<long>(HEADER_BYTES));
    }
    std::fclose(file);
    // A buffer whose samples could not be read would play noise: it goes with the failure.
    if (!loaded && buffer) releaseBuffer();
    return loaded;
}

int Sound::createBuffer(IDirectSound* directSound, std::uint32_t dataSize,
                        std::uint32_t sampleRate, std::uint16_t bitsPerSample,
                        std::uint16_t blockAlign, int stereo) {
    PcmWaveFormat format{};
    format.formatTag = SOUND_FORMAT_PCM;
    format.channels = stereo ? 2 : 1;
    format.samplesPerSecond = sampleRate;
    // blockAlign is the size of one sample for all channels together: 22050 samples a second at 2
    // bytes give 44100.
    format.bytesPerSecond = sampleRate * blockAlign;
    format.blockAlign = blockAlign;
    format.bitsPerSample = bitsPerSample;
    DSBUFFERDESC desc{};
    desc.size = sizeof(DSBUFFERDESC);
    desc.flags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    desc.bufferBytes = dataSize;
    desc.reserved = 0;
    desc.format = &format;
    return directSound->CreateSoundBuffer(&desc, &buffer, nullptr) == DS_OK ? 1 : 0;
}

int Sound::fillBuffer(IDirectSoundBuffer* target, std::FILE* file, std::uint32_t size,
                      long offset) {
    // An offset of −1 means reading on from the file's current position; loadWave passes 44, the
    // first byte after the header.
    if (offset != -1 && std::fseek(file, offset, SEEK_SET) != 0) return 0;
    void* region1 = nullptr;
    void* region2 = nullptr;
    std::uint32_t bytes1 = 0;
    std::uint32_t bytes2 = 0;
    // A lock may wrap round the end of the circular buffer and then comes back as two regions.
    // They are filled one after the other from consecutive parts of the file; without a wrap the
    // second has 0 bytes.
    if (target->Lock(0, size, &region1, &bytes1, &region2, &bytes2, DSBLOCK_FROMWRITECURSOR) !=
        DS_OK) {
        return 0;
    }
    const bool read = readWhole(file, region1, bytes1) && readWhole(file, region2, bytes2);
    // Unlocked also after a short read, so that the buffer is never left locked.
    const bool unlocked = target->Unlock(region1, bytes1, region2, bytes2) == DS_OK;
    return read && unlocked ? 1 : 0;
}

void Sound::startPlaying() {
    if (!buffer) return;
    std::uint32_t status = 0;
    buffer->GetStatus(&status);
    // A request while the sound is still playing is dropped, so it neither starts over nor
    // overlaps itself.
    if (!(status & DSBSTATUS_PLAYING)) buffer->Play(0, 0, playFlags);
}

void Sound::stopPlaying() {
    if (!buffer) return;
    std::uint32_t status = 0;
    buffer->GetStatus(&status);
    // Stop leaves the play position where it is and nothing here rewinds it, so a later
    // startPlaying continues from that point.
    if (status & DSBSTATUS_PLAYING) buffer->Stop();
}

// Clearing the pointer makes a second call do nothing, and startPlaying and stopPlaying then
// return at once.
void Sound::releaseBuffer() {
    if (!buffer) return;
    buffer->Release();
    buffer = nullptr;
}

SoundManager::SoundManager() {
    soundAvailable = DirectSoundCreate(nullptr, &directSound, nullptr) == DS_OK ? 1 : 0;
}

// The buffers go first and the DirectSound object that made them last.
SoundManager::~SoundManager() {
    for (int i = 0; i < count; ++i) {
        if (!slots[i]) continue;
        slots[i]->releaseBuffer();
        delete slots[i];
        slots[i] = nullptr;
    }
    if (directSound) {
        directSound->Release();
        directSound = nullptr;
    }
}

void SoundManager::setSoundWindow(HWND window) {
    if (!soundAvailable) return;
    soundWindow = window;
    if (directSound->SetCooperativeLevel(window, DSSCL_NORMAL) != DS_OK) {
        MGL_reportFatalError("Can't set cooperative level for direct sound object!");
    }
}

void SoundManager::addSound(const char* fileName, int loop) {
    // A sound refused here takes no number, so the numbers given to playSound match the order of
    // the successful calls, starting at 0.
    if (!soundAvailable || !soundWindow || count >= MAX_SOUNDS) return;
    // Only a loop value of exactly 1 repeats the sound. The count is raised afterwards, once the
    // slot is filled.
    slots[count] = new Sound(directSound, fileName, loop == 1 ? DSBPLAY_LOOPING : 0);
    ++count;
}

void SoundManager::playSound(int number) {
    // The slots below count are filled by addSound, so this range check also keeps an empty slot
    // from being used.
    if (number < 0 || number >= count || !soundAvailable) return;
    slots[number]->startPlaying();
}

void SoundManager::stopSound(int number) {
    if (number < 0 || number >= count || !soundAvailable) return;
    slots[number]->stopPlaying();
}
