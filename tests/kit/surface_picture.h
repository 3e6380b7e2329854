// Pictures of small surfaces for pixel-for-pixel checks: one character a pixel, one line a row.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/kit/mgl.h"

// A surface of its own for a test, made current while the test runs.
struct TestSurface {
    TestSurface(int width, int height) : dc(MGL_createMemoryDC(width, height)) {
        MGL_makeCurrentDC(dc);
    }
    ~TestSurface() { MGL_destroyDC(dc); }
    TestSurface(const TestSurface&) = delete;
    TestSurface& operator=(const TestSurface&) = delete;

    void clear(std::uint8_t value) const {
        std::memset(dc->surface, value, static_cast<std::size_t>(dc->bytesPerLine) * dc->height);
    }
    MGL_dc* dc;
};

// The surface's rows as text, each pixel shown by its legend character ('?' for a value the
// legend lacks), rows ended by '\n', so that a failing check prints both pictures.
inline std::string pictureOf(const MGL_dc* dc, const std::map<int, char>& legend) {
    std::string out;
    for (int y = 0; y < dc->height; ++y) {
        for (int x = 0; x < dc->width; ++x) {
            auto it = legend.find(dc->surface[y * dc->bytesPerLine + x]);
            out += it == legend.end() ? '?' : it->second;
        }
        out += '\n';
    }
    return out;
}

// Rows given as separate strings, joined as pictureOf joins them.
template <typename... Rows>
std::string rows(const Rows&... r) {
    return ((std::string(r) + '\n') + ...);
}
