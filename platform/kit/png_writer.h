// Writes 8-bit frames as indexed PNG files (frame capture, model viewers, test output).
#pragma once

#include <cstdint>

#include "platform/kit/mgl.h"

// Writes an 8-bit indexed PNG: width × height pixels read row by row from pixels, stride bytes
// apart; the pixel values are the colour indices, and the 256 entries of palette256 become the
// file's palette (red, green, blue; the reserved byte is dropped). The file is written whole or
// not at all (platform/kit/whole_file.h, which says how links, pipes, /dev/stdout and signals
// are met): false, with errno saying why, when it cannot be written (EINVAL for a size that is
// not positive or a stride shorter than a row), and then no part of it is left under path.
// Every signal disposition and mask is as it was when it returns, so the game may call it.
bool writeIndexedPng(const char* path, const std::uint8_t* pixels, int width, int height,
                     int stride, const MGL_PaletteEntry* palette256);
