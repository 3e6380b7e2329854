// The game's three scenes, its six object models and the doors between the scenes.
#pragma once

#include <vector>

#include "tools/modelbuild/model.h"
#include "tools/modelbuild/qvd_writer.h"

namespace modelbuild {

Model buildCity();
Model buildHouse1();
Model buildHouse2();
std::vector<DoorDef> buildDoors();

Model buildRobot();
Model buildTerminal(bool answered);
Model buildHealth(double size);
Model buildPlayer();

}  // namespace modelbuild
