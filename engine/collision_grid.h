// CollisionGrid: square cells over a model's x-z extent, each listing the model's floor and
// ceiling polygons that may lie above or below a point of the cell, lowest first. Movement asks
// it for the floor nearest to a point in height and the lowest ceiling above it.
#pragma once

#include <cstdio>

#include "engine/face.h"
#include "engine/polygon.h"
#include "engine/vec3.h"

// The state of a cell's entry. OUTSIDE is never stored; only the collision dump names it.
enum GridEntryState {
    INSIDE = 0,       // the polygon's outline covers the cell: a probe takes it untested
    OUTSIDE = 1,
    INTERSECTED = 2,  // any other cell of the polygon's box: a probe tests the point
};

// Polygons one cell can hold.
constexpr int GRID_CELL_CAPACITY = 100;

struct GridCell {
    int count = 0;                         // entries in use
    int polygon[GRID_CELL_CAPACITY];       // polygon indices, by the y of their first vertex
    int state[GRID_CELL_CAPACITY];         // INSIDE or INTERSECTED, per entry
};

// One polygon edge clipped to the current column or row while a polygon is entered.
struct GridEdge {
    int gone = 1;  // 1 when the edge has dropped out of the column or row
    float xa = 0.0f;
    float xb = 0.0f;
    float za = 0.0f;
    float zb = 0.0f;
};

struct CollisionGrid {
    int cellSize;  // edge of a cell in world units
    int columns;   // cells along x
    int rows;      // cells along z
    int minX;      // the grid covers minX <= x < maxX and minZ <= z < maxZ; multiples of cellSize
    int maxX;
    int minZ;
    int maxZ;
    // columns × rows cells, row after row: column c of row r is cells[r * columns + c].
    GridCell* cells;
    const Vec3* points;        // the model's arrays, borrowed
    const Polygon* polygons;
    const Face* faces;

    // The extent is the smallest and largest x and z of the model's points (so a model without
    // points gets no grid). The bounds reach at least one cell past a negative minimum and a
    // non-negative maximum. All cells start empty.
    CollisionGrid(float extentMinX, float extentMaxX, float extentMinZ, float extentMaxZ,
                  int cellSize, const Vec3* points, const Polygon* polygons, const Face* faces);
    ~CollisionGrid();
    CollisionGrid(const CollisionGrid&) = delete;
    CollisionGrid& operator=(const CollisionGrid&) = delete;

    // Whether a grid for this extent and cell size is one a model may have: finite values of a
    // size that whole-number cell bounds hold, a positive cell size and at most MAX_GRID_CELLS
    // cells. A model whose grid fails this cannot be loaded.
    static bool fits(float extentMinX, float extentMaxX, float extentMinZ, float extentMaxZ,
                     int cellSize);

    // Enters polygon number polygonIndex (a floor or ceiling) into every cell of its x-z
    // bounding box that lies in the grid: INSIDE where its outline covers the cell, else
    // INTERSECTED. A cell that already holds GRID_CELL_CAPACITY polygons stops the program.
    void addPolygon(const Polygon* polygon, int polygonIndex);

    // 1 when some entry of the point's cell covers its x and z: then floorOffset gets the height
    // of the nearest floor minus the point's y and ceilingDistance that of the lowest ceiling
    // above the point, each 1e15 when there is none. 0 (and nothing written) when the point is
    // outside the grid or nothing covers it.
    int probeHeights(Vec3 point, float* floorOffset, float* ceilingDistance) const;

    // The cells that hold polygon polygonIndex, for the collision dump (defined with the dumps).
    void writeCellList(std::FILE* out, int polygonIndex) const;
};

// Most cells of one grid (about 200 MB of cells).
constexpr long MAX_GRID_CELLS = 1L << 18;
// The largest cell size a grid may have; the model tools take no larger one.
constexpr int MAX_GRID_CELL_SIZE = 1000000;
