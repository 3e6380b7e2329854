/*
 * Turns a Signal into a complete WAV image in memory, header first and samples after, and hands it
 * to writeWholeFile in one call.
 */
#include "platform/kit/whole_file.h"
#include "tools/soundbuild/synth.h"

namespace soundbuild {

bool writeWav(const Signal& s, const std::string& path) {
    std::vector<std::uint8_t> out;
    auto u16 = [&](unsigned v) { out.push_back(v & 255); out.push_back((v >> 8) & 255); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    std::uint32_t dataBytes = std::uint32_t(s.size() * 2);
    for (char c : std::string("RIFF")) out.push_back(std::uint8_t(c));
    // The RIFF size leaves out its own 8 leading bytes, hence 44 - 8 = 36.
    u32(36 + dataBytes);
    for (char c : std::string("WAVEfmt ")) out.push_back(std::uint8_t(c));
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);   // block align
    u16(16);  // bits per sample
    for (char c : std::string("data")) out.push_back(std::uint8_t(c));
    u32(dataBytes);
    for (double v : s) {
        // Clamping first keeps loud samples from wrapping; -1.0 gives -32767, stored as 01 80.
        long q = std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32767);
        u16(unsigned(q) & 0xFFFF);
    }
    return writeWholeFile(path, out.data(), out.size());
}

}  // namespace soundbuild
