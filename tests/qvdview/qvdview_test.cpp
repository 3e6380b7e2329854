// The model viewer as a user runs it: a model file in, a frame, a depth buffer and the span
// count out; clear refusals for bad arguments and unreadable models.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/texture_bitmap.h"
#include "tests/support/built_program.h"
#include "tests/support/held_calls.h"
#include "tests/support/own_devices.h"
#include "tests/support/temp_dir.h"

namespace {

struct ToolRun {
    int exitCode;
    std::string output;
};

ToolRun qvdview(const std::string& arguments) {
    const std::string command =
        builtProgram("qvdview") + " " + arguments + " > out.txt 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in("out.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

std::vector<float> readDepth(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> depth(bytes.size() / 4);
    for (std::size_t i = 0; i < depth.size(); ++i) {
        std::uint32_t bits = 0;
        for (int b = 0; b < 4; ++b)
            bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[4 * i + b])) << (8 * b);
        std::memcpy(&depth[i], &bits, 4);
    }
    return depth;
}

class Qvdview : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(sourcePath("tests/engine/fixtures/models/triangle.qvd"),
                                   dir.path() / "triangle.qvd");
    }
    ScopedTempDir dir;
};

TEST_F(Qvdview, DrawsTheModelAndWritesFrameAndDepth) {
    // Looking straight down from 20 above the floor triangle (0,0,0), (10,0,0), (0,0,10).
    const ToolRun run = qvdview("--view 1 0 0 0 0 -1 0 1 0 --eye 0 20 0 --out frame.png "
                            "--depth depth.bin triangle.qvd");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "most span records in one row: 1 of 40 (row 0)\n");

    const std::string png = dir.read("frame.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");

    const std::vector<float> depth = readDepth("depth.bin");
    ASSERT_EQ(depth.size(), 640u * 480u);
    // The triangle's corners land at (320, 240), (480, 240) and (320, 360), at depth 1/20.
    EXPECT_EQ(depth[250 * 640 + 330], 0.05f);
    EXPECT_EQ(depth[250 * 640 + 310], 0.0f);
    EXPECT_EQ(depth[230 * 640 + 330], 0.0f);
    EXPECT_EQ(depth[350 * 640 + 470], 0.0f);
}

TEST_F(Qvdview, PlacementMovesTheModel) {
    const ToolRun run = qvdview("--view 1 0 0 0 0 -1 0 1 0 --eye 0 20 0 --depth depth.bin "
                            "triangle.qvd --at -10 0 -10");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<float> depth = readDepth("depth.bin");
    ASSERT_EQ(depth.size(), 640u * 480u);
    EXPECT_EQ(depth[250 * 640 + 330], 0.0f);
    EXPECT_EQ(depth[130 * 640 + 170], 0.05f);  // now around (160, 120) to (320, 240)
}

// The walls of nodes_without_polygon.qvd, as the depth of row 240 tells them apart: textured
// faces claim screen columns first come, first served, whatever their depth, so each column
// shows the first wall drawn there. Both nodes without a polygon draw their front subtree first
// from wherever the viewer is: A, then B, then C. A side test for either node, against any plane
// between the two eyes, would draw C before A and B, or B before A, from one of them.
TEST_F(Qvdview, NodesWithoutPolygonDrawFrontThenBackFromBothSides) {
    dir.write("tile.bmp", textureBitmap());
    std::filesystem::copy_file(sourcePath("tests/engine/fixtures/models/nodes_without_polygon.qvd"),
                               dir.path() / "nodes.qvd");
    const int columns[] = {200, 250, 300, 340, 380, 420};
    struct View {
        const char* name;
        const char* arguments;
        float distanceOfA, distanceOfB, distanceOfC, distanceOfD;
        const char* walls;  // the wall seen at each column, '-' for none
    };
    const View views[] = {
        // From in front, looking along +z: A (left) is nearest, and the order hides truly.
        {"in front", "--view 1 0 0 0 1 0 0 0 1 --eye 0 0 -100", 100, 110, 120, 90, "-AABC-"},
        // From behind, looking along -z: C (now left) is nearest, yet A and B cover it.
        {"behind", "--view -1 0 0 0 1 0 0 0 -1 --eye 0 0 120", 120, 110, 100, 130, "-CBAA-"},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        const ToolRun run = qvdview(std::string(v.arguments) + " --depth depth.bin nodes.qvd");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::vector<float> depth = readDepth("depth.bin");
        ASSERT_EQ(depth.size(), 640u * 480u);
        std::string walls;
        for (int x : columns) {
            const float z = depth[240 * 640 + x];
            char wall = '?';
            if (z == 0.0f) wall = '-';
            const float distances[] = {v.distanceOfA, v.distanceOfB, v.distanceOfC, v.distanceOfD};
            for (int k = 0; k < 4; ++k)
                if (std::fabs(z * distances[k] - 1.0f) < 1e-4f) wall = static_cast<char>('A' + k);
            walls += wall;
        }
        EXPECT_EQ(walls, v.walls);
    }
}

