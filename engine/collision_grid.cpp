// The collision grid: building the cells, entering floor and ceiling polygons, and the height
// probe that movement uses.
#include "engine/collision_grid.h"

#include <cmath>

#include "engine/slope_class.h"
#include "platform/kit/mgl.h"

namespace {

// The grid's ends along one axis, multiples of the cell size. trunc and the integer division
// both cut toward zero, so a negative minimum needs one cell more to stay inside the grid.
long long lowerBound(float extentMin, long long cs) {
    const long long t = static_cast<long long>(extentMin);
    return extentMin < 0.0f ? cs * (t / cs - 1) : cs * (t / cs);
}

long long upperBound(float extentMax, long long cs) {
    const long long t = static_cast<long long>(extentMax);
    return extentMax >= 0.0f ? cs * (t / cs + 1) : cs * (t / cs);
}

// Extent values beyond this are no model's; they keep the bounds well inside int.
constexpr float MAX_EXTENT = 1.0e8f;

bool usableExtent(float v) { return std::isfinite(v) && std::fabs(v) <= MAX_EXTENT; }

// Cell index of coordinate v along an axis starting at lo, held to the cells that exist: float
// rounding can carry a value just below the grid's end onto it, and a model whose maximum is a
// negative multiple of the cell size ends exactly on the grid's end.
int cellIndex(float v, int lo, int cs, int cellCount) {
    int i = static_cast<int>((v - static_cast<float>(lo)) / static_cast<float>(cs));
    if (i < 0) i = 0;
    if (i > cellCount - 1) i = cellCount - 1;
    return i;
}

// Which side of the edge a→b the point (x, z) lies on; s > 0 on the positive side.
float edgeSide(const Vec3& a, const Vec3& b, float x, float z) {
    return (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x);
}

// The ends of an edge part along one axis: (lo, loOther) the end with the smaller value (the
// end b when both are equal) and (hi, hiOther) the other.
struct Span {
    float lo, loOther, hi, hiOther;
};

Span orderedSpan(float a, float aOther, float b, float bOther) {
    if (a < b) return {a, aOther, b, bOther};
    return {b, bOther, a, aOther};
}

// Clips the span to the closed slab s0 <= value <= s1. False when nothing but a point or nothing
// at all is left. Constant spans are inside as they are (the caller decides about boundaries).
bool clipSpan(Span& sp, float s0, float s1) {
    if (sp.hi < s0 || sp.lo > s1) return false;
    if (sp.lo != sp.hi) {
        if (sp.lo <= s0) {
            const float t = (s0 - sp.lo) / (sp.hi - sp.lo);
            const float lo = sp.lo + (sp.hi - sp.lo) * t;
            const float loOther = sp.loOther + (sp.hiOther - sp.loOther) * t;
            sp.lo = lo;
            sp.loOther = loOther;
        }
        if (sp.hi >= s1) {
            const float t = (s1 - sp.lo) / (sp.hi - sp.lo);
            const float hi = sp.lo + (sp.hi - sp.lo) * t;
            const float hiOther = sp.loOther + (sp.hiOther - sp.loOther) * t;
            sp.hi = hi;
            sp.hiOther = hiOther;
        }
    }
    return !(sp.hi - sp.lo == 0.0f && sp.hiOther - sp.loOther == 0.0f);
}

// Clips an edge record to the column x0 <= x <= x1, keeping its direction; an edge of constant x
// on either boundary drops out.
void clipToColumn(GridEdge& e, float x0, float x1) {
    if (e.xa == e.xb && (e.xa == x0 || e.xa == x1)) {
        e.gone = 1;
        return;
    }
    const bool startIsLow = e.xa < e.xb;
    Span sp = orderedSpan(e.xa, e.za, e.xb, e.zb);
    if (!clipSpan(sp, x0, x1)) {
        e.gone = 1;
        return;
    }
    if (startIsLow) {
        e.xa = sp.lo, e.za = sp.loOther, e.xb = sp.hi, e.zb = sp.hiOther;
    } else {
        e.xb = sp.lo, e.zb = sp.loOther, e.xa = sp.hi, e.za = sp.hiOther;
    }
}

// Whether the column-clipped edge keeps a part of more than a point in the row z0 <= z <= z1;
// the part itself goes to the row record.
bool survivesRow(const GridEdge& columnPart, GridEdge& rowPart, float z0, float z1) {
    rowPart = columnPart;
    if (columnPart.gone) return false;
    Span sp = orderedSpan(columnPart.za, columnPart.xa, columnPart.zb, columnPart.xb);
    if (!clipSpan(sp, z0, z1)) {
        rowPart.gone = 1;
        return false;
    }
    rowPart.za = sp.lo, rowPart.xa = sp.loOther, rowPart.zb = sp.hi, rowPart.xb = sp.hiOther;
    return true;
}

}  // namespace

