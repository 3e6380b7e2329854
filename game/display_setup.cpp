#include "game/display_setup.h"

#include <cfenv>

#include "game/colours.h"
#include "game/globals.h"

FrameworkDriverOptions driverOptions = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 15};

int acceptMode(int width, int height, int bitsPerPixel, int /*modeFlags*/) {
    return width == screenWidth && height == screenHeight && bitsPerPixel == 8 ? 1 : 0;
}

void resetFloatingPoint() {
    // The game's floats are computed in SSE registers at single precision already, so only
    // the rounding and the exception masks need setting; both are the defaults on x86-64.
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_TONEAREST);
#if defined(__GLIBC__)
    fedisableexcept(FE_ALL_EXCEPT);
#endif
}

void fillGamePalette(MGL_PaletteEntry (&palette)[256]) {
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            for (int k = 0; k < 6; ++k) {
                MGL_PaletteEntry& entry = palette[36 * i + 6 * j + k];
                entry.blue = static_cast<std::uint8_t>(51 * i);
                entry.green = static_cast<std::uint8_t>(51 * j);
                entry.red = static_cast<std::uint8_t>(51 * k);
                entry.alpha = 0;
            }
        }
    }
    for (int index = 216; index < 256; ++index) palette[index] = {0, 0, 0, 0};
}

void setUpDisplay() {
    // The framework replaces its draw surface at every mode set, so it is read anew here.
    frameBuffer = (*drawContextRef)->surface;
    MGL_setDrawColor(NORMAL_COLOUR);
    MGL_setPenDimensions(3, 3);
    if (!MGL_selectFont(gameFont)) MGL_reportFatalError("Couldn't use Font!");
    resetFloatingPoint();

    MGL_PaletteEntry palette[256];
    fillGamePalette(palette);
    frameworkSetPalette(palette, 256, 0);
    frameworkRealizePalette(256, 0, 1);
}

void onMouseDown(MGL_EventRecord* /*event*/) {}

void onModeSwitched(FrameworkModeInfo* /*mode*/, int /*windowed*/) { setUpDisplay(); }

void onActivate(int /*active*/) {}

int onSuspend(MGL_dc* /*dc*/, int /*flag*/) { return 1; }
