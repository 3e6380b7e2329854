// Fuzz target: the raster font reader, and every character drawn from what it read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/kit/kit_decoders.h"
#include "platform/kit/mgl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MGL_dc* dc = MGL_createMemoryDC(64, 48);
    MGL_makeCurrentDC(dc);
    MGL_font* font = kit::decodeFnt(std::vector<std::uint8_t>(data, data + size));
    if (font) {
        char text[256];
        for (int i = 0; i < 255; ++i) text[i] = static_cast<char>(i + 1);
        text[255] = '\0';
        MGL_selectFont(font);
        MGL_drawTextAt(-5, -3, text);
        MGL_drawTextAt(10, 40, text);
        (void)MGL_textWidth(text);
    }
    MGL_unloadFont(font);
    return 0;
}
