// How the kit finds and reads its bitmap and font files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kit {

// The whole content of the file, looked up by the given name, then under BITMAPS/ and FONTS/,
// then the same three under the folder named by MGL_ROOT. Backslashes in the name count as
// folder separators. Nothing when no regular file of that name is found or it cannot be read.
std::optional<std::vector<std::uint8_t>> readKitFile(const char* name);

// Little-endian fields of a file image; the caller has checked the bounds.
inline unsigned read16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
inline std::uint32_t read32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

}  // namespace kit
