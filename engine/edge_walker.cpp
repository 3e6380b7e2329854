// Edge walkers, triangle set-up and row stepping, shared by drawTexturedTriangle and
// drawFlatTriangle.
#include "engine/edge_walker.h"

#include "platform/kit/mgl.h"

EdgeWalker leftEdge;
EdgeWalker rightEdge;

namespace {

int setUpSegment(EdgeWalker& edge) {
    const ScreenVertex& start = *edge.vertices[edge.segment];
    const ScreenVertex& end = *edge.vertices[edge.segment - 1];
    const int rows = end.y - start.y;
    if (rows == 0) return 0;
    const float height = static_cast<float>(rows);
    edge.xStep = static_cast<float>(end.x - start.x) / height;
    edge.x = static_cast<float>(start.x);
    edge.uOverZStep = (end.uOverZ - start.uOverZ) / height;
    edge.uOverZ = start.uOverZ;
    edge.vOverZStep = (end.vOverZ - start.vOverZ) / height;
    edge.vOverZ = start.vOverZ;
    edge.oneOverZStep = (end.oneOverZ - start.oneOverZ) / height;
    edge.oneOverZ = start.oneOverZ;
    edge.rowsLeft = rows;
    return rows;
}

}  // namespace

int nextLeftEdge() { return setUpSegment(leftEdge); }
int nextRightEdge() { return setUpSegment(rightEdge); }

int startTriangle(const ScreenVertex* top, const ScreenVertex* mid, const ScreenVertex* bot) {
    const int area = (top->y - bot->y) * (mid->x - top->x) + (bot->x - top->x) * (mid->y - top->y);
    if (area == 0) return 0;

    // The long side is the one-segment side; the middle corner tells on which side it lies.
    EdgeWalker& longSide = area < 0 ? leftEdge : rightEdge;
    EdgeWalker& shortSide = area < 0 ? rightEdge : leftEdge;
    int (*nextLong)() = area < 0 ? nextLeftEdge : nextRightEdge;
    int (*nextShort)() = area < 0 ? nextRightEdge : nextLeftEdge;

    longSide.vertices[0] = bot;
    longSide.vertices[1] = top;
    longSide.vertices[2] = nullptr;
    longSide.segment = 1;
    shortSide.vertices[0] = bot;
    shortSide.vertices[1] = mid;
    shortSide.vertices[2] = top;
    shortSide.segment = 2;

    if (nextLong() == 0) return 0;
    if (nextShort() == 0) {
        // top and mid share a row: the short side starts with its second segment.
        shortSide.segment -= 1;
        if (nextShort() == 0) return 0;
    }
    MGL_lockSurface();
    return 1;
}

int nextSegment(EdgeWalker& edge) {
    edge.segment -= 1;
    if (edge.segment == 0) return 0;
    return setUpSegment(edge) != 0 ? 1 : 0;
}

void finishTriangle() { MGL_unlockSurface(); }
