// Appending little-endian fields to a string: the byte builders of the BMP and FNT fixtures.
#pragma once

#include <cstdint>
#include <string>

inline void put8(std::string& s, unsigned v) { s.push_back(static_cast<char>(v & 0xFF)); }
inline void put16(std::string& s, unsigned v) {
    put8(s, v);
    put8(s, v >> 8);
}
inline void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
