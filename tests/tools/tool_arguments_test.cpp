// What every tool and builder does with its command line before it does its work: the help on
// standard output with 0, and for wrong arguments a message that begins with the program's name,
// the usage, both on standard error, and 2. A builder given "--help" writes no folder "--help".
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/headless/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

struct Tool {
    const char* name;
    const char* program;  // below the build folder
};

const Tool TOOLS[] = {
    {"qvdcheck", "qvdcheck"},
    {"qvdview", "qvdview"},
    {"qvdwalk", "qvdwalk"},
    {"modelbuild", "tools/modelbuild/modelbuild"},
    {"texturebuild", "tools/texturebuild/texturebuild"},
    {"bitmapbuild", "tools/bitmapbuild/bitmapbuild"},
    {"soundbuild", "tools/soundbuild/soundbuild"},
    {"fontbuild", "tools/fontbuild/fontbuild"},
    {"start_background", "resources/start_background"},
};

const Tool& toolNamed(const std::string& name) {
    for (const Tool& tool : TOOLS)
        if (name == tool.name) return tool;
    throw std::invalid_argument("no tool " + name);
}

struct ToolRun {
    int exitCode;
    std::string out, errors;
};

ToolRun run(const ScopedTempDir& dir, const Tool& tool, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), std::string(ORVAN_BINARY_DIR) + "/" + tool.program);
    ChildProcess child(arguments, dir.path());
    const int code = child.wait(std::chrono::seconds(60));
    return {code, child.output(), child.errors()};
}

TEST(ToolArguments, HelpIsTheUsageOnStandardOutputAndAnUnknownOptionIsRefused) {
    ScopedTempDir dir;
    for (const Tool& tool : TOOLS) {
        SCOPED_TRACE(tool.name);
        const std::string usage = std::string("usage: ") + tool.name + " ";
        for (const char* help : {"--help", "-h"}) {
            // After an operand too: the help wins wherever an option may stand.
            for (const std::vector<std::string>& arguments :
                 {std::vector<std::string>{help}, std::vector<std::string>{"out", help}}) {
                const ToolRun r = run(dir, tool, arguments);
                EXPECT_EQ(r.exitCode, 0) << help;
                EXPECT_EQ(r.out.rfind(usage, 0), 0u) << help << ": " << r.out;
                EXPECT_EQ(r.errors, "") << help;
            }
        }
        const ToolRun r = run(dir, tool, {"--frobnicate", "out"});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.errors.rfind(std::string(tool.name) + ": unknown option '--frobnicate'\n" + usage, 0), 0u)
            << r.errors;
    }
    // Nothing was taken for a file to write: the folder holds only the runs' outputs.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"child.stderr", "child.stdout"}));
}

TEST(ToolArguments, BuildersTakeExactlyTheirOperands) {
    ScopedTempDir dir;
    const std::string long40(40, '9');
    const struct {
        const char* tool;
        std::vector<std::string> arguments;
        std::string message;  // the first line of standard error
    } cases[] = {
        {"modelbuild", {}, "modelbuild: no OUTDIR given"},
        {"modelbuild", {"a", "b"}, "modelbuild: one argument too many: 'b'"},
        {"fontbuild", {"fonts"}, "fontbuild: no OUTPUT given"},
        {"fontbuild", {"fonts", "out.fnt", "more"}, "fontbuild: one argument too many: 'more'"},
        {"start_background", {"-", "x.bmp"}, "start_background: one argument too many: 'x.bmp'"},
        // A word is quoted up to its 40th character.
        {"texturebuild", {"a", long40}, "texturebuild: one argument too many: '" + long40 + "'"},
        {"texturebuild", {"a", long40 + "12"},
         "texturebuild: one argument too many: '" + long40 + "...'"},
    };
    for (const auto& c : cases) {
        const ToolRun r = run(dir, toolNamed(c.tool), c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_EQ(r.errors.rfind(c.message + "\nusage: " + c.tool + " ", 0), 0u)
            << r.errors;
    }
}

}  // namespace
