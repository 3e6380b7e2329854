// Memory surfaces, the current surface with its drawing state, and surface locking.
#include <cstring>
#include <new>

#include "platform/kit/mgl.h"

namespace {
// Not owned: selecting another surface leaves the earlier one allocated, with its own colour and
// pen.
MGL_dc* currentDC = nullptr;
int lockDepth = 0;
long lockCount = 0;
}  // namespace

// The caller owns the result and releases it with MGL_destroyDC. Null means failure, with the
// reason left for MGL_takeResult.
MGL_dc* MGL_createMemoryDC(int width, int height) {
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768) {
        MGL_setResult(grInvalidMode);
        return nullptr;
    }
    std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    auto* pixels = new (std::nothrow) std::uint8_t[bytes];
    auto* dc = new (std::nothrow) MGL_dc{};
    // Either allocation may have failed alone; deleting the null one does nothing, so both cases
    // share this path.
    if (!pixels || !dc) {
        delete[] pixels;
        delete dc;
        MGL_setResult(grNoMem);
        return nullptr;
    }
    std::memset(pixels, 0, bytes);
    dc->surface = pixels;
    dc->width = width;
    dc->height = height;
    // Rows are packed without padding, so pixel (x, y) lies at y * width + x.
    dc->bytesPerLine = width;
    dc->color = 0;
    dc->penWidth = 1;
    dc->penHeight = 1;
    dc->font = nullptr;
    return dc;
}

void MGL_destroyDC(MGL_dc* dc) {
    if (!dc) return;
    // Without this, a later MGL_setDrawColor would write into freed memory.
    if (dc == currentDC) currentDC = nullptr;
    delete[] dc->surface;
    delete dc;
}

void MGL_makeCurrentDC(MGL_dc* dc) { currentDC = dc; }

MGL_dc* MGL_getCurrentDC() { return currentDC; }

void MGL_setDrawColor(int color) {
    if (currentDC) currentDC->color = color;
}

void MGL_setPenDimensions(int width, int height) {
    if (!currentDC) return;
    // A pen smaller than one pixel would draw nothing; the kit's smallest pen is 1 × 1.
    currentDC->penWidth = width < 1 ? 1 : width;
    currentDC->penHeight = height < 1 ? 1 : height;
}

void MGL_lockSurface() {
    ++lockDepth;
    ++lockCount;
}

// An unlock without a lock leaves the depth at 0. lockCount never goes down: two locks and one
// unlock give depth 1, count 2.
void MGL_unlockSurface() {
    if (lockDepth > 0) --lockDepth;
}

int MGL_lockDepth() { return lockDepth; }

long MGL_lockCount() { return lockCount; }
