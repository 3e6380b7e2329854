// qvdcheck: loads model files with the game's own reader, for anyone who makes or edits one.
//
//   qvdcheck [--cell N] FILE [[--cell N] FILE ...]
//
// The files are loaded in the order given, into one texture list, as the game loads its models
// at start-up; --cell gives the next file a collision grid with cells of N units. Each load
// rewrites "bspbaum.txt" (and, with a grid, "collPoly.txt") in the working folder exactly as the
// game does. One line a file: "loaded FILE" or "failed FILE". Exit code 0 when every file
// loaded, 2 when one failed or the arguments are wrong; a fatal error of the reader (a missing
// texture file, correspondences without a mapping, a full grid cell) prints its message and
// ends with 1. A FILE that is not a regular file, or is larger than any model, is refused with
// 2 before any file is loaded. A line of the listing that cannot be written ends it with 1.
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/angles.h"
#include "engine/collision_grid.h"
#include "engine/object3d.h"
#include "engine/texture_manager.h"
#include "platform/kit/standard_output.h"
#include "tools/common/arguments.h"
#include "tools/common/model_file.h"

namespace {

const toolargs::Usage USAGE = {
    "qvdcheck",
    "qvdcheck [--cell N] FILE [[--cell N] FILE ...]\n",
    "Loads each model FILE with the game's reader, in the order given, into one texture list,\n"
    "and prints \"loaded FILE\" or \"failed FILE\". --cell N gives the next FILE a collision grid\n"
    "with cells of N units. Each load rewrites bspbaum.txt (with a grid also collPoly.txt) in the\n"
    "working folder. Exit code 0 when every FILE loaded, 2 when one failed, is not a regular\n"
    "file or is larger than 64 MiB, or for wrong arguments, 1 for a fatal error of the reader.\n",
};

}  // namespace

int main(int argc, char** argv) {
    checkStandardOutputAtExit(USAGE.program);
    // Every argument is read before the first load: a wrong one further on loads nothing.
    toolargs::Arguments arguments(argc, argv, USAGE);
    std::vector<std::pair<const char*, int>> files;  // each with its cell size, -1 for no grid
    int cellSize = -1;
    while (!arguments.done()) {
        const char* word = arguments.next();
        if (std::strcmp(word, "--cell") == 0) {
            cellSize = arguments.integer("--cell", 1, MAX_GRID_CELL_SIZE);
        } else if (toolargs::Arguments::isOption(word)) {
            arguments.unknownOption(word);
        } else {
            files.emplace_back(arguments.operand(word, "FILE"), cellSize);
            cellSize = -1;
        }
    }
    if (cellSize != -1) arguments.fail("--cell must be followed by a FILE");
    if (files.empty()) arguments.fail("no FILE given");
    for (const auto& file : files) toolargs::refuseUnreadableModel(USAGE.program, file.first);

    fillAngleTables();  // face slope classes read the cosine table
    TextureManager textures(TEXTURE_LIST_CAPACITY);
    // The models stay loaded to the end, as the game keeps them.
    std::vector<std::unique_ptr<Object3D>> models;
    bool allLoaded = true;
    for (const auto& [file, cell] : files) {
        models.push_back(std::make_unique<Object3D>(file, file, Mat3(1, 0, 0, 0, 1, 0, 0, 0, 1),
                                                    Vec3(), &textures, 0, cell, Vec3(), Vec3()));
        const bool loaded = models.back()->loadFailed == 0;
        std::printf("%s %s\n", loaded ? "loaded" : "failed", toolargs::shownName(file).c_str());
        if (!flushStandardOutput()) return 1;  // the listing is lost: the check at exit says why
        allLoaded = allLoaded && loaded;
    }
    return allLoaded ? 0 : 2;
}
