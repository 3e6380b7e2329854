// Fuzz target: the font builder's reader of X11 PCF fonts (gzip-compressed or not), the game's
// font made from what it read, and that font read back by the game's own font reader, which
// must take every font the builder writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kit/kit_decoders.h"
#include "platform/kit/mgl.h"
#include "tools/fontbuild/fnt_writer.h"
#include "tools/fontbuild/game_font.h"
#include "tools/fontbuild/pcf_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto pcf = decodePcfFont(std::vector<std::uint8_t>(data, data + size), error);
    if (!pcf) return 0;
    // The font as both sources, in cells of up to 64 rows: every path of the conversion, while
    // no input makes hundreds of megabytes of glyphs.
    RasterFont font;
    std::string problem;
    if (makeGameFont(*pcf, &*pcf, 64, font, problem) != GameFontFit::made) return 0;
    font.face = "fuzz";
    const std::string fnt = fntVersion3(font);
    MGL_font* read = kit::decodeFnt(std::vector<std::uint8_t>(fnt.begin(), fnt.end()));
    if (!read) std::abort();
    // Read back as written: the height and each character's width; and every glyph drawn.
    static MGL_dc* dc = MGL_createMemoryDC(64, 48);
    MGL_makeCurrentDC(dc);
    MGL_selectFont(read);
    if (MGL_textHeight() != font.height) std::abort();
    for (int c = GAME_FONT_FIRST; c <= GAME_FONT_LAST; ++c) {
        const char text[2] = {static_cast<char>(c), '\0'};
        if (MGL_textWidth(text) != font.glyphs[static_cast<std::size_t>(c - GAME_FONT_FIRST)].width) std::abort();
        MGL_drawTextAt(-3, -2, text);
    }
    MGL_unloadFont(read);
    return 0;
}