// Each refusal names the option and the word, and the usage follows; the values at the ends of
// each range are taken.
TEST_F(Qvdview, RefusesBadArgumentsAndUnreadableModels) {
    const std::string USAGE =
        "usage: qvdview [--turn A] [--tilt P] [--view m00 m01 ... m22] --eye X Y Z\n"
        "               [--out FRAME.png] [--depth DEPTH.bin]\n"
        "               MODEL [--at X Y Z] [--orientation m00 ... m22] [MODEL ...]\n";
    struct Case {
        const char* arguments;
        int exitCode;
        const char* message;  // how the output begins
    };
    const Case cases[] = {
        {"triangle.qvd", 2, "qvdview: --eye is required\n"},
        {"--eye 0 0", 2, "qvdview: --eye needs 3 numbers\n"},
        {"--eye 0 0 x triangle.qvd", 2, "qvdview: --eye takes finite numbers, not 'x'\n"},
        {"--eye nan 2 3 triangle.qvd", 2, "qvdview: --eye takes finite numbers, not 'nan'\n"},
        {"--eye 1e39 2 3 triangle.qvd", 2, "qvdview: --eye takes finite numbers, not '1e39'\n"},
        {"--eye 3e38 2 -3e38 triangle.qvd", 0, "most span records in one row: "},
        {"--eye 0 0 40x triangle.qvd", 2, "qvdview: --eye takes finite numbers, not '40x'\n"},
        {"--eye 0 0 ' 4' triangle.qvd", 2, "qvdview: --eye takes finite numbers, not ' 4'\n"},
        {"--eye 0 0 '' triangle.qvd", 2, "qvdview: --eye takes finite numbers, not ''\n"},
        {"--eye 100 30 -100 -h", 0, "usage: qvdview [--turn A]"},
        {"--eye 100 30 -h triangle.qvd", 2, "qvdview: --eye takes finite numbers, not '-h'\n"},
        {"--eye 0 0 0", 2, "qvdview: no MODEL given\n"},
        {"--at 1 2 3 --eye 0 0 0 triangle.qvd", 2, "qvdview: --at must follow a MODEL\n"},
        {"--eye 0 0 0 triangle.qvd --at 1 inf 3", 2, "qvdview: --at takes finite numbers, not 'inf'\n"},
        {"--turn 360 --eye 0 0 0 triangle.qvd", 2,
         "qvdview: --turn takes whole degrees from -359 to 359, not '360'\n"},
        {"--tilt -360 --eye 0 0 0 triangle.qvd", 2,
         "qvdview: --tilt takes whole degrees from -359 to 359, not '-360'\n"},
        {"--turn 359 --tilt -359 --eye 0 0 0 triangle.qvd", 0, "most span records in one row: "},
        {"--turn 4294967306 --eye 0 0 0 triangle.qvd", 2,
         "qvdview: --turn takes whole degrees from -359 to 359, not '4294967306'\n"},
        {"--turn - --eye 0 0 0 triangle.qvd", 2,
         "qvdview: --turn takes whole degrees from -359 to 359, not '-'\n"},
        {"--turn 1.5 --eye 0 0 0 triangle.qvd", 2,
         "qvdview: --turn takes whole degrees from -359 to 359, not '1.5'\n"},
        {"--view 0 0 0 0 0 0 0 0 0 --eye 0 0 0 triangle.qvd", 2,
         "qvdview: --view is degenerate: its rows span no volume\n"},
        {"--view 1 2 3 4 5 6 7 8 9 --eye 0 0 0 triangle.qvd", 2,
         "qvdview: --view is degenerate: its rows span no volume\n"},
        // The third row leans onto the second: volume 1e-7 of the rows' lengths, then 1e-5.
        {"--view 1 0 0 0 1 0 0 1 0.0000001 --eye 0 0 0 triangle.qvd", 2,
         "qvdview: --view is degenerate: its rows span no volume\n"},
        {"--view 1 0 0 0 1 0 0 1 0.00001 --eye 0 0 0 triangle.qvd", 0, "most span records in one row: "},
        {"--eye 0 0 0 triangle.qvd --orientation 1 0 0 2 0 0 0 0 1", 2,
         "qvdview: --orientation is degenerate: its rows span no volume\n"},
        {"--view 1 0 0 0 1 0 0 0 1 --turn 1 --eye 0 0 0 triangle.qvd", 2,
         "qvdview: --view and --turn/--tilt exclude each other\n"},
        {"--frobnicate --eye 0 0 0 triangle.qvd", 2, "qvdview: unknown option '--frobnicate'\n"},
        {"--eye 0 0 0 --out --depth d.bin triangle.qvd", 2,
         "qvdview: --out needs a file name, not '--depth'\n"},
        {"--eye 0 0 0 missing.qvd", 2, "qvdview: cannot read the model file missing.qvd\n"},
        {"--eye 0 0 0 --out missing/frame.png triangle.qvd", 1,
         "qvdview: cannot write missing/frame.png: No such file or directory\n"},
        {"--eye 0 0 0 --out '' triangle.qvd", 2, "qvdview: --out needs a file name, not ''\n"},
        {"--eye 0 0 0 --depth '' triangle.qvd", 2, "qvdview: --depth needs a file name, not ''\n"},
        {"--eye 0 0 0 ''", 2, "qvdview: MODEL may not be empty\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = qvdview(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_EQ(run.output.rfind(c.message, 0), 0u) << c.arguments << ": " << run.output;
        // The usage follows wrong arguments; a model that does not load is no wrong argument.
        const bool wrongArguments = c.exitCode == 2 && std::strstr(c.message, "model file") == nullptr;
        if (wrongArguments) {
            EXPECT_EQ(run.output, c.message + USAGE) << c.arguments;
        }
    }
}

// The usage that follows a wrong argument.
const std::string USAGE_LINES =
    "usage: qvdview [--turn A] [--tilt P] [--view m00 m01 ... m22] --eye X Y Z\n"
    "               [--out FRAME.png] [--depth DEPTH.bin]\n"
    "               MODEL [--at X Y Z] [--orientation m00 ... m22] [MODEL ...]\n";

// Each output file is written whole or not at all: one that cannot be written is named with
// the reason, ends the run with 1 and leaves nothing of itself, an earlier file of its name as
// it was. "full" is the test's own full device; "ulimit -f 1" lets files grow to 512 bytes,
// with SIGXFSZ ignored or at its default (which would end qvdview unheard). A name for a
// descriptor that is closed, or open only for reading (on frame.png itself), is no file to
// replace.
TEST_F(Qvdview, AFileThatCannotBeWrittenIsNamedWithTheReasonAndLeftWhole) {
    const std::string noFullDevice = makeDevice(dir.path() / "full", FULL_DEVICE);
    std::filesystem::create_symlink("loop", dir.path() / "loop");
    const struct {
        const char* limit;  // the shell's commands before qvdview
        const char* output;
        const char* message;
    } cases[] = {
        {"", "--out full", "qvdview: cannot write full: No space left on device\n"},
        {"", "--depth full", "qvdview: cannot write full: No space left on device\n"},
        {"trap '' XFSZ; ulimit -f 1;", "--out frame.png",
         "qvdview: cannot write frame.png: File too large\n"},
        {"trap '' XFSZ; ulimit -f 1;", "--depth frame.png",
         "qvdview: cannot write frame.png: File too large\n"},
        {"trap - XFSZ; ulimit -f 1;", "--out frame.png",
         "qvdview: cannot write frame.png: File too large\n"},
        {"trap - XFSZ; ulimit -f 1;", "--depth frame.png",
         "qvdview: cannot write frame.png: File too large\n"},
        {"", "--out missing/frame.png", "qvdview: cannot write missing/frame.png: No such file or directory\n"},
        {"", "--out loop", "qvdview: cannot write loop: Too many levels of symbolic links\n"},
        {"exec >&-;", "--out /dev/fd/1", "qvdview: cannot write /dev/fd/1: Bad file descriptor\n"},
        {"", "--depth /dev/fd/9", "qvdview: cannot write /dev/fd/9: Bad file descriptor\n"},
        {"exec < frame.png;", "--out /dev/fd/0", "qvdview: cannot write /dev/fd/0: Bad file descriptor\n"},
    };
    // A shell may not undo a signal ignored when it started: SIGXFSZ starts at its default.
    const auto sizeSignal = std::signal(SIGXFSZ, SIG_DFL);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.limit) + " " + c.output);
        if (std::string(c.output).find("full") != std::string::npos && !noFullDevice.empty()) {
            std::cout << "row skipped: " << noFullDevice << "\n";
            continue;
        }
        dir.write("frame.png", "earlier\n");
        const std::string command = std::string("(") + c.limit + " " + builtProgram("qvdview") +
                                    " --eye 0 20 0 " + c.output + " triangle.qvd) > out.txt 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
        EXPECT_EQ(dir.read("out.txt"), c.message);
        EXPECT_EQ(dir.read("frame.png"), "earlier\n");
        std::vector<std::string> names = {"bspbaum.txt", "frame.png", "loop", "out.txt", "triangle.qvd"};
        if (noFullDevice.empty()) names.insert(names.begin() + 2, "full");
        EXPECT_EQ(fileNamesIn(dir.path()), names);
    }
    std::signal(SIGXFSZ, sizeSignal);
}

