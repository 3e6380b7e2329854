// The kit's file readers working on a file's bytes, for the loaders and the fuzz targets.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kit/mgl.h"

namespace kit {

// The bitmap of a BMP file image, or null when the image is not an uncompressed 8-bit BMP or is
// cut short (failure grBadFile) or memory runs out (grNoMem). The palette only when asked for.
MGL_Bitmap* decodeBmp(const std::vector<std::uint8_t>& file, bool loadPalette, int& failure);

// The font of a raster font file image, or null when it is not of version 2.0 or 3.0, or it is
// shorter than its header says, or any table or glyph lies beyond its end.
MGL_font* decodeFnt(std::vector<std::uint8_t>&& file);

}  // namespace kit
