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
// ends with 1.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/angles.h"
#include "engine/object3d.h"
#include "engine/texture_manager.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: qvdcheck [--cell N] FILE [[--cell N] FILE ...]\n");
    return 2;
}

bool parseCellSize(const char* text, int& cellSize) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < INT_MIN || value > INT_MAX) {
        return false;
    }
    cellSize = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    fillAngleTables();  // face slope classes read the cosine table
    TextureManager textures(TEXTURE_LIST_CAPACITY);
    // The models stay loaded to the end, as the game keeps them.
    std::vector<std::unique_ptr<Object3D>> models;
    bool allLoaded = true;
    int cellSize = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cell") == 0) {
            if (i + 1 >= argc || !parseCellSize(argv[i + 1], cellSize)) return usage();
            ++i;
            continue;
        }
        const char* file = argv[i];
        models.push_back(std::make_unique<Object3D>(file, file, Mat3(1, 0, 0, 0, 1, 0, 0, 0, 1),
                                                    Vec3(), &textures, 0, cellSize, Vec3(),
                                                    Vec3()));
        const bool loaded = models.back()->loadFailed == 0;
        std::printf("%s %s\n", loaded ? "loaded" : "failed", file);
        std::fflush(stdout);
        allLoaded = allLoaded && loaded;
        cellSize = -1;
    }
    if (models.empty()) return usage();
    return allLoaded ? 0 : 2;
}
