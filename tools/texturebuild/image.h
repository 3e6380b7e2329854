// 8-bit pictures in the game's palette for the content builders: the palette, colour choice with
// ordered dithering, deterministic noise, a small block font, and the BMP writer.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/common/output_file.h"

namespace imagebuild {

struct Rgb {
    double r, g, b;
};

inline Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb scale(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }

// The game's palette: index 36 * blue + 6 * green + red, levels of 51; 216 to 255 black.
inline std::uint8_t paletteIndex(int r, int g, int b) { return std::uint8_t(36 * b + 6 * g + r); }

// The palette index for a colour at pixel (x, y), dithered with a 4 x 4 Bayer matrix. Index 0 (the
// cleared frame's black) is never chosen: black becomes 216, which shows the same.
inline std::uint8_t pick(Rgb c, int x, int y) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    double t = (bayer[y & 3][x & 3] + 0.5) / 16.0;
    auto level = [t](double v) {
        int l = int(std::floor(std::fmax(0.0, std::fmin(255.0, v)) / 51.0 + t));
        return l > 5 ? 5 : l;
    };
    std::uint8_t i = paletteIndex(level(c.r), level(c.g), level(c.b));
    return i == 0 ? 216 : i;
}

// Smooth value noise in [0, 1), repeating every `period` pixels.
inline double hashNoise(int x, int y, int seed) {
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + std::uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFFFF) / double(0x1000000);
}
inline double noise(double x, double y, int period, int seed) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    double fx = x - x0, fy = y - y0;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) { return hashNoise(((i % period) + period) % period, ((j % period) + period) % period, seed); };
    double a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}
// Noise of several octaves over a picture of `size` pixels that tiles seamlessly.
inline double fractal(int x, int y, int size, int cells, int seed) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < 4; ++o) {
        int c = cells << o;
        sum += amp * noise(x * double(c) / size, y * double(c) / size, c, seed + o);
        norm += amp;
        amp *= 0.5;
    }
    return sum / norm;
}

struct Image {
    int width, height;
    std::vector<std::uint8_t> px;  // rows top-down
    Image(int w, int h, std::uint8_t fillIndex = 215) : width(w), height(h), px(std::size_t(w) * h, fillIndex) {}
    std::uint8_t& at(int x, int y) { return px[std::size_t(y) * width + x]; }
    void set(int x, int y, std::uint8_t v) {
        if (x >= 0 && y >= 0 && x < width && y < height) at(x, y) = v;
    }
    void fillRect(int x0, int y0, int x1, int y1, std::uint8_t v) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) set(x, y, v);
    }
};

// A 5 x 7 block font for upper-case signs and captions.
inline const std::uint8_t* glyph(char c) {
    static const std::uint8_t letters[][7] = {
        {14, 17, 17, 31, 17, 17, 17}, {30, 17, 17, 30, 17, 17, 30}, {14, 17, 16, 16, 16, 17, 14},  // A B C
        {30, 17, 17, 17, 17, 17, 30}, {31, 16, 16, 30, 16, 16, 31}, {31, 16, 16, 30, 16, 16, 16},  // D E F
        {14, 17, 16, 23, 17, 17, 15}, {17, 17, 17, 31, 17, 17, 17}, {14, 4, 4, 4, 4, 4, 14},       // G H I
        {7, 2, 2, 2, 2, 18, 12},      {17, 18, 20, 24, 20, 18, 17}, {16, 16, 16, 16, 16, 16, 31},  // J K L
        {17, 27, 21, 21, 17, 17, 17}, {17, 17, 25, 21, 19, 17, 17}, {14, 17, 17, 17, 17, 17, 14},  // M N O
        {30, 17, 17, 30, 16, 16, 16}, {14, 17, 17, 17, 21, 18, 13}, {30, 17, 17, 30, 20, 18, 17},  // P Q R
        {15, 16, 16, 14, 1, 1, 30},   {31, 4, 4, 4, 4, 4, 4},       {17, 17, 17, 17, 17, 17, 14},  // S T U
        {17, 17, 17, 17, 17, 10, 4},  {17, 17, 17, 21, 21, 21, 10}, {17, 17, 10, 4, 10, 17, 17},   // V W X
        {17, 17, 10, 4, 4, 4, 4},     {31, 1, 2, 4, 8, 16, 31}};                                   // Y Z
    static const std::uint8_t digits[][7] = {
        {14, 17, 19, 21, 25, 17, 14}, {4, 12, 4, 4, 4, 4, 14}, {14, 17, 1, 2, 4, 8, 31}, {31, 2, 4, 2, 1, 17, 14},
        {2, 6, 10, 18, 31, 2, 2}, {31, 16, 30, 1, 1, 17, 14}, {6, 8, 16, 30, 17, 17, 14}, {31, 1, 2, 4, 8, 8, 8},
        {14, 17, 17, 14, 17, 17, 14}, {14, 17, 17, 15, 1, 2, 12}};
    static const std::uint8_t umlautA[7] = {10, 0, 14, 17, 31, 17, 17}, blank[7] = {0, 0, 0, 0, 0, 0, 0};
    static const std::uint8_t question[7] = {14, 17, 1, 2, 4, 0, 4};
    if (c >= 'A' && c <= 'Z') return letters[c - 'A'];
    if (c >= '0' && c <= '9') return digits[c - '0'];
    if (c == '@') return umlautA;  // stands for the A with umlaut
    if (c == '?') return question;
    return blank;
}

