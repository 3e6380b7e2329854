// A scrolling text screen: the lines of a text file rising from the bottom of the screen.
#pragma once

#include <cstdint>

class FrameRing;

// For now a screen opens nothing and shows nothing.
class TextScroller {
public:
    TextScroller(std::uint32_t stepMicroseconds, int framesEvery, int kind);
    // 1 when the file was opened, else 0.
    int openScroller(const char* fileName, FrameRing* animation);
};