// An output that is the same file as a model, or as the other output, is refused before
// anything is written, as a wrong argument: 2, both named, the usage; the model is left as it
// was. One name twice, a link, a hard link, a link to a file still to be made, and an open
// descriptor on the model all count; two names of a device do not.
TEST_F(Qvdview, AnOutputThatIsAModelOrTheOtherOutputIsRefused) {
    namespace fs = std::filesystem;
    fs::create_symlink("triangle.qvd", dir.path() / "link.qvd");
    fs::create_hard_link(dir.path() / "triangle.qvd", dir.path() / "hard.qvd");
    fs::create_symlink("new.png", dir.path() / "dangling.png");
    const struct {
        const char* arguments;
        const char* problem;  // "" for none
    } cases[] = {
        {"--out triangle.qvd triangle.qvd", "--out 'triangle.qvd' is the same file as MODEL 'triangle.qvd'"},
        {"--out f.png --depth triangle.qvd triangle.qvd",
         "--depth 'triangle.qvd' is the same file as MODEL 'triangle.qvd'"},
        {"--depth ./triangle.qvd link.qvd", "--depth './triangle.qvd' is the same file as MODEL 'link.qvd'"},
        {"--out hard.qvd triangle.qvd", "--out 'hard.qvd' is the same file as MODEL 'triangle.qvd'"},
        {"--out new.png --depth dangling.png triangle.qvd",
         "--depth 'dangling.png' is the same file as --out 'new.png'"},
        {"--out f.png --depth f.png triangle.qvd", "--depth 'f.png' is the same file as --out 'f.png'"},
        {"--out /dev/fd/1 triangle.qvd >> triangle.qvd",
         "--out '/dev/fd/1' is the same file as MODEL 'triangle.qvd'"},
        {"--out /dev/fd/1 --depth written.bin triangle.qvd >> written.bin",
         "--depth 'written.bin' is the same file as --out '/dev/fd/1'"},
        {"--out f.png --depth d.bin triangle.qvd link.qvd > said.txt", ""},
    };
    const std::string model = dir.read("triangle.qvd");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string command = builtProgram("qvdview") + " --eye 0 20 0 " + c.arguments + " 2> out.txt";
        const int status = std::system(command.c_str());
        const bool refused = *c.problem != '\0';
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, refused ? 2 : 0);
        EXPECT_EQ(dir.read("out.txt"), refused ? "qvdview: " + std::string(c.problem) + "\n" + USAGE_LINES : "");
        EXPECT_TRUE(dir.read("triangle.qvd") == model);
        EXPECT_FALSE(fs::exists(dir.path() / "new.png"));
        if (refused) {
            EXPECT_FALSE(fs::exists(dir.path() / "f.png"));
        }
        fs::remove(dir.path() / "f.png");
    }
    // Two names for one device: each output is written into it.
    const std::string noNullDevice = makeDevice(dir.path() / "null", NULL_DEVICE);
    if (!noNullDevice.empty()) GTEST_SKIP() << noNullDevice;
    fs::create_symlink("null", dir.path() / "null-link");
    EXPECT_EQ(std::system((builtProgram("qvdview") + " --eye 0 20 0 --out null --depth null-link triangle.qvd"
                                                     " > out.txt 2>&1").c_str()),
              0)
        << dir.read("out.txt");
    EXPECT_TRUE(fs::is_character_file(dir.path() / "null"));
}

