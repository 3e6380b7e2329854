// The graphics kit: 8-bit drawing surfaces, palette records, bitmap and font files, text,
// rectangles, bevel borders, lines with a pen, surface locking, result codes and the one
// fatal-error routine. Pure C++: it knows no window; the framework (platform/framework/) makes a
// surface for the back buffer and makes it current, and a back end shows it.
//
// Drawing calls without a surface argument draw into the current surface (MGL_makeCurrentDC),
// in its current colour, pen and font, clipped to the surface.
#pragma once

#include <cstdint>
#include <string>

// One palette entry, in the order blue, green, red, reserved.
struct MGL_PaletteEntry {
    std::uint8_t blue;
    std::uint8_t green;
    std::uint8_t red;
    std::uint8_t alpha;  // reserved; carries nothing
};

// An 8-bit picture in memory, rows top-down, bytesPerLine bytes a row. pal is null unless the
// file's palette was asked for when loading.
struct MGL_Bitmap {
    int width;
    int height;
    int bitsPerPixel;
    int bytesPerLine;
    std::uint8_t* surface;
    MGL_PaletteEntry* pal;
};

struct MGL_font;  // a loaded raster font; opaque

// A drawing surface: 8-bit pixels, rows top-down, bytesPerLine bytes a row, and the drawing
// state that the drawing calls use.
struct MGL_dc {
    std::uint8_t* surface;
    int width;
    int height;
    int bytesPerLine;
    int color;      // palette index of lines, rectangles and text
    int penWidth;   // a line is drawn with a pen of penWidth × penHeight pixels
    int penHeight;
    MGL_font* font;
};

// Surfaces. The framework makes the back buffer with MGL_createMemoryDC and makes it current.
// A new surface is all 0, width bytes a row, colour 0, a 1 × 1 pen and no font; null (result
// grInvalidMode or grNoMem) for a size outside 1 to 32768 or when memory runs out. Destroying
// the current surface leaves no surface current.
MGL_dc* MGL_createMemoryDC(int width, int height);
void MGL_destroyDC(MGL_dc* dc);
void MGL_makeCurrentDC(MGL_dc* dc);
MGL_dc* MGL_getCurrentDC();

// Drawing state of the current surface.
void MGL_setDrawColor(int color);
void MGL_setPenDimensions(int width, int height);

// A line from (x1, y1) to (x2, y2) with the pen: each point of the line paints the pen's
// rectangle with the point as its top-left corner. Clipped.
void MGL_drawLine(int x1, int y1, int x2, int y2);
// Fills columns left to right − 1 and rows top to bottom − 1 in the current colour. Clipped.
void MGL_fillRectangle(int left, int top, int right, int bottom);
// A border of the given line width around the rectangle (right and bottom exclusive):
// style 1 raised (light top-left, dark bottom-right), 0 sunk (the reverse). Drawn inside the
// rectangle in the two border colours below; the current colour is left as it is. Clipped.
void MGL_drawBevelBorder(int left, int top, int right, int bottom, int style, int width);
// The border colours, as indices of the game's palette: grey 204 and grey 102.
constexpr int MGL_BEVEL_LIGHT = 172;
constexpr int MGL_BEVEL_DARK = 86;
// Copies the bitmap with its top-left corner at (x, y); pixel values are copied unchanged.
// mode is the kit's raster operation; 0 replaces (the only one the kit has). Clipped.
void MGL_drawBitmap(MGL_dc* dc, int x, int y, const MGL_Bitmap* bitmap, int mode);
// As MGL_drawBitmap, but source pixels of the transparent colour are skipped. transparentMode
// 1 means the colour is that of the source (the only mode the kit has). Clipped.
void MGL_drawBitmapTransparent(MGL_dc* dc, int x, int y, const MGL_Bitmap* bitmap,
                               int transparent, int transparentMode);
// The text's top-left corner at (x, y), in the current font and colour: glyph pixels only,
// nothing behind them. One byte a character (Windows-1252); a character the font lacks shows
// the font's default glyph. Nothing without a font. Clipped.
void MGL_drawTextAt(int x, int y, const char* text);
// Width in pixels of the text in the current font (0 without a font).
int MGL_textWidth(const char* text);
// Height of a line of the current font (0 without a font).
int MGL_textHeight();

// Windows BMP, 8 bits a pixel, uncompressed, bottom-up or top-down rows, loaded without any
// display. Pixels stay palette indices, rows top-down, bytesPerLine = width. The file's
// palette (256 entries, those the file lacks black) is kept only when loadPalette is nonzero.
// Looked up by the given name, then BITMAPS/name and FONTS/name, then the same three under the
// folder named by MGL_ROOT; a backslash counts as a folder separator. Null for a missing
// (result grBitmapNotFound), truncated, compressed or otherwise unreadable file (grBadFile).
MGL_Bitmap* MGL_loadBitmapFile(const char* name, int loadPalette);
void MGL_freeBitmap(MGL_Bitmap* bitmap);

// Windows raster font files (.fnt, versions 2.0 and 3.0), looked up as bitmaps are. Null for
// anything else, including a file cut short (result grFontNotFound or grBadFile).
MGL_font* MGL_loadFontFile(const char* name);
void MGL_unloadFont(MGL_font* font);
// Makes the font the current surface's. 1 on success, 0 for a null font or no surface.
int MGL_selectFont(MGL_font* font);

// Brackets direct writes into the current surface's pixels. Nested calls are counted; an
// unlock without a lock is ignored.
void MGL_lockSurface();
void MGL_unlockSurface();
// How deep the surface is locked now, and how many MGL_lockSurface calls there were since the
// process started (tests take differences).
int MGL_lockDepth();
long MGL_lockCount();

// Result codes: the kit and framework record the code of their last failure.
enum MGL_result {
    grOK = 0,
    grNoInit,
    grNotDetected,
    grInvalidMode,
    grNoModes,
    grNoMem,
    grFontNotFound,
    grBitmapNotFound,
    grBadFile,
    grNoWindow,
    grFailed,
};
// Returns the last result code and resets it to grOK.
int MGL_takeResult();
// The kit's own text for a result code.
const char* MGL_resultMessage(int code);
// Records a result code (for the framework and the back ends).
void MGL_setResult(int code);

// The one fatal-error routine; never returns. Prints the message on stderr, shows it in a
// message box titled "MGL Fatal Error!" where a display exists, and ends the process with exit
// code 1, running the destructors of the global objects. Usable before main and before any
// window exists.
[[noreturn]] void MGL_reportFatalError(const char* message);

// Called by MGL_reportFatalError instead of ending the process, when set (tests record the text
// and throw). Returns the previous handler. A handler that returns leaves exit code 1 as usual.
using MGL_FatalErrorHandler = void (*)(const char* message);
MGL_FatalErrorHandler MGL_setFatalErrorHandler(MGL_FatalErrorHandler handler);

// Installed by a back end that shows the player the message. toPlayerText (may be null) turns
// the game's Windows-1252 text into the charset of the player's box and terminal; the routine
// writes what it returns on stderr and hands it to display, which shows the box and restores
// the display.
using MGL_FatalErrorDisplay = void (*)(const char* title, const char* message);
using MGL_FatalErrorText = std::string (*)(const char* message);
void MGL_setFatalErrorDisplay(MGL_FatalErrorDisplay display, MGL_FatalErrorText toPlayerText);
