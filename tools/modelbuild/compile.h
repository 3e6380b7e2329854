// Turns a described model into the records of a model file: a BSP tree whose nodes each carry
// one polygon (splitting polygons that straddle a node's plane), welded points, and corners added
// where a point of another polygon lies on an edge, so that neighbouring polygons share their
// edges exactly and leave no gaps on the screen.
#pragma once

#include <string>
#include <vector>

#include "tools/modelbuild/model.h"

namespace modelbuild {

struct BspRecord {
    int polygon = -1, frontList = -1, backList = -1, frontTree = -1, backTree = -1;
    V3 normal;
    double distance = 0;
    V3 boxMin, boxMax;
};

struct CompiledPolygon {
    std::vector<int> corners;  // indices into points
    int face = -1;             // index into the model's faces
};

struct CompiledModel {
    std::vector<V3> points;
    std::vector<CompiledPolygon> polygons;  // polygon i is the polygon of node i
    std::vector<BspRecord> nodes;           // node 0 is the root
};

CompiledModel compile(const Model& model);

// The game's limits on a model; a broken rule ends the build with a message naming it.
void checkRules(const Model& model, const CompiledModel& compiled);

}  // namespace modelbuild
