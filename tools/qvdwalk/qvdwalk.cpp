// qvdwalk: walks a model by hand, as the game's viewer walks its world.
//
//   qvdwalk [--cell N] MODEL < COMMANDS
//
// Loads MODEL as the world (a collision grid of cell size N, 40 by default), then reads one
// command a line from its input and, after each, prints the eye position, the pitch, the energy
// and the numbers of the sounds the move played:
//   at X Y Z         put the eye there
//   forward D        moveForward(D)
//   strafe D         strafe(D)
//   turn A           turn by A degrees about the vertical axis
//   tilt A           tilt the view by A degrees (the pitch changes by A)
//   step X Y Z LEFT  step by (X, Y, Z) in the viewer's axes with LEFT steps of a jump left
//   health N         set the energy
// Lines that are empty or begin with '#' are skipped. The viewer starts at the model's own
// start position (0, 0, 0 here) with the game's base orientation, pitch 0 and energy 100.
// Exit code 0 at the end of the input, 1 for a line that is not a command, 2 for wrong
// arguments or a model that did not load; a fatal error of the reader (a missing texture file,
// a full grid cell) prints its message and ends with 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/angles.h"
#include "engine/collision_grid.h"
#include "engine/object3d.h"
#include "engine/object_store.h"
#include "engine/texture_manager.h"
#include "engine/viewer.h"
#include "game/globals.h"
#include "tools/common/arguments.h"
#include "tools/common/sound_recorder.h"

namespace {

const toolargs::Usage USAGE = {
    "qvdwalk",
    "qvdwalk [--cell N] MODEL < COMMANDS\n",
    "Loads MODEL as the world, with a collision grid of cells of N units (40 by default), and\n"
    "moves the game's viewer through it by the commands it reads, one a line:\n"
    "  at X Y Z, forward D, strafe D, turn A, tilt A, step X Y Z LEFT, health N\n"
    "After each it prints the eye, the pitch, the energy and the sounds played. Exit code 0 at\n"
    "the end of the input, 1 for a line that is not a command, 2 for wrong arguments or a MODEL\n"
    "that did not load.\n",
};

void report(const std::vector<int>& sounds) {
    std::printf("eye %.9g %.9g %.9g pitch %d energy %d sounds", static_cast<double>(viewer.position.x),
                static_cast<double>(viewer.position.y), static_cast<double>(viewer.position.z),
                viewer.pitch, health);
    for (int s : sounds) std::printf(" %d", s);
    std::printf("\n");
    std::fflush(stdout);
}

// Runs one command line; false when it is not a command.
bool run(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "at") {
        float x, y, z;
        if (!(in >> x >> y >> z)) return false;
        viewer.position = Vec3(x, y, z);
    } else if (command == "forward" || command == "strafe") {
        float d;
        if (!(in >> d)) return false;
        if (command == "forward") viewer.moveForward(d);
        else viewer.strafe(d);
    } else if (command == "turn") {
        int a;
        if (!(in >> a)) return false;
        viewer.turn(a);
    } else if (command == "tilt") {
        int a;
        if (!(in >> a)) return false;
        viewer.orientation.pitch(a);
        viewer.pitch += a;
    } else if (command == "step") {
        float x, y, z;
        int left;
        if (!(in >> x >> y >> z >> left)) return false;
        viewer.step(Vec3(x, y, z), left);
    } else if (command == "health") {
        int n;
        if (!(in >> n)) return false;
        health = n;
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    toolargs::Arguments arguments(argc, argv, USAGE);
    int cell = 40;
    const char* model = nullptr;
    while (!arguments.done()) {
        const char* word = arguments.next();
        if (std::strcmp(word, "--cell") == 0) {
            cell = arguments.integer("--cell", 1, MAX_GRID_CELL_SIZE);
        } else if (toolargs::Arguments::isOption(word)) {
            arguments.unknownOption(word);
        } else if (model != nullptr) {
            arguments.fail("one MODEL only, not also " + toolargs::quoted(word));
        } else {
            model = word;
        }
    }
    if (model == nullptr) arguments.fail("no MODEL given");

    fillAngleTables();
    SoundRecorder& sounds = SoundRecorder::instance();
    static TextureManager textures(TEXTURE_LIST_CAPACITY);
    const Mat3 identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
    const Vec3 origin;
    Object3D* world = objectStore.addObject("WORLD", model, &identity, &origin, &textures, 0, cell,
                                            &origin, &origin);
    if (world->loadFailed) {
        // Every move would be refused: a walk on it tells nothing.
        std::fprintf(stderr, "qvdwalk: %s did not load\n", model);
        return 2;
    }
    viewer.world = world;
    viewer.position = world->startPosition;
    health = 100;

    std::string line;
    int number = 0;
    while (std::getline(std::cin, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!run(line)) {
            std::fprintf(stderr, "qvdwalk: line %d: not a command: %s\n", number, line.c_str());
            return 1;
        }
        report(sounds.takePlayed());
    }
    return 0;
}
