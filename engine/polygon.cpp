// Polygon construction and corners.
#include "engine/polygon.h"

// The trailing () zeroes the indices, which new int[capacity] alone would leave indeterminate.
Polygon::Polygon(int capacity)
    : vertexIndices(new int[capacity]()), texCoords(new TexCoord[capacity]) {}

Polygon::~Polygon() {
    delete[] vertexIndices;
    delete[] texCoords;
}

void Polygon::setVertices(int count, const int* indices) {
    // Freed before the copy below, so `indices` must not point into this polygon's own array;
    // deleting the initial null pointers does nothing.
    delete[] vertexIndices;
    delete[] texCoords;
    vertexCount = count;
    vertexIndices = new int[count];
    texCoords = new TexCoord[count];
    for (int k = 0; k < count; ++k) vertexIndices[k] = indices[k];
}
