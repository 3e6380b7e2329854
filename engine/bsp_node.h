// BspNode: one node of a model's BSP tree; node 0 is the root. Indices are positions in the
// model's arrays, −1 for none. Drawing reads only the first five fields; the plane and the box
// come from the model file and go only to the model dump.
#pragma once

#include "engine/vec3.h"

struct BspNode {
    int polygon = -1;    // the node's polygon
    int frontList = -1;  // next node of the chain of coplanar polygons facing the same way
    int backList = -1;   // chain head: first coplanar node facing the other way; in it: next one
    int frontTree = -1;  // subtree on the side the node polygon's face normal points to
    int backTree = -1;   // subtree on the other side
    Vec3 planeNormal;
    float planeDistance = 0.0f;
    Vec3 boundingBoxMin;
    Vec3 boundingBoxMax;
};
