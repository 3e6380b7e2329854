// An animated bitmap: a closed ring of frames loaded from numbered BMP files. The ring only
// holds the frames; each user keeps its own pointer to the frame it shows and follows next.
#pragma once

struct MGL_Bitmap;

struct FrameNode {
    MGL_Bitmap* bitmap;  // owned
    FrameNode* next;     // the following frame; the last frame's next is the first
};

class FrameRing {
public:
    // Loads the frames baseName1.bmp to baseNameN.bmp (frame N first, frame 1 last) through the
    // kit's bitmap lookup. A frame that cannot be loaded frees those already loaded and is
    // fatal: "Konnte animated Bitmap nicht vollständig laden!". So is a count below 1.
    FrameRing(const char* baseName, int frameCount);
    // A ring without frames (head and last null), for tools and tests that load no files.
    FrameRing() = default;
    ~FrameRing();
    FrameRing(const FrameRing&) = delete;
    FrameRing& operator=(const FrameRing&) = delete;

    // Frees every bitmap and node; the ring is empty afterwards.
    void freeFrames();

    FrameNode* head = nullptr;  // frame 1
    FrameNode* last = nullptr;  // frame N
};