// Draws text with blocks of `cell` pixels, squeezed horizontally by xScale around centreX
// (a turning sign); returns nothing.
inline void drawBlockText(Image& img, const std::string& text, double centreX, int top, int cell, double xScale,
                          std::uint8_t colour) {
    double w = text.size() * 6.0 * cell - cell;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t* g = glyph(text[i]);
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) {
                if (!(g[row] & (16 >> col))) continue;
                double x0 = i * 6.0 * cell + col * cell - w / 2, x1 = x0 + cell;
                int sx0 = int(std::lround(centreX + x0 * xScale)), sx1 = int(std::lround(centreX + x1 * xScale));
                if (sx1 < sx0) std::swap(sx0, sx1);
                if (sx1 == sx0) sx1 = sx0 + 1;
                img.fillRect(sx0, top + row * cell, sx1, top + (row + 1) * cell, colour);
            }
    }
}

// An uncompressed 8-bit Windows BMP with the game's palette, rows bottom-up, written whole. A
// file that cannot be written ends the program with 1, naming the file and the reason after the
// program's name.
inline void writeBmp(const Image& img, const std::string& path, const char* program) {
    int rowBytes = (img.width + 3) & ~3;
    std::uint32_t pixelBytes = std::uint32_t(rowBytes) * img.height, offset = 14 + 40 + 1024;
    std::vector<std::uint8_t> out;
    auto u16 = [&](unsigned v) { out.push_back(v & 255); out.push_back((v >> 8) & 255); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    out.push_back('B');
    out.push_back('M');
    u32(offset + pixelBytes);
    u32(0);
    u32(offset);
    u32(40);
    u32(std::uint32_t(img.width));
    u32(std::uint32_t(img.height));
    u16(1);
    u16(8);
    u32(0);
    u32(pixelBytes);
    u32(2835);
    u32(2835);
    u32(256);
    u32(0);
    for (int i = 0; i < 256; ++i) {
        int b = i < 216 ? (i / 36) * 51 : 0, g = i < 216 ? (i / 6 % 6) * 51 : 0, r = i < 216 ? (i % 6) * 51 : 0;
        out.push_back(std::uint8_t(b));
        out.push_back(std::uint8_t(g));
        out.push_back(std::uint8_t(r));
        out.push_back(0);
    }
    for (int y = img.height - 1; y >= 0; --y) {
        for (int x = 0; x < img.width; ++x) out.push_back(img.px[std::size_t(y) * img.width + x]);
        for (int p = img.width; p < rowBytes; ++p) out.push_back(0);
    }
    toolfiles::writeFileOrExit(program, path, out);
}

}  // namespace imagebuild
