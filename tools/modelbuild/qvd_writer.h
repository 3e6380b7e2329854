// Writes a compiled model as a "#BSP V1.1 ascii" model file, and the door file.
#pragma once

#include <string>
#include <vector>

#include "tools/modelbuild/compile.h"

namespace modelbuild {

void writeModelFile(const Model& model, const CompiledModel& compiled, const std::string& path);

struct DoorDef {
    std::string label;
    std::string fromModel;
    V3 from;  // eye point in fromModel
    std::string toModel;
    V3 to;    // eye point in toModel
};

void writeDoorFile(const std::vector<DoorDef>& doors, const std::string& path);

}  // namespace modelbuild
