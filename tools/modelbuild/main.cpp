// modelbuild OUTDIR: writes the game's nine model files and its door file into OUTDIR.
#include <cstdio>
#include <string>

#include "platform/kit/standard_output.h"
#include "tools/common/arguments.h"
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

static const toolargs::Usage USAGE = {
    "modelbuild",
    "modelbuild OUTDIR\n",
    "Writes the game's nine model files and its door file into the folder OUTDIR and prints\n"
    "the size of each model. Exit code 0 when all were written, 1 when one could not be or a\n"
    "model breaks a rule of the reader, 2 for wrong arguments.\n",
};

int main(int argc, char** argv) {
    checkStandardOutputAtExit(USAGE.program);
    const std::string dir = toolargs::Arguments(argc, argv, USAGE).operands({"OUTDIR"})[0];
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
