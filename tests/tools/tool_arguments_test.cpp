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
#include "tests/tools/pcf_writer.h"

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

// The tool run in the folder, ended after patience (exit code -1); or started by the shell's
// command line shell, in which "$@" stands for the tool and its arguments
// ('exec "$@" > /dev/full').
ToolRun run(const ScopedTempDir& dir, const Tool& tool, std::vector<std::string> arguments,
            std::chrono::seconds patience = std::chrono::seconds(60), const std::string& shell = "") {
    arguments.insert(arguments.begin(), std::string(ORVAN_BINARY_DIR) + "/" + tool.program);
    if (!shell.empty()) arguments.insert(arguments.begin(), {"/bin/sh", "-c", shell, "sh"});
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

// What a tool writes on standard output is checked: a listing, a report or the help that cannot
// be written (a full disk, here standard output on /dev/full; a closed descriptor) ends the
// tool with 1 and the reason, once, rather than with 0 and the lines lost; a closed standard
// output that nothing was written to is no fault. A walk whose commands never end stops at its
// first lost line.
TEST(ToolArguments, StandardOutputThatCannotBeWrittenEndsWithOneAndSaysWhy) {
    ScopedTempDir dir;
    const std::string triangle = sourcePath("tests/engine/fixtures/models/triangle.qvd").string();
    dir.write("walk.txt", "at 0 0 0\nforward 1\nforward 1\n");
    std::filesystem::create_directory(dir.path() / "out");
    const std::string full = "No space left on device", closed = "Bad file descriptor";
    struct Case {
        const char* tool;
        std::vector<std::string> arguments;
        std::string shell;        // the shell's command line, "$@" the tool
        std::string reason;       // "" when the tool ends well
    };
    std::vector<Case> cases = {
        {"qvdcheck", {triangle}, "exec \"$@\" > /dev/full", full},
        {"qvdcheck", {triangle, triangle}, "exec \"$@\" >&-", closed},
        {"qvdview", {"--eye", "0", "20", "0", triangle}, "exec \"$@\" > /dev/full", full},
        {"qvdwalk", {triangle}, "exec \"$@\" < walk.txt > /dev/full", full},
        {"qvdwalk", {triangle}, "exec \"$@\" < walk.txt >&-", closed},
        {"qvdwalk", {triangle}, "yes 'forward 1' | timeout 20 \"$@\" > /dev/full", full},
        {"qvdwalk", {triangle}, "exec \"$@\" < /dev/null >&-", ""},  // nothing to say
        {"modelbuild", {"out"}, "exec \"$@\" > /dev/full", full},
        {"fontbuild", {ORVAN_X11_FONT_DIR, "out/f.fnt"}, "exec \"$@\" > /dev/full", full},
        {"fontbuild", {ORVAN_X11_FONT_DIR, "out/f.fnt"}, "exec \"$@\" >&-", closed},
        {"texturebuild", {"out"}, "exec \"$@\" >&-", ""},  // writes only its files
    };
    for (const Tool& tool : TOOLS) {
        cases.push_back({tool.name, {"--help"}, "exec \"$@\" > /dev/full", full});
        cases.push_back({tool.name, {"-h"}, "exec \"$@\" >&-", closed});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.arguments[0] + ": " + c.shell);
        const ToolRun r = run(dir, toolNamed(c.tool), c.arguments, std::chrono::seconds(30), c.shell);
        EXPECT_EQ(r.exitCode, c.reason.empty() ? 0 : 1);
        EXPECT_EQ(r.errors, c.reason.empty() ? "" : std::string(c.tool) + ": write error: " + c.reason + "\n");
    }
}

// Whether text holds a byte a terminal could act on: a control byte other than the line end, a
// C1 control in UTF-8, or a byte of no UTF-8 sequence (checked as far as this test needs: any
// byte of 0x80 and above outside the two-byte sequences it writes).
bool holdsRawControl(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7f) return true;
        if (c < 0x80) continue;
        const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c < 0xc2 || c > 0xdf || (next & 0xc0) != 0x80 || (c == 0xc2 && next < 0xa0)) return true;
        ++i;
    }
    return false;
}

