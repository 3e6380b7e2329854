// qvdwalk run as a program on the tile row of the engine tests: its output line for line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/engine/world_fixture.h"
#include "tests/support/built_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs qvdwalk in the working folder with the commands as its input; its output and exit code.
std::string walk(const ScopedTempDir& dir, const std::string& arguments,
                 const std::string& commands, int& status) {
    dir.write("commands.txt", commands);
    const std::string line = builtProgram("qvdwalk") + " " + arguments +
                             " < commands.txt 2> errors.txt";
    std::FILE* pipe = popen(line.c_str(), "r");
    std::string out;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    const int raw = pipe ? pclose(pipe) : -1;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

TEST(Qvdwalk, PrintsTheEyeThePitchTheEnergyAndTheSoundsAfterEachCommand) {
    ScopedTempDir dir;
    dir.write("world.qvd", tileWorldText());
    int status = 0;
    // Tile 0 is level at 0, tile 1 at 35, tile 2 at 35.01, tile 6 at −201, tile 7 empty.
    const std::string out = walk(dir, "--cell 50 world.qvd",
                                 "at 40 30 40\n"
                                 "# baseMatrix looks along +z with x to the left\n"
                                 "strafe -100\n"
                                 "strafe -10000\n"
                                 "at 640 30 40\n"
                                 "\n"
                                 "health 30\n"
                                 "forward 0\n"
                                 "strafe -100\n"
                                 "tilt 30\n"
                                 "step 100 0 0 1\n"
                                 "turn 90\n",
                                 status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out,
              "eye 40 30 40 pitch 0 energy 100 sounds\n"
              "eye 140 65 40 pitch 0 energy 100 sounds\n"     // climbed onto tile 1
              "eye 140 65 40 pitch 0 energy 100 sounds 13\n"  // off the grid
              "eye 640 30 40 pitch 0 energy 100 sounds\n"
              "eye 640 30 40 pitch 0 energy 30 sounds\n"
              "eye 640 -171 40 pitch 0 energy 10 sounds 8\n"  // fell 201 onto tile 6
              "eye 640 -171 40 pitch 0 energy 10 sounds 13\n" // tile 7 has no floor
              "eye 640 -171 40 pitch 30 energy 10 sounds\n"
              "eye 540 -170 40 pitch 30 energy 10 sounds\n"   // a jump step lands on tile 5
              "eye 540 -170 40 pitch 30 energy 10 sounds\n");
}

// A script that drives qvdwalk learns of every failure from the exit code: 1 for a bad
// command, 2 for wrong arguments or a model that did not load, before any command is read.
TEST(Qvdwalk, EveryFailureEndsWithItsCodeAndSaysWhy) {
    ScopedTempDir dir;
    dir.write("world.qvd", tileWorldText());
    dir.write("broken.qvd", "#BSP V1.1 ascii\n#numberOfPoints\nmany\n");
    const struct {
        const char* arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {"--cell 50 world.qvd", 1, "qvdwalk: line 1: not a command: jump"},
        {"--cell 1 world.qvd", 1, "qvdwalk: line 1: not a command: jump"},
        {"--cell 1000000 world.qvd", 1, "qvdwalk: line 1: not a command: jump"},
        {"", 2, "qvdwalk: no MODEL given\nusage: qvdwalk"},
        {"--cell 0 world.qvd", 2, "qvdwalk: --cell takes a whole number from 1 to 1000000, not '0'\n"},
        {"--cell -1 world.qvd", 2, "qvdwalk: --cell takes a whole number from 1 to 1000000, not '-1'\n"},
        {"--cell 1000001 world.qvd", 2, "qvdwalk: --cell takes a whole number from 1 to 1000000, not '1000001'\n"},
        {"--cell 40x world.qvd", 2, "qvdwalk: --cell takes a whole number from 1 to 1000000, not '40x'\n"},
        {"--cell", 2, "qvdwalk: --cell needs a whole number\nusage: qvdwalk"},
        {"world.qvd broken.qvd", 2, "qvdwalk: one MODEL only, not also 'broken.qvd'\nusage: qvdwalk"},
        {"-c 50 world.qvd", 2, "qvdwalk: unknown option '-c'\nusage: qvdwalk"},
        {"missing.qvd", 2, "qvdwalk: missing.qvd did not load"},
        {"broken.qvd", 2, "qvdwalk: broken.qvd did not load"},
    };
    for (const auto& c : cases) {
        int status = 0;
        EXPECT_EQ(walk(dir, c.arguments, "jump\nforward 10\n", status), "") << c.arguments;
        EXPECT_EQ(status, c.exitCode) << c.arguments;
        EXPECT_EQ(dir.read("errors.txt").rfind(c.message, 0), 0u)
            << c.arguments << ": " << dir.read("errors.txt");
    }
}

}  // namespace
