// The model checker, run as a modeller runs it: its lines, its exit codes and its dumps.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/built_program.h"
#include "tests/support/temp_dir.h"

namespace {

struct ToolRun {
    int exitCode;
    std::string out;     // standard output
    std::string errors;  // standard error
};

// Runs qvdcheck in the test's folder with the arguments.
ToolRun qvdcheck(const std::string& arguments) {
    const std::string command =
        builtProgram("qvdcheck") + " " + arguments + " 2> errors.txt";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "", ""};
    std::string out;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = pclose(pipe);
    std::ifstream in("errors.txt", std::ios::binary);
    const std::string errors((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, errors};
}

std::string fixture(const std::string& name) {
    return sourcePath("tests/engine/fixtures/models/" + name).string();
}

TEST(QvdcheckTest, ReportsEachFileAndRewritesTheDumpsOfTheLastGood) {
    ScopedTempDir dir;
    dir.write("collPoly.txt", "earlier\n");
    const std::string triangle = fixture("triangle.qvd"), bad = fixture("count_2001.qvd");
    const ToolRun run = qvdcheck("--cell 40 " + triangle + " " + bad + " " + triangle);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "loaded " + triangle + "\nfailed " + bad + "\nloaded " + triangle + "\n");
    // The cell size belonged to the first file only, so the grid's dump is the first load's.
    EXPECT_EQ(dir.read("collPoly.txt"), "\nPolygon 0:\n\nCell[0]: INTERSECTED\n");
    EXPECT_EQ(dir.read("bspbaum.txt").rfind("#numberOfPoints: 3\n", 0), 0u);
}

TEST(QvdcheckTest, AllLoadedIsSuccess) {
    ScopedTempDir dir;
    const ToolRun run = qvdcheck(fixture("triangle.qvd"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(dir.read("collPoly.txt"), "");  // no grid asked for
    EXPECT_NE(dir.read("bspbaum.txt"), "");
}

TEST(QvdcheckTest, FatalErrorPrintsItsMessageAndEndsWithOne) {
    ScopedTempDir dir;  // textured.qvd names floor.bmp, which is not there
    const ToolRun run = qvdcheck(fixture("textured.qvd") + " " + fixture("triangle.qvd"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("Cannot find specified texture file!"), std::string::npos);
    EXPECT_EQ(run.out, "");
}

// Every argument is read before the first load, so a wrong one anywhere loads nothing; the
// message names the option and the word, and the usage follows.
TEST(QvdcheckTest, WrongArgumentsShowTheUsage) {
    ScopedTempDir dir;
    const std::string triangle = fixture("triangle.qvd");
    const struct {
        std::string arguments;
        const char* message;  // the first line of standard error
    } cases[] = {
        {"", "qvdcheck: no FILE given"},
        {"--cell", "qvdcheck: --cell needs a whole number"},
        {"--cell x " + triangle, "qvdcheck: --cell takes a whole number from 1 to 1000000, not 'x'"},
        {"--cell 40 " + triangle + " --cell 40", "qvdcheck: --cell must be followed by a FILE"},
        {"--cell 0 " + triangle, "qvdcheck: --cell takes a whole number from 1 to 1000000, not '0'"},
        {"--cell -1 " + triangle, "qvdcheck: --cell takes a whole number from 1 to 1000000, not '-1'"},
        {"--cell 1000001 " + triangle,
         "qvdcheck: --cell takes a whole number from 1 to 1000000, not '1000001'"},
        {"--cell 40x " + triangle, "qvdcheck: --cell takes a whole number from 1 to 1000000, not '40x'"},
        {"--cell ' 40' " + triangle,
         "qvdcheck: --cell takes a whole number from 1 to 1000000, not ' 40'"},
        {"--cell +40 " + triangle, "qvdcheck: --cell takes a whole number from 1 to 1000000, not '+40'"},
        // 2^32 + 40: read into 32 bits it would be 40.
        {"--cell 4294967336 " + triangle,
         "qvdcheck: --cell takes a whole number from 1 to 1000000, not '4294967336'"},
        // 2^64 + 40: read into 64 bits it would be 40.
        {"--cell 18446744073709551656 " + triangle,
         "qvdcheck: --cell takes a whole number from 1 to 1000000, not '18446744073709551656'"},
        {"--cell '' " + triangle, "qvdcheck: --cell takes a whole number from 1 to 1000000, not ''"},
        {triangle + " --cell 0 " + triangle,
         "qvdcheck: --cell takes a whole number from 1 to 1000000, not '0'"},
        {"--cel 40 " + triangle, "qvdcheck: unknown option '--cel'"},
    };
    for (const auto& c : cases) {
        const ToolRun run = qvdcheck(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_EQ(run.errors, std::string(c.message) +
                                  "\nusage: qvdcheck [--cell N] FILE [[--cell N] FILE ...]\n")
            << c.arguments;
    }
    EXPECT_EQ(dir.read("bspbaum.txt"), "");
}

// The cell sizes at the ends of the range load, as the grid takes them.
TEST(QvdcheckTest, CellSizesFromOneToAMillionAreTaken) {
    ScopedTempDir dir;
    const std::string triangle = fixture("triangle.qvd");
    const ToolRun run = qvdcheck("--cell 1 " + triangle + " --cell 1000000 " + triangle);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.out, "loaded " + triangle + "\nloaded " + triangle + "\n");
}

}  // namespace