// A name for a descriptor qvdview has open is written into it, as the shell's redirection
// would: appended to "app.txt" opened with >>, the frame, then the depth buffer, then the
// line it prints; through a link to the descriptor's name too. The file stays the same file.
// Descriptors are named /dev/fd/N or /proc/self/fd/N here, which lead into /proc, where no
// file can be made, and never /dev/stdout, which code that broke could replace.
TEST_F(Qvdview, ANameForAnOpenDescriptorIsWrittenIntoTheOpenFile) {
    namespace fs = std::filesystem;
    ASSERT_EQ(std::system((builtProgram("qvdview") + " --eye 0 20 0 --out frame.png --depth depth.bin"
                                                     " triangle.qvd > said.txt").c_str()),
              0);
    const std::string frame = dir.read("frame.png");
    const std::string depth = dir.read("depth.bin");
    const std::string said = dir.read("said.txt");
    fs::create_symlink("/proc/self/fd/1", dir.path() / "stdout.png");
    const struct {
        const char* command;
        std::string app;
    } cases[] = {
        {"--out /dev/fd/1 triangle.qvd >> app.txt", "earlier\n" + frame + said},
        {"--out stdout.png --depth /proc/self/fd/1 triangle.qvd >> app.txt", "earlier\n" + frame + depth + said},
        {"--depth /dev/fd/3 triangle.qvd 3>> app.txt > said.txt", "earlier\n" + depth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        dir.write("app.txt", "earlier\n");
        struct stat before;
        ASSERT_EQ(stat("app.txt", &before), 0);
        const int status = std::system((builtProgram("qvdview") + " --eye 0 20 0 " + c.command + " 2> out.txt").c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << dir.read("out.txt");
        EXPECT_TRUE(dir.read("app.txt") == c.app) << dir.read("app.txt").size() << " bytes";
        struct stat after;
        ASSERT_EQ(stat("app.txt", &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_TRUE(fs::is_symlink(dir.path() / "stdout.png"));
    }
}

// An output that is a named pipe waits for its reader, who then reads the whole file.
TEST_F(Qvdview, ANamedPipeWaitsForItsReader) {
    ASSERT_EQ(std::system((builtProgram("qvdview") + " --eye 0 20 0 --out frame.png --depth depth.bin"
                                                     " triangle.qvd > said.txt").c_str()),
              0);
    for (const char* option : {"--out", "--depth"}) {
        SCOPED_TRACE(option);
        ASSERT_EQ(mkfifo("pipe", 0644), 0);
        HeldChild viewer(HeldCalls{},
                         {builtProgram("qvdview"), "--eye", "0", "20", "0", option, "pipe", "triangle.qvd"},
                         (dir.path() / "out.txt").string());
        ASSERT_TRUE(waitUntilWaitingForAPipe(viewer.pid())) << dir.read("out.txt");
        const std::string read = dir.read("pipe");
        EXPECT_EQ(describeStatus(viewer.finish()), "exit 0") << dir.read("out.txt");
        EXPECT_TRUE(read == dir.read(std::string(option) == "--out" ? "frame.png" : "depth.bin"))
            << read.size() << " bytes read";
        std::filesystem::remove("pipe");
    }
}

// Ctrl-C, kill or a hang-up in the middle of either output leave its earlier file and nothing
// beside it.
TEST_F(Qvdview, AnEndingSignalLeavesTheEarlierFileAndNothingBeside) {
    namespace fs = std::filesystem;
    fs::create_directory("out");
    ASSERT_EQ(std::system((builtProgram("qvdview") + " --eye 0 20 0 --out frame.png --depth depth.bin"
                                                     " triangle.qvd > said.txt").c_str()),
              0);
    for (const char* option : {"--out", "--depth"}) {
        SCOPED_TRACE(option);
        const fs::path file = dir.path() / "out" / (std::string(option) == "--out" ? "frame.png" : "depth.bin");
        expectEndingSignalsLeaveNoPartialFile(
            [&](const HeldCalls& calls) {
                return std::make_unique<HeldChild>(
                    calls,
                    std::vector<std::string>{builtProgram("qvdview"), "--eye", "0", "20", "0", option,
                                             file.string(), "triangle.qvd"},
                    (dir.path() / "out.txt").string());
            },
            file, dir.read(file.filename().string()));
    }
}

}  // namespace
