// Texture coordinates at load: every corner of every textured polygon gets its (u, v) from its
// face's mapping once, so the renderer only interpolates and wraps stored coordinates.
#pragma once

#include "engine/face.h"
#include "engine/polygon.h"
#include "engine/vec3.h"

// Coordinates within ±TEXCOORD_EPSILON are snapped to 0; a model minimum below −TEXCOORD_EPSILON
// shifts the whole model by whole texture widths.
constexpr double TEXCOORD_EPSILON = 0.0001;
// Texels per texture width: textures are 256 × 256.
constexpr float TEXELS_PER_UNIT = 256.0f;

// The three passes over a model's polygons, in index order: compute every textured corner with
// running minima from 0; when a minimum lies below −TEXCOORD_EPSILON move every polygon's
// coordinates (both axes, untextured polygons too) by trunc(min) − 1 texture widths, so the
// smallest u and v lie in (0, 1]; then scale everything to texels. A polygon without a face
// (faceId −1) keeps its coordinates through the first pass.
void mapTextureCoordinates(Polygon* polygons, int polygonCount, const Vec3* points,
                           const Face* faces);
