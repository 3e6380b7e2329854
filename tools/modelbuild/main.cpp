// modelbuild OUTDIR: writes the game's nine model files and its door file into OUTDIR.
#include <cstdio>
#include <string>

#include "tools/modelbuild/compile.h"
#include "tools/modelbuild/qvd_writer.h"
#include "tools/modelbuild/scenes.h"

using namespace modelbuild;

static void write(const Model& m, const std::string& dir, const char* file) {
    CompiledModel c = compile(m);
    checkRules(m, c);
    writeModelFile(m, c, dir + "/" + file);
    std::printf("%-13s %4zu points %4zu polygons %4zu nodes\n", file, c.points.size(), c.polygons.size(),
                c.nodes.size());
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: modelbuild OUTDIR\n");
        return 2;
    }
    std::string dir = argv[1];
    write(buildCity(), dir, "city.qvd");
    write(buildHouse1(), dir, "house1.qvd");
    write(buildHouse2(), dir, "house2.qvd");
    write(buildRobot(), dir, "r2d2.qvd");
    write(buildTerminal(false), dir, "frage.qvd");
    write(buildTerminal(true), dir, "hacken.qvd");
    write(buildHealth(1.0), dir, "health30.qvd");
    write(buildHealth(0.6), dir, "health15.qvd");
    write(buildPlayer(), dir, "player.qvd");
    writeDoorFile(buildDoors(), dir + "/doors.qvd");
    return 0;
}
