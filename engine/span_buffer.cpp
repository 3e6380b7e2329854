// Reset of the span buffer at the start of a frame of the 3D world.
#include "engine/span_buffer.h"

void resetSpanBuffer() {
    for (int r = 0; r < 480; ++r) {
        firstFreeSpan[r] = 0;
        usedSpanRecords[r] = 1;
        freeSpans[r][0] = FreeSpan{0, 639, -1};
    }
}
