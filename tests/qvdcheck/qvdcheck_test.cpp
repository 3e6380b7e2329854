// The model checker, run as a modeller runs it: its lines, its exit codes and its dumps.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/built_program.h"
#include "tests/support/temp_dir.h"

namespace {

struct ToolRun {
    int exitCode;
    std::string out;
};

// Runs qvdcheck in the test's folder with the arguments; stdout and stderr together.
ToolRun qvdcheck(const std::string& arguments) {
    const std::string command =
        builtProgram("qvdcheck") + " " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string out;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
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
    EXPECT_NE(run.out.find("Cannot find specified texture file!"), std::string::npos);
    EXPECT_EQ(run.out.find("loaded"), std::string::npos);
}

TEST(QvdcheckTest, WrongArgumentsShowTheUsage) {
    ScopedTempDir dir;
    for (const char* arguments : {"", "--cell", "--cell x model.qvd", "--cell 40"}) {
        const ToolRun run = qvdcheck(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_NE(run.out.find("usage: qvdcheck"), std::string::npos) << arguments;
    }
}

}  // namespace
