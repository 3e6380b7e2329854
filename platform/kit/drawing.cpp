// Rectangles, bevel borders, pen lines and bitmap copies into a surface, each clipped to it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/kit/mgl.h"

namespace {

// Fills columns left to right − 1 and rows top to bottom − 1, clipped to the surface. Wide
// coordinates, so that a pen near INT_MAX cannot overflow.
void fillClipped(MGL_dc* dc, std::int64_t left, std::int64_t top, std::int64_t right,
                 std::int64_t bottom, int color) {
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, dc->width);
    bottom = std::min<std::int64_t>(bottom, dc->height);
    if (left >= right || top >= bottom) return;
    auto value = static_cast<std::uint8_t>(color);
    for (std::int64_t y = top; y < bottom; ++y) {
        std::memset(dc->surface + y * dc->bytesPerLine + left, value,
                    static_cast<std::size_t>(right - left));
    }
}

// The part of a bitmap placed at (x, y) that lies on the surface: source column and row of the
// first visible pixel, destination position and the visible size. False when nothing shows.
struct BitmapClip {
    int srcX, srcY, dstX, dstY, width, height;
};

bool clipBitmap(const MGL_dc* dc, int x, int y, const MGL_Bitmap* bitmap, BitmapClip& clip) {
    if (!dc || !bitmap || !bitmap->surface) return false;
    std::int64_t left = std::max<std::int64_t>(x, 0);
    std::int64_t top = std::max<std::int64_t>(y, 0);
    std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + bitmap->width, dc->width);
    std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + bitmap->height, dc->height);
    if (left >= right || top >= bottom) return false;
    clip.dstX = static_cast<int>(left);
    clip.dstY = static_cast<int>(top);
    clip.srcX = static_cast<int>(left - x);
    clip.srcY = static_cast<int>(top - y);
    clip.width = static_cast<int>(right - left);
    clip.height = static_cast<int>(bottom - top);
    return true;
}

// Hands copyRow each visible row of a bitmap placed at (x, y): destination, source, width.
template <typename CopyRow>
void forEachVisibleRow(MGL_dc* dc, int x, int y, const MGL_Bitmap* bitmap, CopyRow copyRow) {
    BitmapClip clip;
    if (!clipBitmap(dc, x, y, bitmap, clip)) return;
    for (int row = 0; row < clip.height; ++row) {
        copyRow(dc->surface + static_cast<std::size_t>(clip.dstY + row) * dc->bytesPerLine + clip.dstX,
                bitmap->surface + static_cast<std::size_t>(clip.srcY + row) * bitmap->bytesPerLine +
                    clip.srcX,
                clip.width);
    }
}

}  // namespace

void MGL_fillRectangle(int left, int top, int right, int bottom) {
    MGL_dc* dc = MGL_getCurrentDC();
    if (!dc) return;
    fillClipped(dc, left, top, right, bottom, dc->color);
}

void MGL_drawBevelBorder(int left, int top, int right, int bottom, int style, int width) {
    MGL_dc* dc = MGL_getCurrentDC();
    if (!dc) return;
    int topLeft = style ? MGL_BEVEL_LIGHT : MGL_BEVEL_DARK;
    int bottomRight = style ? MGL_BEVEL_DARK : MGL_BEVEL_LIGHT;
    // Line i of the border runs around the rectangle shrunk by i on every side. The top and left
    // edges take the whole line; the bottom and right edges start one pixel in, so the corner
    // pixels at the top right and bottom left belong to the top-left colour.
    for (std::int64_t i = 0; i < width; ++i) {
        std::int64_t l = left + i, t = top + i, r = right - i, b = bottom - i;
        if (l >= r || t >= b) break;
        fillClipped(dc, l, t, r, t + 1, topLeft);
        fillClipped(dc, l, t, l + 1, b, topLeft);
        fillClipped(dc, l + 1, b - 1, r, b, bottomRight);
        fillClipped(dc, r - 1, t + 1, r, b, bottomRight);
    }
}

void MGL_drawLine(int x1, int y1, int x2, int y2) {
    MGL_dc* dc = MGL_getCurrentDC();
    if (!dc) return;
    const int penW = dc->penWidth, penH = dc->penHeight;
    // Bresenham's points, each the top-left corner of the pen. The minor coordinate of step k is
    // worked out directly (rounded half away from the start), and only the steps whose major
    // coordinate can touch the surface are visited, so a line of any length costs at most one
    // surface width or height of steps.
    std::int64_t dx = std::int64_t{x2} - x1, dy = std::int64_t{y2} - y1;
    bool xMajor = std::llabs(dx) >= std::llabs(dy);
    std::int64_t majorStart = xMajor ? x1 : y1;
    std::int64_t minorStart = xMajor ? y1 : x1;
    std::int64_t majorDelta = xMajor ? dx : dy;
    std::int64_t minorDelta = xMajor ? dy : dx;
    std::int64_t majorMin = -(std::int64_t{xMajor ? penW : penH} - 1);
    std::int64_t majorMax = (xMajor ? dc->width : dc->height) - 1;
    std::int64_t minorMin = -(std::int64_t{xMajor ? penH : penW} - 1);
    std::int64_t minorMax = (xMajor ? dc->height : dc->width) - 1;
    std::int64_t n = std::llabs(majorDelta);
    std::int64_t majorSign = majorDelta < 0 ? -1 : 1;
    std::int64_t minorSign = minorDelta < 0 ? -1 : 1;
    std::int64_t minorAbs = std::llabs(minorDelta);

    std::int64_t kFirst, kLast;
    if (majorSign > 0) {
        kFirst = std::max<std::int64_t>(0, majorMin - majorStart);
        kLast = std::min<std::int64_t>(n, majorMax - majorStart);
    } else {
        kFirst = std::max<std::int64_t>(0, majorStart - majorMax);
        kLast = std::min<std::int64_t>(n, majorStart - majorMin);
    }
    for (std::int64_t k = kFirst; k <= kLast; ++k) {
        std::int64_t major = majorStart + majorSign * k;
        std::int64_t minor = minorStart;
        // Up to 2^33 · 2^32: beyond 64 bits for a line from one corner of int's range to the other.
        if (n > 0) {
            minor += minorSign * static_cast<std::int64_t>(
                                     (__int128{2} * k * minorAbs + n) / (__int128{2} * n));
        }
        if (minor < minorMin || minor > minorMax) continue;
        std::int64_t x = xMajor ? major : minor;
        std::int64_t y = xMajor ? minor : major;
        fillClipped(dc, x, y, x + penW, y + penH, dc->color);
    }
}

void MGL_drawBitmap(MGL_dc* dc, int x, int y, const MGL_Bitmap* bitmap, int /*mode*/) {
    forEachVisibleRow(dc, x, y, bitmap, [](std::uint8_t* dst, const std::uint8_t* src, int width) {
        std::memcpy(dst, src, static_cast<std::size_t>(width));
    });
}

void MGL_drawBitmapTransparent(MGL_dc* dc, int x, int y, const MGL_Bitmap* bitmap,
                               int transparent, int /*transparentMode*/) {
    forEachVisibleRow(dc, x, y, bitmap,
                      [transparent](std::uint8_t* dst, const std::uint8_t* src, int width) {
                          for (int col = 0; col < width; ++col) {
                              if (src[col] != transparent) dst[col] = src[col];
                          }
                      });
}
