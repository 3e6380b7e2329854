// The game's side of the framework: its driver options and mode filter, the display set-up run
// after every mode set, and the callbacks that do little or nothing.
#pragma once

#include "platform/framework/framework.h"

// All display drivers, no OpenGL; main narrows the mode flags to 8-bit modes.
extern FrameworkDriverOptions driverOptions;

// 1 for 640 × 480 at 8 bits a pixel, whatever the flags; else 0.
int acceptMode(int width, int height, int bitsPerPixel, int modeFlags);

// Everything that belongs to one display mode: the back buffer's pixels, colour 11, the 3 × 3
// pen, the game font, the floating-point control and the colour-cube palette.
void setUpDisplay();

// The game's 256 colours: a 6 × 6 × 6 colour cube in entries 0 to 215 (entry 36·b + 6·g + r
// holds blue 51·b, green 51·g, red 51·r), black in 216 to 255.
void fillGamePalette(MGL_PaletteEntry (&palette)[256]);

// Round to nearest with all floating-point exceptions masked.
void resetFloatingPoint();

void onMouseDown(MGL_EventRecord* event);
void onModeSwitched(FrameworkModeInfo* mode, int windowed);
void onActivate(int active);
int onSuspend(MGL_dc* dc, int flag);
