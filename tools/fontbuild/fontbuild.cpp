// fontbuild FONT_FOLDER OUTPUT: writes the game's font, a Windows raster font of version 3.0,
// from the New Century Schoolbook Bold bitmaps of the X11 100 dpi fonts.
//
// Of the sizes on offer, the largest whose cell (every glyph's ink, from the highest accent to
// the lowest descender) is at most 22 pixels tall is taken: quiz lines are 20 pixels apart.
// Characters 0x20 to 0xFF are those of Windows-1252: from the ISO 8859-1 font, except 0x80 to
// 0x9F, which come from the ISO 10646 font by their Unicode code points. Codes that
// Windows-1252 leaves empty, or that neither font has, show the question mark.
//
// A size whose ISO 8859-1 font is missing is passed over, and the ISO 10646 font may be missing;
// a font file that is there but cannot be read (no regular file, larger than any font, damaged,
// beyond what the game's fonts take) ends the build with 1 and says why, rather than leave the
// game a smaller size or the question mark in place of its letters.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/standard_output.h"
#include "tools/common/arguments.h"
#include "tools/common/output_file.h"
#include "tools/fontbuild/fnt_writer.h"
#include "tools/fontbuild/game_font.h"
#include "tools/fontbuild/pcf_font.h"

namespace {

constexpr int maxCellHeight = 22;

const toolargs::Usage USAGE = {
    "fontbuild",
    "fontbuild FONT_FOLDER OUTPUT\n",
    "Writes the game's font to the file OUTPUT from the New Century Schoolbook Bold bitmaps of\n"
    "the X11 100 dpi fonts in FONT_FOLDER. Exit code 0 when it was written, 1 when no size fits,\n"
    "a font cannot be read or OUTPUT could not be written, 2 for wrong arguments.\n",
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

// The font in path, or nothing when there is no file of that name; a font that is there but
// cannot be read ends the build.
std::optional<PcfFont> fontIn(const std::string& path) {
    std::string error;
    bool missing = false;
    std::optional<PcfFont> font = readPcfFont(path, error, missing);
    if (!font && !missing) {
        std::fprintf(stderr, "fontbuild: cannot read the font %s: %s\n", toolargs::shownName(path).c_str(),
                     error.c_str());
        std::exit(1);
    }
    return font;
}

}  // namespace

int main(int argc, char** argv) {
    checkStandardOutputAtExit(USAGE.program);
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
        const std::string latin1Path = latin1File(folder, size);
        const std::optional<PcfFont> latin1 = fontIn(latin1Path);
        if (!latin1) {
            std::fprintf(stderr, "fontbuild: no font %s\n", toolargs::shownName(latin1Path).c_str());
            continue;
        }
        const std::optional<PcfFont> unicode = fontIn(unicodeFile(folder, size));

        RasterFont font;
        std::string problem;
        const GameFontFit fit = makeGameFont(*latin1, unicode ? &*unicode : nullptr, maxCellHeight, font, problem);
        if (fit == GameFontFit::tooTall) continue;
        if (fit == GameFontFit::unusable) {
            std::fprintf(stderr, "fontbuild: cannot use ncenB%s of %s: %s\n", size,
                         toolargs::shownName(folder).c_str(), problem.c_str());
            return 1;
        }
        font.points = std::stoi(size);
        font.resolution = 100;
        font.weight = 700;
        font.copyright = "Copyright 1984-1989, 1994 Adobe Systems Incorporated.";
        font.face = "New Century Schoolbook";

        toolfiles::writeFileOrExit(USAGE.program, output, fntVersion3(font));
        std::printf("fontbuild: %s from ncenB%s, cell %d pixels, %s\n", toolargs::shownName(output).c_str(), size,
                    font.height, unicode ? "0x80-0x9F from the ISO 10646 font" : "no ISO 10646 font");
        return 0;
    }
    std::fprintf(stderr, "fontbuild: no New Century Schoolbook Bold of at most %d pixels in %s\n", maxCellHeight,
                 toolargs::shownName(folder).c_str());
    return 1;
}
