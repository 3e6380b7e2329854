// qvdwalk run as a program on the tile row of the engine tests: its output line for line.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/engine/world_fixture.h"
#include "tests/headless/child_process.h"
#include "tests/support/built_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs qvdwalk in the working folder with the commands as its input, or with the shell's
// redirection input in their place; its output and exit code (-1 for a run that did not end
// within a minute, which is then killed).
std::string walk(const ScopedTempDir& dir, const std::string& arguments,
                 const std::string& commands, int& status, const std::string& input = "< commands.txt") {
    dir.write("commands.txt", commands);
    ChildProcess child({"/bin/sh", "-c",
                        "exec " + builtProgram("qvdwalk") + " " + arguments + " " + input +
                            " 2> errors.txt"},
                       dir.path());
    status = child.wait(std::chrono::minutes(1));
    return child.output();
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

// A command takes exactly its values, each read whole as the tools read their arguments; a line
// that breaks this ends the walk with 1 and says which line and why. Line 4 here: a comment, an
// empty line and a good command come first.
TEST(Qvdwalk, ACommandTakesExactlyItsNumbersEachReadWhole) {
    ScopedTempDir dir;
    dir.write("world.qvd", tileWorldText());
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"health 5x", "health takes a whole number from 0 to 100, not '5x'"},
        {"health 0x10", "health takes a whole number from 0 to 100, not '0x10'"},
        {"health 1e9", "health takes a whole number from 0 to 100, not '1e9'"},
        {"health 5.9", "health takes a whole number from 0 to 100, not '5.9'"},
        {"health 101", "health takes a whole number from 0 to 100, not '101'"},
        {"health -1", "health takes a whole number from 0 to 100, not '-1'"},
        {"health 4294967346", "health takes a whole number from 0 to 100, not '4294967346'"},
        {"health", "health needs 1 number"},
        {"health 5 6", "health takes 1 number, not also '6'"},
        {"forward 35abc", "forward takes finite numbers, not '35abc'"},
        {"forward 1 2", "forward takes 1 number, not also '2'"},
        {"strafe nan", "strafe takes finite numbers, not 'nan'"},
        {"strafe 1e39", "strafe takes finite numbers, not '1e39'"},
        {"at 1 2 3 4", "at takes 3 numbers, not also '4'"},
        {"at 1 2", "at needs 3 numbers"},
        {"at 1 2 inf", "at takes finite numbers, not 'inf'"},
        {"turn 360", "turn takes whole degrees from -359 to 359, not '360'"},
        {"turn 90 # right", "turn takes 1 number, not also '#'"},
        {"tilt 1.5", "tilt takes whole degrees from -359 to 359, not '1.5'"},
        {"step 1 2 3 9", "step takes a whole number from 0 to 8, not '9'"},
        {"step 1 2 3 -1", "step takes a whole number from 0 to 8, not '-1'"},
        {"step 1 2 x 0", "step takes finite numbers, not 'x'"},
        {"step 1 2 3", "step needs 4 numbers"},
        {"jump", "not a command: jump"},
        // What the line holds is shown, not sent to the terminal.
        {"jump\x1b[2J", "not a command: jump\\x1b[2J"},
        {"health 5\x1b", "health takes a whole number from 0 to 100, not '5\\x1b'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        int status = 0;
        const std::string out =
            walk(dir, "--cell 50 world.qvd", std::string("# a walk\n\nat 40 30 40\n") + c.line + "\nforward 10\n", status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(out, "eye 40 30 40 pitch 0 energy 100 sounds\n");
        EXPECT_EQ(dir.read("errors.txt"), std::string("qvdwalk: line 4: ") + c.message + "\n");
    }
    // A NUL inside a number ends no word early.
    int status = 0;
    walk(dir, "--cell 50 world.qvd", std::string("health 5\0x\n", 11), status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(dir.read("errors.txt"), "qvdwalk: line 1: health takes a whole number from 0 to 100, not '5\\x00x'\n");
    // The ends of each range are taken.
    const std::string out = walk(dir, "--cell 50 world.qvd",
                                 "at 40 30 40\nhealth 0\nhealth 100\nturn -359\nturn 359\ntilt -359\n"
                                 "tilt 359\nstep 0 0 0 8\nstep 0 0 0 0\nforward -1.5e1\tstrafe\n",
                                 status);
    EXPECT_EQ(dir.read("errors.txt"), "qvdwalk: line 10: forward takes 1 number, not also 'strafe'\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out,
              "eye 40 30 40 pitch 0 energy 100 sounds\n"
              "eye 40 30 40 pitch 0 energy 0 sounds\n"
              "eye 40 30 40 pitch 0 energy 100 sounds\n"
              "eye 40 30 40 pitch 0 energy 100 sounds\n"
              "eye 40 30 40 pitch 0 energy 100 sounds\n"
              "eye 40 30 40 pitch -359 energy 100 sounds\n"
              "eye 40 30 40 pitch 0 energy 100 sounds\n"
              "eye 40 30 40 pitch 0 energy 100 sounds\n"
              "eye 40 30 40 pitch 0 energy 100 sounds\n");
}

// A line is read up to 1000 characters (a CR before its end not counted): one longer, or an
// input without line ends such as /dev/zero, ends the walk with 1 at once. So does an input that
// cannot be read, which is no end of the commands: a folder, a closed descriptor or one open only
// for writing.
TEST(Qvdwalk, ALineLongerThanTheLimitOrAnInputThatCannotBeReadEndsTheWalk) {
    ScopedTempDir dir;
    dir.write("world.qvd", tileWorldText());
    const std::string comment(1000, '#');
    const std::string report = "eye 0 0 0 pitch 0 energy 50 sounds\n";
    const struct {
        std::string commands;
        const char* input;
        int exitCode;
        std::string out;
        const char* errors;
    } cases[] = {
        {comment + "\nhealth 50\n", "< commands.txt", 0, report, ""},
        {comment + "\r\nhealth 50\r\n", "< commands.txt", 0, report, ""},
        {"health 50\n" + comment + "#\nhealth 50\n", "< commands.txt", 1, report,
         "qvdwalk: line 2: longer than 1000 characters\n"},
        {"health 50\n" + comment + "\r\r\n", "< commands.txt", 1, report,
         "qvdwalk: line 2: longer than 1000 characters\n"},
        {"health 50\n" + comment + "#", "< commands.txt", 1, report,
         "qvdwalk: line 2: longer than 1000 characters\n"},
        {"", "< /dev/zero", 1, "", "qvdwalk: line 1: longer than 1000 characters\n"},
        {"", "< .", 1, "", "qvdwalk: cannot read the commands: Is a directory\n"},
        {"", "<&-", 1, "", "qvdwalk: cannot read the commands: Bad file descriptor\n"},
        {"", "0> written.txt", 1, "", "qvdwalk: cannot read the commands: Bad file descriptor\n"},
        {"", "< /dev/null", 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commands.substr(c.commands.size() > 1008 ? 1008 : 0) + " " + c.input);
        int status = 0;
        const std::string out = walk(dir, "--cell 50 world.qvd", c.commands, status, c.input);
        EXPECT_EQ(status, c.exitCode);
        EXPECT_EQ(dir.read("errors.txt"), c.errors);
        EXPECT_EQ(out, c.out);
    }
}

}  // namespace
