// The builders of the game's files, run as the build runs them: one that cannot write its files
// ends with 1 and names the file and the reason, so the build stops instead of leaving a game
// folder with a file cut short or missing; and it leaves no file cut short behind.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/built_program.h"
#include "tests/support/temp_dir.h"

namespace {

struct Builder {
    const char* program;  // below the build folder
    const char* source;   // an argument before the destination, or ""
    const char* file;     // what the destination names below the folder: "" for the folder itself
    const char* first;    // the file it writes first
};

const Builder BUILDERS[] = {
    {"tools/modelbuild/modelbuild", "", "", "city.qvd"},
    {"tools/texturebuild/texturebuild", "", "", "brick.bmp"},
    {"tools/bitmapbuild/bitmapbuild", "", "", "zeugnis.bmp"},
    {"tools/soundbuild/soundbuild", "", "", "Applause.wav"},
    {"tools/fontbuild/fontbuild", ORVAN_X11_FONT_DIR, "Ncen22b.fnt", "Ncen22b.fnt"},
    {"resources/start_background", "", "startdlg.bmp", "startdlg.bmp"},
};

// Runs the command line through the shell with files limited to limit bytes (0: no limit). A
// write past the limit fails with EFBIG rather than killing the builder, since SIGXFSZ is
// ignored; the exit code, or -1.
int runLimited(const std::string& command, long limit) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (limit > 0) {
            const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            std::signal(SIGXFSZ, SIG_IGN);  // stays ignored across exec
            if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(126);
        }
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Four ways for the first file to fail, each with its reason: its folder does not exist; every
// file of the game folder is on a full disk, so that it opens and only its writes fail; every
// one is a named pipe that no one reads, which is refused at once rather than waited on; or it
// may grow to one byte short of its size, so that all but the last write succeed. The last
// leaves no file cut short, and an earlier file of that name as it was. Each run is bounded in
// time, so that a builder that waits fails here rather than hanging the test.
TEST(Builders, AFileThatCannotBeWrittenEndsWithOneAndIsNamedWithTheReason) {
    namespace fs = std::filesystem;
    ScopedTempDir dir;
    fs::create_directory(dir.path() / "full");
    for (const auto& entry : fs::directory_iterator(ORVAN_GAME_DIR))
        fs::create_symlink("/dev/full", dir.path() / "full" / entry.path().filename());
    const std::vector<std::string> links = fileNamesIn(dir.path() / "full");
    fs::create_directory(dir.path() / "pipes");
    for (const std::string& name : links)
        ASSERT_EQ(mkfifo((dir.path() / "pipes" / name).c_str(), 0644), 0) << name;
    fs::create_directory(dir.path() / "limited");
    const struct {
        const char* folder;
        const char* reason;
    } failures[] = {
        {"missing", "No such file or directory"},
        {"full", "No space left on device"},
        {"pipes", "No such device or address"},
        {"limited", "File too large"},
    };
    for (const Builder& b : BUILDERS) {
        for (const auto& f : failures) {
            const bool limited = std::string(f.folder) == "limited";
            const std::string program = fs::path(b.program).filename().string();
            // Each builder limited in a folder of its own, which holds an earlier first file.
            const fs::path folder = limited ? dir.path() / f.folder / program : dir.path() / f.folder;
            if (limited) {
                fs::create_directory(folder);
                dir.write(folder / b.first, "earlier\n");
            }
            const long limit = limited ? static_cast<long>(fs::file_size(
                                             fs::path(ORVAN_GAME_DIR) / b.first)) - 1
                                       : 0;
            const fs::path destination = *b.file ? folder / b.file : folder;
            const std::string command = "timeout 30 " + builtProgram(b.program) + " " +
                                        b.source + " '" + destination.string() + "' > out.txt 2>&1";
            EXPECT_EQ(runLimited(command, limit), 1) << f.folder << ": " << command;
            EXPECT_EQ(dir.read("out.txt"), program + ": cannot write " + (folder / b.first).string() +
                                               ": " + f.reason + "\n")
                << command;
            if (limited) {
                EXPECT_EQ(fileNamesIn(folder), std::vector<std::string>{b.first}) << command;
                EXPECT_EQ(dir.read(folder / b.first), "earlier\n") << command;
            }
        }
    }
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
    EXPECT_EQ(fileNamesIn(dir.path() / "full"), links);  // still the links, nothing beside them
    EXPECT_EQ(fileNamesIn(dir.path() / "pipes"), links);  // still the pipes
}

// A folder on a small file system of its own (a tmpfs), where the mount may be made: as root,
// and not in every container. Unmounted when done.
class SmallDisk {
public:
    SmallDisk(const std::filesystem::path& folder, long bytes) : folder_(folder) {
        std::filesystem::create_directory(folder);
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) umount(folder_.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
};

// On a disk with room for half of its first file, each builder says the disk is full and
// leaves nothing of the file behind.
TEST(Builders, AFullDiskIsNamedAndKeepsNoFileCutShort) {
    namespace fs = std::filesystem;
    ScopedTempDir dir;
    for (const Builder& b : BUILDERS) {
        SCOPED_TRACE(b.program);
        const fs::path folder = dir.path() / fs::path(b.program).filename();
        const SmallDisk disk(folder, static_cast<long>(fs::file_size(fs::path(ORVAN_GAME_DIR) / b.first)) / 2);
        if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
        const fs::path destination = *b.file ? folder / b.file : folder;
        const std::string command = builtProgram(b.program) + " " + b.source + " '" +
                                    destination.string() + "' > out.txt 2>&1";
        EXPECT_EQ(runLimited(command, 0), 1) << command;
        EXPECT_EQ(dir.read("out.txt"), fs::path(b.program).filename().string() + ": cannot write " +
                                           (folder / b.first).string() + ": No space left on device\n");
        EXPECT_EQ(fileNamesIn(folder), std::vector<std::string>{});
    }
}

}  // namespace
