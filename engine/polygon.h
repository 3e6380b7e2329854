// Polygon: one polygon of a model, given by corner indices into the model's points, with one
// texture coordinate per corner. A polygon owns its two corner arrays.
#pragma once

#include "engine/tex_coord.h"
#include "engine/vec3.h"

struct Face;

// Corners of a work polygon, the clipping's scratch polygon.
constexpr int WORK_POLYGON_CAPACITY = 100;

struct Polygon {
    int faceId = -1;                // index of the polygon's face in the model's faces
    int* vertexIndices = nullptr;   // vertexCount corners in drawing order (indices into points)
    TexCoord* texCoords = nullptr;  // one texture coordinate per corner, same order
    int vertexCount = 0;

    // No corners and no arrays; the model reader gives the corners with setVertices.
    Polygon() = default;
    // A work polygon: room for `capacity` corners (indices 0, coordinates (0, 0, 1)) and
    // vertexCount 0. The clipping writes corners into it directly.
    explicit Polygon(int capacity);
    ~Polygon();
    Polygon(const Polygon&) = delete;
    Polygon& operator=(const Polygon&) = delete;

    // Gives the polygon `count` corners copied from `indices`; replaces any earlier arrays. Every
    // texture coordinate starts at (0, 0, 1).
    void setVertices(int count, const int* indices);

    // Texture coordinates at load (texture_mapping.cpp). For a textured face: each corner's
    // coordinate from the face's mapping, values within ±0.0001 snapped to 0, and minU and
    // minV lowered to the polygon's smallest u and v (never raised above 0).
    void computeTextureCoordinates(const Vec3* points, const Face* faces, float& minU,
                                   float& minV);
    // Every corner moves by whole texture widths: u −= du, v −= dv.
    void shiftTextureCoordinates(int du, int dv);
    // Texture widths to texels: u and v times 256.
    void scaleTextureCoordinates();
};
