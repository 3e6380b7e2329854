// The placement of the object being drawn, set by each drawing entry point for its object and
// read by the BSP traversal, the clipping and the projection.
#pragma once

#include "engine/mat3.h"
#include "engine/tex_coord.h"
#include "engine/vec3.h"

extern Mat3 objectToViewer;  // model space to camera space (row vector times matrix)
extern Vec3 objectInViewer;  // the object's origin in camera space
extern Vec3 viewerInObject;  // the viewer's eye in model space

// Texture coordinate of the corner that the last clipped edge produced: written by clipEdge,
// read by clipPolygon.
extern TexCoord clipTexCoord;
