// modelbuild OUTDIR: writes the game's nine model files and its door file into OUTDIR.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit/standard_output.h"
#include "tools/common/arguments.h"
#include "tools/common/output_file.h"
#include "tools/modelbuild/compile.h"
#include "tools/modelbuild/qvd_writer.h"
#include "tools/modelbuild/scenes.h"

using namespace modelbuild;

// The check sits between compiling and writing, so a model it stops never reaches writeModelFile.
// The size line comes last and so stands for a file already written.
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
    toolargs::Arguments arguments(argc, argv, USAGE);
    const std::string dir = arguments.operands({"OUTDIR"})[0];
    // Lambdas without captures convert to plain function pointers, so builders that take an
    // argument fit in the same table. Nothing is built until the loop below calls an entry.
    const std::pair<const char*, Model (*)()> models[] = {
        {"city.qvd", buildCity},
        {"house1.qvd", buildHouse1},
        {"house2.qvd", buildHouse2},
        {"r2d2.qvd", buildRobot},
        {"frage.qvd", [] { return buildTerminal(false); }},
        {"hacken.qvd", [] { return buildTerminal(true); }},
        {"health30.qvd", [] { return buildHealth(1.0); }},
        {"health15.qvd", [] { return buildHealth(0.6); }},
        {"player.qvd", buildPlayer},
    };
    const char* doors = "doors.qvd";
    // All ten names are gathered before the first write, so a refusal comes while no file has been
    // touched.
    std::vector<std::string> files;
    for (const auto& [file, build] : models) files.push_back(file);
    files.push_back(doors);
    toolfiles::refuseOneFileTwiceIn(arguments, dir, files);
    // Each model is written before the next is built. A failure midway ends the program with the
    // earlier files in place and the door file not yet written.
    for (const auto& [file, build] : models) write(build(), dir, file);
    writeDoorFile(buildDoors(), dir + "/" + doors);
    return 0;
}