// Every word or name from the command line that a message or a listing shows goes through one
// rule: C0 and C1 controls, DEL and bytes of no UTF-8 sequence as \xNN, UTF-8 letters as they
// are, so that a name sends nothing to the terminal and splits no line.
TEST(ToolArguments, EveryNameAMessageShowsIsShownByTheQuotingRule) {
    namespace fs = std::filesystem;
    ScopedTempDir dir;
    const std::string triangle = sourcePath("tests/engine/fixtures/models/triangle.qvd").string();
    for (const char* name : {"tri\n\xc2\x9b.qvd", "M\xfcller.qvd", "M\xc3\xbcller.qvd"})
        fs::copy_file(triangle, dir.path() / name);
    fs::create_directory(dir.path() / "d\x1b.qvd");
    // A folder of a damaged font, and one of a font that lacks the question mark.
    fs::create_directory(dir.path() / "f\x9b");
    dir.write("f\x9b/ncenB24-ISO8859-1.pcf.gz", "no font");
    fs::create_directory(dir.path() / "g\x7f");
    PcfTestFont spaceOnly;
    spaceOnly.glyphs = {{0, 0, 4, 0, 0, {}}};
    spaceOnly.codes = {{' ', 0}};
    dir.write("g\x7f/ncenB24-ISO8859-1.pcf.gz", pcfBytes(spaceOnly));
    const std::string fonts = ORVAN_X11_FONT_DIR;
    const struct {
        const char* tool;
        std::vector<std::string> arguments;
        int exitCode;
        std::string line;  // the first line of the output and the errors, in that order
    } cases[] = {
        {"qvdcheck", {"m\x1b[2J.qvd"}, 2, "failed m\\x1b[2J.qvd"},
        {"qvdcheck", {"tri\n\xc2\x9b.qvd"}, 0, "loaded tri\\x0a\\xc2\\x9b.qvd"},
        {"qvdcheck", {"M\xfcller.qvd"}, 0, "loaded M\\xfcller.qvd"},
        {"qvdcheck", {"M\xc3\xbcller.qvd"}, 0, "loaded M\xc3\xbcller.qvd"},
        {"qvdcheck", {"d\x1b.qvd"}, 2, "qvdcheck: cannot read the model file d\\x1b.qvd: not a regular file"},
        {"qvdview", {"--eye", "0", "20", "0", "--out", "no\ndir/x.png", triangle}, 1,
         "qvdview: cannot write no\\x0adir/x.png: No such file or directory"},
        {"qvdview", {"--eye", "0", "20", "0", "\x9b.qvd"}, 2, "qvdview: cannot read the model file \\x9b.qvd"},
        {"qvdwalk", {"m\x1b.qvd"}, 2, "qvdwalk: m\\x1b.qvd did not load"},
        {"modelbuild", {"d\x1b"}, 1, "modelbuild: cannot write d\\x1b/city.qvd: No such file or directory"},
        {"start_background", {"\xc2\x85/s.bmp"}, 1,
         "start_background: cannot write \\xc2\\x85/s.bmp: No such file or directory"},
        {"fontbuild", {"f\x1b", "out.fnt"}, 1, "fontbuild: no font f\\x1b/ncenB24-ISO8859-1.pcf.gz"},
        {"fontbuild", {"f\x9b", "out.fnt"}, 1,
         "fontbuild: cannot read the font f\\x9b/ncenB24-ISO8859-1.pcf.gz: not a PCF font"},
        {"fontbuild", {"g\x7f", "out.fnt"}, 1,
         "fontbuild: cannot use ncenB24 of g\\x7f: it lacks the space or the question mark"},
        {"fontbuild", {fonts, "o\n/x.fnt"}, 1, "fontbuild: cannot write o\\x0a/x.fnt: No such file or directory"},
        {"fontbuild", {fonts, "\xc2\x9b.fnt"}, 0, "fontbuild: \\xc2\\x9b.fnt from ncenB12, cell 19 pixels, "
                                                   "0x80-0x9F from the ISO 10646 font"},
        {"soundbuild", {"--\xc2\x9b"}, 2, "soundbuild: unknown option '--\\xc2\\x9b'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.line);
        const ToolRun r = run(dir, toolNamed(c.tool), c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        const std::string all = r.out + r.errors;
        EXPECT_EQ(all.substr(0, all.find('\n')), c.line);
        EXPECT_FALSE(holdsRawControl(all)) << all;
    }
}

}  // namespace
