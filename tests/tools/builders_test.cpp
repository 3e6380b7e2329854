// The builders of the game's files, run as the build runs them: one that cannot write its files
// ends with 1 and names the file, so the build stops instead of leaving a game folder with a
// file cut short or missing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/built_program.h"
#include "tests/support/temp_dir.h"

namespace {

struct Builder {
    const char* program;  // below the build folder
    const char* source;   // an argument before the destination, or ""
    const char* file;     // what the destination names below the folder: "" for the folder itself
};

const Builder BUILDERS[] = {
    {"tools/modelbuild/modelbuild", "", ""},
    {"tools/texturebuild/texturebuild", "", ""},
    {"tools/bitmapbuild/bitmapbuild", "", ""},
    {"tools/soundbuild/soundbuild", "", ""},
    {"tools/fontbuild/fontbuild", ORVAN_X11_FONT_DIR, "Ncen22b.fnt"},
    {"resources/start_background", "", "startdlg.bmp"},
};

// A folder that does not exist, and one in which every file of the game folder is on a full
// disk: the first write of each builder opens, and only its writes or its close fail.
TEST(Builders, AFileThatCannotBeWrittenEndsWithOneAndIsNamed) {
    namespace fs = std::filesystem;
    ScopedTempDir dir;
    fs::create_directory(dir.path() / "full");
    for (const auto& entry : fs::directory_iterator(ORVAN_GAME_DIR))
        fs::create_symlink("/dev/full", dir.path() / "full" / entry.path().filename());
    for (const Builder& b : BUILDERS) {
        for (const char* folder : {"missing", "full"}) {
            const fs::path destination = *b.file ? dir.path() / folder / b.file : dir.path() / folder;
            const std::string command = builtProgram(b.program) + " " +
                                        b.source + " '" + destination.string() + "' > out.txt 2>&1";
            const int status = std::system(command.c_str());
            EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << command;
            const std::string out = dir.read("out.txt");
            EXPECT_NE(out.find("cannot write " + (dir.path() / folder).string() + "/"),
                      std::string::npos)
                << command << ": " << out;
        }
    }
}

}  // namespace
