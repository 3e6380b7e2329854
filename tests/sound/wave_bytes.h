// Small builders of sound files and samples for the sound tests, so that no binary fixture
// lives in the tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline void putLE(std::string& s, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

struct WaveHeader {
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t blockAlign = 1;
    std::uint16_t bits = 8;
    std::uint32_t dataSize = 0;
};

// A canonical 44-byte RIFF/WAVE header with these numbers, then the samples. With
// correctTags false every tag and the format code are garbage.
inline std::string waveFile(const WaveHeader& h, const std::string& samples,
                            bool correctTags = true) {
    std::string s(44, '\0');
    s.replace(0, 4, correctTags ? "RIFF" : "XXXX");
    putLE(s, 4, 36 + h.dataSize, 4);
    s.replace(8, 8, correctTags ? "WAVEfmt " : "junkjunk");
    putLE(s, 16, 16, 4);
    putLE(s, 20, correctTags ? 1 : 0x7777, 2);
    putLE(s, 22, h.channels, 2);
    putLE(s, 24, h.rate, 4);
    putLE(s, 28, h.rate * h.blockAlign, 4);
    putLE(s, 32, h.blockAlign, 2);
    putLE(s, 34, h.bits, 2);
    s.replace(36, 4, correctTags ? "data" : "????");
    putLE(s, 40, h.dataSize, 4);
    return s + samples;
}

// 16-bit little-endian samples, as bytes.
inline std::string samples16(const std::vector<std::int16_t>& values) {
    std::string s(2 * values.size(), '\0');
    for (std::size_t i = 0; i < values.size(); ++i) {
        putLE(s, 2 * i, static_cast<std::uint16_t>(values[i]), 2);
    }
    return s;
}

// A mono 16-bit file at `rate` holding these samples.
inline std::string mono16File(std::uint32_t rate, const std::vector<std::int16_t>& values) {
    const std::string data = samples16(values);
    return waveFile({1, rate, 2, 16, static_cast<std::uint32_t>(data.size())}, data);
}

// The left channel of pulled stereo frames.
inline std::vector<std::int16_t> leftOf(const std::vector<std::int16_t>& stereo) {
    std::vector<std::int16_t> left;
    for (std::size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
    return left;
}
