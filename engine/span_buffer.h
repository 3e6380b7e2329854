// The span buffer: for every screen row, the columns that no textured face has painted yet in
// this frame, as an ordered list of disjoint, never adjacent free spans (the records and the
// per-row heads are globals, see game/globals.h). A textured triangle paints only free columns
// and removes them, so each pixel gets the first textured face that covers it in a frame.
#pragma once

#include "game/globals.h"
#include "platform/kit/mgl.h"

// Every row becomes one free span 0..639 in record 0, with one record handed out.
void resetSpanBuffer();

// Takes the columns xl..xr (both included) of row y out of the row's free spans and calls
// paint(first, last) for each stretch that was still free, left to right. A split that would need
// a 41st record of the row ends the program with "Too many spans in one scanline!!".
template <typename Paint>
void claimSpans(int y, int xl, int xr, Paint&& paint) {
    FreeSpan* row = freeSpans[y];
    int prev = -1;
    int cur = firstFreeSpan[y];
    while (cur != -1) {
        FreeSpan& span = row[cur];
        const int first = span.first;
        const int last = span.last;
        const int next = span.next;
        bool removed = false;

        if (xr < first) return;  // the interval ends before this span (and all later ones)
        if (xl > last) {         // the span lies wholly left of the interval
            prev = cur;
            cur = next;
            continue;
        }
        const int from = xl < first ? first : xl;
        if (xr < last) {
            if (from == first) {
                span.first = xr + 1;
            } else {
                // The interval lies inside the span: keep its left part here and its right part
                // in the row's next unused record.
                span.last = xl - 1;
                if (usedSpanRecords[y] >= SPAN_RECORDS_PER_ROW) {
                    MGL_reportFatalError("Too many spans in one scanline!!");
                }
                const int added = usedSpanRecords[y];
                row[added] = FreeSpan{xr + 1, last, next};
                span.next = added;
                usedSpanRecords[y] += 1;
            }
            paint(from, xr);
            return;
        }
        // The interval reaches the span's last column or beyond it.
        if (from == first) {
            removed = true;
            if (prev == -1) {
                firstFreeSpan[y] = next;
            } else {
                row[prev].next = next;
            }
        } else {
            span.last = xl - 1;
        }
        paint(from, last);
        if (xr == last) return;
        xl = last + 1;
        if (!removed) prev = cur;
        cur = next;
    }
}