bool CollisionGrid::fits(float extentMinX, float extentMaxX, float extentMinZ, float extentMaxZ,
                         int cellSize) {
    if (cellSize <= 0 || cellSize > MAX_GRID_CELL_SIZE) return false;
    if (!usableExtent(extentMinX) || !usableExtent(extentMaxX) || !usableExtent(extentMinZ) ||
        !usableExtent(extentMaxZ))
        return false;
    if (extentMinX > extentMaxX || extentMinZ > extentMaxZ) return false;
    const long long columns =
        (upperBound(extentMaxX, cellSize) - lowerBound(extentMinX, cellSize)) / cellSize;
    const long long rows =
        (upperBound(extentMaxZ, cellSize) - lowerBound(extentMinZ, cellSize)) / cellSize;
    return columns * rows <= MAX_GRID_CELLS;
}

CollisionGrid::CollisionGrid(float extentMinX, float extentMaxX, float extentMinZ,
                             float extentMaxZ, int cellSize_, const Vec3* points_,
                             const Polygon* polygons_, const Face* faces_)
    : cellSize(cellSize_),
      minX(static_cast<int>(lowerBound(extentMinX, cellSize_))),
      maxX(static_cast<int>(upperBound(extentMaxX, cellSize_))),
      minZ(static_cast<int>(lowerBound(extentMinZ, cellSize_))),
      maxZ(static_cast<int>(upperBound(extentMaxZ, cellSize_))),
      points(points_),
      polygons(polygons_),
      faces(faces_) {
    columns = (maxX - minX) / cellSize;
    rows = (maxZ - minZ) / cellSize;
    cells = new GridCell[columns * rows];
}

CollisionGrid::~CollisionGrid() { delete[] cells; }

void CollisionGrid::addPolygon(const Polygon* polygon, int polygonIndex) {
    const int n = polygon->vertexCount;
    if (n == 0) return;  // no outline, no box
    const int* vi = polygon->vertexIndices;

    float loX = points[vi[0]].x, hiX = loX;
    float loZ = points[vi[0]].z, hiZ = loZ;
    for (int k = 1; k < n; ++k) {
        const Vec3& p = points[vi[k]];
        if (p.x < loX) loX = p.x;
        if (p.x > hiX) hiX = p.x;
        if (p.z < loZ) loZ = p.z;
        if (p.z > hiZ) hiZ = p.z;
    }
    // Both ranges are inclusive: a box ending on a cell boundary takes the cell beyond it too,
    // as long as that cell exists.
    const int firstColumn = cellIndex(loX, minX, cellSize, columns);
    const int lastColumn = cellIndex(hiX, minX, cellSize, columns);
    const int firstRow = cellIndex(loZ, minZ, cellSize, rows);
    const int lastRow = cellIndex(hiZ, minZ, cellSize, rows);

    GridEdge* columnEdges = new GridEdge[n];
    GridEdge* rowEdges = new GridEdge[n];
    const float key = points[vi[0]].y;

    for (int c = firstColumn; c <= lastColumn; ++c) {
        const int x0i = minX + c * cellSize;
        const float x0 = static_cast<float>(x0i);
        const float x1 = static_cast<float>(x0i + cellSize);
        for (int k = 0; k < n; ++k) {
            const Vec3& a = points[vi[k]];
            const Vec3& b = points[vi[(k + 1) % n]];
            GridEdge& e = columnEdges[k];
            e.gone = 0;
            e.xa = a.x, e.za = a.z, e.xb = b.x, e.zb = b.z;
            clipToColumn(e, x0, x1);
        }

        for (int r = firstRow; r <= lastRow; ++r) {
            const int z0i = minZ + r * cellSize;
            const float z0 = static_cast<float>(z0i);
            const float z1 = static_cast<float>(z0i + cellSize);
            bool anySurvives = false;
            for (int k = 0; k < n; ++k)
                if (survivesRow(columnEdges[k], rowEdges[k], z0, z1)) anySurvives = true;

            int state = INTERSECTED;
            if (!anySurvives) {
                // No edge in the cell: the cell is wholly inside or wholly outside the outline,
                // and its corner tells which.
                bool inside = true;
                bool reference = false;
                for (int k = 0; k < n; ++k) {
                    const bool positive =
                        edgeSide(points[vi[k]], points[vi[(k + 1) % n]], x0, z0) > 0.0f;
                    if (k == 0)
                        reference = positive;
                    else if (positive != reference)
                        inside = false;
                }
                if (inside) state = INSIDE;
            }

            GridCell& cell = cells[r * columns + c];
            if (cell.count == GRID_CELL_CAPACITY) {
                delete[] columnEdges;
                delete[] rowEdges;
                MGL_reportFatalError(
                    "Couldn't finish creation of collision detection data structure since too "
                    "many polygons exist in one grid cell!");
            }
            int at = 0;
            while (at < cell.count && points[polygons[cell.polygon[at]].vertexIndices[0]].y < key)
                ++at;
            for (int i = cell.count; i > at; --i) {
                cell.polygon[i] = cell.polygon[i - 1];
                cell.state[i] = cell.state[i - 1];
            }
            cell.polygon[at] = polygonIndex;
            cell.state[at] = state;
            ++cell.count;
        }
    }

    delete[] columnEdges;
    delete[] rowEdges;
}

