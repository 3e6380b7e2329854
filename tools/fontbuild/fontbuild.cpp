// fontbuild FONT_FOLDER OUTPUT: writes the game's font, a Windows raster font of version 3.0,
// from the New Century Schoolbook Bold bitmaps of the X11 100 dpi fonts.
//
// Of the sizes on offer, the largest whose cell (every glyph's ink, from the highest accent to
// the lowest descender) is at most 22 pixels tall is taken: quiz lines are 20 pixels apart.
// Characters 0x20 to 0xFF are those of Windows-1252: from the ISO 8859-1 font, except 0x80 to
// 0x9F, which come from the ISO 10646 font by their Unicode code points. Codes that
// Windows-1252 leaves empty, or that neither font has, show the question mark.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/kit/windows1252.h"
#include "tools/common/arguments.h"
#include "tools/common/output_file.h"
#include "tools/fontbuild/fnt_writer.h"
#include "tools/fontbuild/pcf_font.h"

namespace {

constexpr int maxCellHeight = 22;
constexpr int firstChar = 0x20;
constexpr int lastChar = 0xFF;
constexpr int fallbackChar = '?';

struct Sources {
    PcfFont latin1;
    std::optional<PcfFont> unicode;
};

// The source glyph of a Windows-1252 character, or null when neither font has it. What the
// ISO 8859-1 font holds at 0x80 to 0x9F are control codes, not these characters.
const PcfGlyph* sourceGlyph(const Sources& fonts, int c) {
    if (c < 0x80 || c > 0x9F) return fonts.latin1.glyphFor(static_cast<unsigned>(c));
    const auto code = static_cast<unsigned>(windows1252CodePoint(static_cast<unsigned char>(c)));
    if (code == 0 || !fonts.unicode) return nullptr;
    return fonts.unicode->glyphFor(code);
}

struct Cell {
    int ascent = 0, descent = 0;
    int height() const { return ascent + descent; }
};

// The glyph for each character, the fallback where there is none.
std::vector<const PcfGlyph*> chooseGlyphs(const Sources& fonts) {
    std::vector<const PcfGlyph*> chosen;
    const PcfGlyph* fallback = fonts.latin1.glyphFor(fallbackChar);
    for (int c = firstChar; c <= lastChar; ++c) {
        const PcfGlyph* g = sourceGlyph(fonts, c);
        chosen.push_back(g ? g : fallback);
    }
    return chosen;
}

Cell cellOf(const PcfFont& font, const std::vector<const PcfGlyph*>& glyphs) {
    Cell cell{font.ascent, font.descent};
    for (const PcfGlyph* g : glyphs) {
        cell.ascent = std::max(cell.ascent, g->ascent);
        cell.descent = std::max(cell.descent, g->descent);
    }
    return cell;
}

// The glyph in a cell of the font's height: the origin at column 0 unless ink lies left of it,
// in which case the glyph widens so that no ink is lost.
RasterGlyph rasterGlyph(const PcfGlyph& g, const Cell& cell) {
    int left = std::min(0, g.leftBearing);
    RasterGlyph out;
    out.width = std::max(g.advance, g.rightBearing) - left;
    out.pixels.assign(static_cast<std::size_t>(out.width * cell.height()), 0);
    for (int row = 0; row < g.ascent + g.descent; ++row) {
        for (int column = 0; column < g.rightBearing - g.leftBearing; ++column) {
            if (!g.inkAt(column, row)) continue;
            int x = column + g.leftBearing - left;
            int y = row + cell.ascent - g.ascent;
            out.pixels[static_cast<std::size_t>(y * out.width + x)] = 1;
        }
    }
    return out;
}

const toolargs::Usage USAGE = {
    "fontbuild",
    "fontbuild FONT_FOLDER OUTPUT\n",
    "Writes the game's font to the file OUTPUT from the New Century Schoolbook Bold bitmaps of\n"
    "the X11 100 dpi fonts in FONT_FOLDER. Exit code 0 when it was written, 1 when no size fits\n"
    "or OUTPUT could not be written, 2 for wrong arguments.\n",
};

// The sizes tried, the largest first, and the two files read for each: the Latin-1 font and
// the ISO 10646 one that has 0x80-0x9F.
const char* const SIZES[] = {"24", "18", "14", "12", "10", "08"};
std::string latin1File(const std::string& folder, const char* size) {
    return folder + "/ncenB" + size + "-ISO8859-1.pcf.gz";
}
std::string unicodeFile(const std::string& folder, const char* size) {
    return folder + "/ncenB" + size + ".pcf.gz";
}

}  // namespace

int main(int argc, char** argv) {
    toolargs::Arguments arguments(argc, argv, USAGE);
    const std::vector<const char*> operands = arguments.operands({"FONT_FOLDER", "OUTPUT"});
    const std::string folder = operands[0];
    const char* output = operands[1];
    std::vector<toolfiles::NamedFile> fonts;  // those there to be read
    for (const char* size : SIZES)
        for (const std::string& file : {latin1File(folder, size), unicodeFile(folder, size)})
            if (::access(file.c_str(), F_OK) == 0) fonts.push_back({file, "the font " + toolargs::quoted(file)});
    toolfiles::refuseOneFileTwice(arguments, {{output, "OUTPUT " + toolargs::quoted(output)}}, fonts);
    for (const char* size : SIZES) {
        std::string error;
        std::string latin1Path = latin1File(folder, size);
        auto latin1 = readPcfFont(latin1Path, error);
        if (!latin1) {
            std::fprintf(stderr, "fontbuild: %s: %s\n", latin1Path.c_str(), error.c_str());
            continue;
        }
        Sources fonts{std::move(*latin1), readPcfFont(unicodeFile(folder, size), error)};
        if (!fonts.latin1.glyphFor(fallbackChar) || !fonts.latin1.glyphFor(' ')) {
            std::fprintf(stderr, "fontbuild: %s lacks the space or the question mark\n", latin1Path.c_str());
            return 1;
        }
        std::vector<const PcfGlyph*> glyphs = chooseGlyphs(fonts);
        Cell cell = cellOf(fonts.latin1, glyphs);
        if (cell.height() > maxCellHeight) continue;

        RasterFont font;
        font.height = cell.height();
        font.ascent = cell.ascent;
        font.points = std::stoi(size);
        font.resolution = 100;
        font.weight = 700;
        font.copyright = "Copyright 1984-1989, 1994 Adobe Systems Incorporated.";
        font.face = "New Century Schoolbook";
        font.firstChar = firstChar;
        font.defaultChar = fallbackChar;
        font.breakChar = ' ';
        for (const PcfGlyph* g : glyphs) font.glyphs.push_back(rasterGlyph(*g, cell));

        toolfiles::writeFileOrExit(USAGE.program, output, fntVersion3(font));
        std::printf("fontbuild: %s from ncenB%s, cell %d pixels, %s\n", output, size, font.height,
                    fonts.unicode ? "0x80-0x9F from the ISO 10646 font" : "no ISO 10646 font");
        return 0;
    }
    std::fprintf(stderr, "fontbuild: no New Century Schoolbook Bold of at most %d pixels in %s\n",
                 maxCellHeight, folder.c_str());
    return 1;
}
