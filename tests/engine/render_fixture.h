// A cleared frame for renderer tests: a 640 × 480 frame buffer of our own (made the renderer's
// target), the depth buffer at 0.0 and every span-buffer row one free span, as a world frame
// starts; and 256 × 256 textures whose texels tell where they were read.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/span_buffer.h"
#include "game/globals.h"
#include "platform/kit/mgl.h"

class RenderTest : public testing::Test {
protected:
    static constexpr int W = 640;
    static constexpr int H = 480;

    void SetUp() override {
        frame_.assign(W * H, 0);
        frameBuffer = frame_.data();
        clearFrame();
    }
    void TearDown() override { frameBuffer = nullptr; }

    // The start of a world frame: black frame, depth 0.0, one free span per row.
    void clearFrame() {
        std::fill(frame_.begin(), frame_.end(), std::uint8_t{0});
        std::fill(zBuffer, zBuffer + W * H, 0.0f);
        resetSpanBuffer();
    }

    std::uint8_t pixel(int x, int y) const { return frame_[y * W + x]; }
    float depth(int x, int y) const { return zBuffer[y * W + x]; }

    // Columns of row y that are not 0, as a sorted list.
    std::vector<int> paintedColumns(int y) const {
        std::vector<int> xs;
        for (int x = 0; x < W; ++x)
            if (pixel(x, y) != 0) xs.push_back(x);
        return xs;
    }

    // The bounding box of every pixel that is not 0: {minX, minY, maxX, maxY}; all −1 if none.
    std::vector<int> paintedBox() const {
        int minX = -1, minY = -1, maxX = -1, maxY = -1;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (pixel(x, y) != 0) {
                    if (minX == -1 || x < minX) minX = x;
                    if (minY == -1) minY = y;
                    if (x > maxX) maxX = x;
                    maxY = y;
                }
        return {minX, minY, maxX, maxY};
    }

    std::size_t paintedCount() const {
        return static_cast<std::size_t>(
            std::count_if(frame_.begin(), frame_.end(), [](std::uint8_t p) { return p != 0; }));
    }

    const std::vector<std::uint8_t>& frame() const { return frame_; }

    std::vector<std::uint8_t> frame_;
};

// A 256 × 256 8-bit texture whose texel (column c, row r) is texel(c, r).
class TestTexture {
public:
    template <typename Fn>
    explicit TestTexture(Fn texel) : pixels_(256 * 256) {
        for (int r = 0; r < 256; ++r)
            for (int c = 0; c < 256; ++c) pixels_[r * 256 + c] = static_cast<std::uint8_t>(texel(c, r));
        bitmap_ = MGL_Bitmap{256, 256, 8, 256, pixels_.data(), nullptr};
    }
    TestTexture(const TestTexture&) = delete;
    TestTexture& operator=(const TestTexture&) = delete;
    const MGL_Bitmap* bitmap() const { return &bitmap_; }
    MGL_Bitmap* bitmap() { return &bitmap_; }

private:
    std::vector<std::uint8_t> pixels_;
    MGL_Bitmap bitmap_{};
};

// The test name of a table case: its name with blanks and commas as underscores.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (ch == ' ' || ch == ',') ch = '_';
    return name;
}
