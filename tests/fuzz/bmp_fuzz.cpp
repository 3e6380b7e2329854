// Fuzz target: the BMP reader, with and without the palette, and a copy of what it read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/kit/kit_decoders.h"
#include "platform/kit/mgl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MGL_dc* dc = MGL_createMemoryDC(64, 48);
    std::vector<std::uint8_t> file(data, data + size);
    for (bool palette : {false, true}) {
        int failure = grOK;
        MGL_Bitmap* bitmap = kit::decodeBmp(file, palette, failure);
        if (bitmap) {
            MGL_drawBitmap(dc, -3, -2, bitmap, 0);
            MGL_drawBitmapTransparent(dc, 40, 30, bitmap, 0, 1);
        }
        MGL_freeBitmap(bitmap);
    }
    return 0;
}
