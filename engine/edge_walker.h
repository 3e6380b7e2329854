// The two edge walkers shared by both triangle rasterisers, their segment set-up, the triangle
// set-up and the step from one row to the next.
//
// A triangle's corners come sorted by row (top, mid, bot). Its long side runs from top to bot,
// its other side has two segments, top to mid and mid to bot. Each walker lists the corners of
// its side from the bottom (index 0) up; `segment` is the index of the current segment's upper
// corner, 0 when the side is finished.
#pragma once

#include "engine/screen_vertex.h"

struct EdgeWalker {
    const ScreenVertex* vertices[3] = {nullptr, nullptr, nullptr};
    int segment = 0;
    int rowsLeft = 0;
    float x = 0.0f;
    float xStep = 0.0f;
    float uOverZ = 0.0f;
    float uOverZStep = 0.0f;
    float vOverZ = 0.0f;
    float vOverZStep = 0.0f;
    float oneOverZ = 0.0f;
    float oneOverZStep = 0.0f;
};

extern EdgeWalker leftEdge;
extern EdgeWalker rightEdge;

// Set up the current segment of leftEdge / rightEdge. Result: its height in rows; 0 when it has
// no height, and then the walker is left unchanged.
int nextLeftEdge();
int nextRightEdge();

// Triangle set-up: chooses the long side by the sign of the integer area and sets up both
// sides. Returns 0, having locked nothing, for a triangle of zero area or without height;
// otherwise locks the surface and returns 1.
int startTriangle(const ScreenVertex* top, const ScreenVertex* mid, const ScreenVertex* bot);

// The walker's next segment, once its current one has no rows left: 0 when the side, and with it
// the triangle, is finished (no segment left, or the next one has no height).
int nextSegment(EdgeWalker& edge);

// Unlocks the surface at the end of a triangle.
void finishTriangle();

// The part of a walker that changes from row to row. The row loops keep it in locals and step
// those: the pixel loops' byte stores may alias the global walkers, so stepping the globals would
// store and load every value again for each row, and each row would wait for the row before it
// through memory. The steps stay in the global walker, read-only during a segment (reading them
// again is a load, not a wait), so that the values that do change fit in registers. A segment's
// set-up is done on the global walker and then copied in.
//
// Each rasteriser keeps what it needs: EdgeRow is the flat one's, x and 1/z; the textured one
// keeps the texture terms too (textured_triangle.cpp). A kind of row has rowsLeft, a static of()
// that copies a walker's current values, and advance(), which steps them one row.
struct EdgeRow {
    int rowsLeft;
    float x;
    float oneOverZ;

    static EdgeRow of(const EdgeWalker& edge) {
        return EdgeRow{edge.rowsLeft, edge.x, edge.oneOverZ};
    }
    void advance(const EdgeWalker& edge) {
        x += edge.xStep;
        oneOverZ += edge.oneOverZStep;
    }
};

// One walker one row down. Returns 0 when its side, and with it the triangle, is finished.
template <class Row>
inline int stepEdge(EdgeWalker& edge, Row& row) {
    row.rowsLeft -= 1;
    if (row.rowsLeft > 0) {
        row.advance(edge);
        return 1;
    }
    if (nextSegment(edge) == 0) return 0;
    row = Row::of(edge);
    return 1;
}

// End of a row: both walkers move one row down. Returns 1 while rows remain and 0 when the
// triangle is finished; the rasteriser then paints what it still holds and calls
// finishTriangle.
template <class Row>
inline int endRow(Row& left, Row& right) {
    return stepEdge(leftEdge, left) != 0 && stepEdge(rightEdge, right) != 0 ? 1 : 0;
}
