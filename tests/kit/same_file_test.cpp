// sameFile: which two names a program must refuse as one file, in a folder of links, hard links
// and names still to be made.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/kit/same_file.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(SameFile, NamesOfOneFileOrOfOneNameToBeMadeAreOneFile) {
    ScopedTempDir dir;
    dir.write("model.qvd", "m");
    dir.write("other.qvd", "o");
    std::filesystem::create_directory("sub");
    ASSERT_EQ(::link("model.qvd", "hard.qvd"), 0);
    ASSERT_EQ(::symlink("model.qvd", "soft.qvd"), 0);
    ASSERT_EQ(::symlink("sub/new.png", "dangling.png"), 0);
    ASSERT_EQ(::symlink("../new.png", "sub/up.png"), 0);
    ASSERT_EQ(::symlink("loop2", "loop1"), 0);
    ASSERT_EQ(::symlink("loop1", "loop2"), 0);
    ASSERT_EQ(::symlink(".", "here"), 0);
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    // A descriptor open on model.qvd, and one that is not open at all.
    const int open = ::open("model.qvd", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(open, 0);
    const std::string openName = "/dev/fd/" + std::to_string(open);
    ::close(987);
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"model.qvd", "model.qvd", true},
        {"model.qvd", "./model.qvd", true},
        {"model.qvd", "sub/../model.qvd", true},
        {"model.qvd", "hard.qvd", true},
        {"model.qvd", "soft.qvd", true},
        {"model.qvd", "here/model.qvd", true},
        {"model.qvd", "other.qvd", false},
        {"new.png", "./new.png", true},           // not made yet: one name in one folder
        {"new.png", "here/new.png", true},
        {"new.png", "sub/new.png", false},
        {"new.png", "newer.png", false},
        {"dangling.png", "sub/new.png", true},    // a link's target still to be made
        {"sub/up.png", "new.png", true},          // read from the link's own folder
        {"dangling.png", "new.png", false},
        {"loop1", "loop2", false},                // leads nowhere: nothing to write
        {"loop1", "loop1", false},
        {"pipe", "pipe", false},                  // written into as it is, never replaced
        {"/dev/null", "/dev/null", false},
        {"missing/x.png", "missing/x.png", false},  // cannot be written at all
        {"sub", "sub", false},
        {openName.c_str(), "model.qvd", true},     // the file the descriptor is open on
        {"/dev/fd/987", "/dev/fd/987", false},    // closed: no write can make it
        {"/proc/self/fd/987", "/dev/fd/987", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sameFile(c.a, c.b), c.same) << c.a << " and " << c.b;
        EXPECT_EQ(sameFile(c.b, c.a), c.same) << c.b << " and " << c.a;
    }
    ::close(open);
}

}  // namespace