namespace {

// Largest |s| of an edge test that still counts as on the edge.
constexpr double EDGE_TOLERANCE = 0.05;
constexpr float NO_HEIGHT = 1e15f;

// Whether (x, z) lies inside the polygon's outline: the closing edge (last corner to first)
// gives the side, and any other edge on the other side by more than the tolerance rejects.
bool covers(const Polygon& p, const Vec3* points, float x, float z) {
    const int n = p.vertexCount;
    const int* vi = p.vertexIndices;
    const bool reference = edgeSide(points[vi[n - 1]], points[vi[0]], x, z) > 0.0f;
    for (int k = 0; k + 1 < n; ++k) {
        const float s = edgeSide(points[vi[k]], points[vi[k + 1]], x, z);
        if ((s > 0.0f) != reference && std::fabs(s) > EDGE_TOLERANCE) return false;
    }
    return true;
}

// Height of the face's plane through F at (x, z), relative to y.
float planeHeight(const Vec3& f, const Vec3& n, float x, float y, float z) {
    return ((f.x - x) * n.x + f.y * n.y + (f.z - z) * n.z) / n.y - y;
}

}  // namespace

int CollisionGrid::probeHeights(Vec3 point, float* floorOffset, float* ceilingDistance) const {
    const float x = point.x, y = point.y, z = point.z;
    // Written so that a NaN coordinate is outside as well.
    if (!(x >= static_cast<float>(minX) && x < static_cast<float>(maxX) &&
          z >= static_cast<float>(minZ) && z < static_cast<float>(maxZ)))
        return 0;
    const int column = cellIndex(x, minX, cellSize, columns);
    const int row = cellIndex(z, minZ, cellSize, rows);
    const GridCell& cell = cells[row * columns + column];

    bool found = false;
    float floorH = NO_HEIGHT;
    float ceilingH = NO_HEIGHT;
    for (int i = 0; i < cell.count; ++i) {
        const Polygon& p = polygons[cell.polygon[i]];
        if (cell.state[i] != INSIDE && !covers(p, points, x, z)) continue;
        found = true;
        const Face& face = faces[p.faceId];
        const Vec3& f = points[p.vertexIndices[0]];
        float h;
        switch (face.slopeClass) {
            case FLAT_FLOOR:
            case SLOPED_FLOOR:
                h = face.slopeClass == FLAT_FLOOR ? f.y - y : planeHeight(f, face.normal, x, y, z);
                // Strictly nearer: of two floors at the same distance the earlier stays.
                if (std::fabs(h) < std::fabs(floorH)) floorH = h;
                break;
            case FLAT_CEILING:
            case SLOPED_CEILING:
                h = face.slopeClass == FLAT_CEILING ? f.y - y
                                                    : planeHeight(f, face.normal, x, y, z);
                // Only ceilings above the point; of two at the same height the earlier stays.
                if (0.0f < h && h < ceilingH) ceilingH = h;
                break;
            default:
                MGL_reportFatalError("Not defined kind of polygon in collision detection object!");
        }
    }
    if (!found) return 0;
    *floorOffset = floorH;
    *ceilingDistance = ceilingH;
    return 1;
}
