// A raster font file of version 2.0 small enough to write from a test: characters 32 to 127,
// each a filled box of 4 × 6 pixels. Stands in for the game font where the test only needs the
// game to start.
#pragma once

#include <string>

#include "tests/support/font_file.h"

inline std::string tinyFontFile() {
    return fixedPitchFontFile(32, 127, 4, 6, [](int, char* rows) {
        for (int r = 0; r < 6; ++r) rows[r] = static_cast<char>(0xf0);
    });
}
