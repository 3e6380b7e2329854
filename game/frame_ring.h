// An animated bitmap: a closed ring of frames loaded from numbered BMP files.
#pragma once

// For now the ring holds no frames.
class FrameRing {
public:
    FrameRing(const char* /*baseName*/, int /*frameCount*/) {}
};
