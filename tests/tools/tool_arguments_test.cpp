// What every tool and builder does with its command line before it does its work: the help on
// standard output with 0, and for wrong arguments a message that begins with the program's name,
// the usage, both on standard error, and 2. A builder given "--help" writes no folder "--help".
#include <gtest/gtest.h>

#include <sys/stat.h>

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

ToolRun run(const ScopedTempDir& dir, const Tool& tool, std::vector<std::string> arguments,
            std::chrono::seconds patience = std::chrono::seconds(60)) {
    arguments.insert(arguments.begin(), std::string(ORVAN_BINARY_DIR) + "/" + tool.program);
    ChildProcess child(arguments, dir.path());
    const int code = child.wait(patience);  // -1 for one still running, which is then killed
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
    EXPECT_EQ(fileNamesIn(dir.path()), (std::vector<std::string>{"child.stderr", "child.stdout"}));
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
        // Cut before a letter of two bytes rather than through it.
        {"texturebuild", {"a", std::string(39, 'a') + "\xc3\xa4\xc3\xa4"},
         "texturebuild: one argument too many: '" + std::string(39, 'a') + "...'"},
        {"texturebuild", {"a", std::string(38, 'a') + "\xc3\xa4\xc3\xa4"},
         "texturebuild: one argument too many: '" + std::string(38, 'a') + "\xc3\xa4...'"},
        // A byte the terminal would act on is shown, not sent.
        {"qvdcheck", {"--cell", "4\x1b[2J0"},
         "qvdcheck: --cell takes a whole number from 1 to 1000000, not '4\\x1b[2J0'"},
        {"soundbuild", {"a", "\x7f\x01"}, "soundbuild: one argument too many: '\\x7f\\x01'"},
    };
    for (const auto& c : cases) {
        const ToolRun r = run(dir, toolNamed(c.tool), c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_EQ(r.errors.rfind(c.message + "\nusage: " + c.tool + " ", 0), 0u)
            << r.errors;
    }
}

// No tool takes an empty word for a file or a folder: modelbuild '' would write into the root
// folder, fontbuild FOLDER '' would try a file of no name.
TEST(ToolArguments, NoFileOrFolderNameMayBeEmpty) {
    ScopedTempDir dir;
    const struct {
        const char* tool;
        std::vector<std::string> arguments;
        std::string message;  // the first line of standard error
    } cases[] = {
        {"modelbuild", {""}, "modelbuild: OUTDIR may not be empty"},
        {"texturebuild", {""}, "texturebuild: OUTDIR may not be empty"},
        {"bitmapbuild", {""}, "bitmapbuild: OUTDIR may not be empty"},
        {"soundbuild", {""}, "soundbuild: OUTDIR may not be empty"},
        {"start_background", {""}, "start_background: OUTPUT.bmp may not be empty"},
        {"fontbuild", {ORVAN_X11_FONT_DIR, ""}, "fontbuild: OUTPUT may not be empty"},
        {"fontbuild", {"", "out.fnt"}, "fontbuild: FONT_FOLDER may not be empty"},
        {"qvdcheck", {""}, "qvdcheck: FILE may not be empty"},
        {"qvdcheck", {"--cell", "40", ""}, "qvdcheck: FILE may not be empty"},
        {"qvdwalk", {""}, "qvdwalk: MODEL may not be empty"},
        {"qvdview", {"--eye", "0", "0", "0", ""}, "qvdview: MODEL may not be empty"},
        {"qvdview", {"--eye", "0", "0", "0", "--out", "", "m.qvd"}, "qvdview: --out needs a file name, not ''"},
        {"qvdview", {"--eye", "0", "0", "0", "--depth", "", "m.qvd"},
         "qvdview: --depth needs a file name, not ''"},
    };
    for (const auto& c : cases) {
        const ToolRun r = run(dir, toolNamed(c.tool), c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_EQ(r.errors.rfind(c.message + "\nusage: " + c.tool + " ", 0), 0u) << r.errors;
    }
}

// The model tools look at a model file before the reader opens it: what is no regular file
// (a device without an end, a pipe no one writes to, a folder) or is larger than any model is
// refused with 2 and why, at once and before any file loads. A file of exactly the limit is
// the reader's to refuse.
TEST(ToolArguments, TheModelToolsRefuseWhatIsNoModelFile) {
    namespace fs = std::filesystem;
    ScopedTempDir dir;
    ASSERT_EQ(mkfifo((dir.path() / "pipe.qvd").c_str(), 0600), 0);
    fs::create_directory(dir.path() / "folder.qvd");
    dir.write("huge.qvd", "");
    fs::resize_file(dir.path() / "huge.qvd", (64u << 20) + 1);
    dir.write("limit.qvd", "");
    fs::resize_file(dir.path() / "limit.qvd", 64u << 20);
    const std::string triangle = sourcePath("tests/engine/fixtures/models/triangle.qvd").string();
    const struct {
        const char* file;
        const char* problem;  // "" for one the reader sees
    } cases[] = {
        {"/dev/zero", "not a regular file"},
        {"pipe.qvd", "not a regular file"},
        {"folder.qvd", "not a regular file"},
        {"huge.qvd", "larger than 64 MiB, more than any model"},
        {"limit.qvd", ""},
    };
    const struct {
        const char* tool;
        std::vector<std::string> before;  // the arguments before the file
        std::string failed;               // what a load that fails prints, before the file's name
    } tools[] = {
        {"qvdcheck", {triangle}, "failed "},
        {"qvdview", {"--eye", "0", "0", "0", triangle}, "qvdview: cannot read the model file "},
        {"qvdwalk", {}, "qvdwalk: "},
    };
    for (const auto& t : tools) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(t.tool) + " " + c.file);
            std::vector<std::string> arguments = t.before;
            arguments.push_back(c.file);
            const ToolRun r = run(dir, toolNamed(t.tool), arguments, std::chrono::seconds(30));
            EXPECT_EQ(r.exitCode, 2);
            if (*c.problem) {
                EXPECT_EQ(r.out, "");  // not even the file before it loaded
                EXPECT_EQ(r.errors, std::string(t.tool) + ": cannot read the model file " + c.file +
                                        ": " + c.problem + "\n");
            } else {
                EXPECT_NE((r.out + r.errors).find(t.failed + c.file), std::string::npos)
                    << r.out << r.errors;
                EXPECT_EQ(r.errors.find(c.file + std::string(": ")), std::string::npos) << r.errors;
            }
        }
    }
}

}  // namespace
