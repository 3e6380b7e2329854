#include "game/frame_ring.h"

#include <cstdio>

#include "platform/kit/mgl.h"

namespace {

const char* const INCOMPLETE_RING = "Konnte animated Bitmap nicht vollständig laden!";
// The kit's longest file name.
constexpr int FILE_NAME_SIZE = 260;

}  // namespace

FrameRing::FrameRing(const char* baseName, int frameCount) {
    if (frameCount < 1) MGL_reportFatalError(INCOMPLETE_RING);
    // From the last frame to the first, each in front of the chain, so that head ends at
    // frame 1. last is the first node made, so freeFrames can free an unfinished chain too.
    for (int k = frameCount; k >= 1; --k) {
        char fileName[FILE_NAME_SIZE];
        std::snprintf(fileName, sizeof fileName, "%s%d.bmp", baseName, k);
        MGL_Bitmap* bitmap = MGL_loadBitmapFile(fileName, 0);
        if (!bitmap) {
            freeFrames();
            MGL_reportFatalError(INCOMPLETE_RING);
        }
        head = new FrameNode{bitmap, head};
        if (!last) last = head;
    }
    last->next = head;
}

FrameRing::~FrameRing() { freeFrames(); }

void FrameRing::freeFrames() {
    FrameNode* node = head;
    while (node && node != last) {
        FrameNode* next = node->next;
        MGL_freeBitmap(node->bitmap);
        delete node;
        node = next;
    }
    if (last) {
        MGL_freeBitmap(last->bitmap);
        delete last;
    }
    head = nullptr;
    last = nullptr;
}
