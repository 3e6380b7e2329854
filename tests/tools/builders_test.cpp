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
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/shown_text.h"
#include "tests/support/built_program.h"
#include "tests/support/held_calls.h"
#include "tests/support/own_devices.h"
#include "tests/support/temp_dir.h"

namespace {

struct Builder {
    const char* program;  // below the build folder
    const char* source;   // an argument before the destination, or ""
    const char* file;     // what the destination names below the folder: "" for the folder itself
    const char* first;    // the file it writes first
    const char* second;   // the file it writes next ("": none)
};

const Builder BUILDERS[] = {
    {"tools/modelbuild/modelbuild", "", "", "city.qvd", "house1.qvd"},
    {"tools/texturebuild/texturebuild", "", "", "brick.bmp", "facade.bmp"},
    {"tools/bitmapbuild/bitmapbuild", "", "", "zeugnis.bmp", "orvan1.bmp"},
    {"tools/soundbuild/soundbuild", "", "", "Applause.wav", "argh.wav"},
    {"tools/fontbuild/fontbuild", ORVAN_X11_FONT_DIR, "Ncen22b.fnt", "Ncen22b.fnt", ""},
    {"resources/start_background", "", "startdlg.bmp", "startdlg.bmp", ""},
};

std::string programName(const Builder& b) { return std::filesystem::path(b.program).filename().string(); }

// The builder's command line, writing into folder.
std::vector<std::string> commandLine(const Builder& b, const std::filesystem::path& folder) {
    std::vector<std::string> words = {builtProgram(b.program)};
    if (*b.source) words.push_back(b.source);
    words.push_back(*b.file ? (folder / b.file).string() : folder.string());
    return words;
}

// The same as one line for the shell, each word quoted.
std::string shellLine(const Builder& b, const std::filesystem::path& folder) {
    std::string line;
    for (const std::string& word : commandLine(b, folder)) line += (line.empty() ? "'" : " '") + word + "'";
    return line;
}

// A fresh folder of the builder's own in dir, named after it (with suffix).
std::filesystem::path folderFor(const ScopedTempDir& dir, const Builder& b, const std::string& suffix = "") {
    const std::filesystem::path folder = dir.path() / (programName(b) + suffix);
    std::filesystem::create_directories(folder);
    return folder;
}

// What the build wrote as the builder's first file.
std::string builtFirstFile(const Builder& b) {
    std::ifstream in(std::filesystem::path(ORVAN_GAME_DIR) / b.first, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the command line through the shell with files limited to limit bytes (0: no limit),
// SIGXFSZ ignored (which stays so across exec) or at its default; as the user nobody when
// asOther. The exit code, or -1.
int runLimited(const std::string& command, long limit, bool ignoreSizeSignal = true, bool asOther = false) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, ignoreSizeSignal ? SIG_IGN : SIG_DFL);
        if (limit > 0) {
            const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(126);
        }
        if (asOther && !leaveRoot()) _exit(125);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ways for the first file to fail, each with its reason: its folder does not exist; every
// file of the game folder is on a full disk (the test's own full device), so that it opens and
// only its writes fail; every one is a loop of links; or it may grow to one byte short of its
// size, so that all but the last write succeed, with SIGXFSZ ignored or at its default (which
// would end the builder unheard). The limit leaves no file cut short, and an earlier file of
// that name as it was. Each run is bounded in time, so that a builder that waits fails here
// rather than hanging the test.
TEST(Builders, AFileThatCannotBeWrittenEndsWithOneAndIsNamedWithTheReason) {
    namespace fs = std::filesystem;
    ScopedTempDir dir;
    const std::string noFullDevice = makeDevice(dir.path() / "full-device", FULL_DEVICE);
    if (!noFullDevice.empty()) std::cout << "full disk rows skipped: " << noFullDevice << "\n";
    fs::create_directory(dir.path() / "full");
    fs::create_directory(dir.path() / "loops");
    for (const auto& entry : fs::directory_iterator(ORVAN_GAME_DIR)) {
        fs::create_symlink("../full-device", dir.path() / "full" / entry.path().filename());
        fs::create_symlink(entry.path().filename(), dir.path() / "loops" / entry.path().filename());
    }
    const std::vector<std::string> links = fileNamesIn(dir.path() / "full");
    fs::create_directory(dir.path() / "limited");
    const struct {
        const char* folder;
        const char* reason;
        bool limited;
        bool ignoreSizeSignal;
    } failures[] = {
        {"missing", "No such file or directory", false, true},
        {"full", "No space left on device", false, true},
        {"loops", "Too many levels of symbolic links", false, true},
        {"limited", "File too large", true, true},
        {"limited", "File too large", true, false},
    };
    for (const Builder& b : BUILDERS) {
        for (const auto& f : failures) {
            if (std::string(f.folder) == "full" && !noFullDevice.empty()) continue;
            const std::string program = programName(b);
            SCOPED_TRACE(std::string(f.folder) + (f.ignoreSizeSignal ? "" : ", SIGXFSZ at its default"));
            // Each builder limited in a folder of its own, which holds an earlier first file.
            const fs::path folder = f.limited ? dir.path() / f.folder / program : dir.path() / f.folder;
            if (f.limited) {
                fs::remove_all(folder);
                fs::create_directory(folder);
                dir.write(folder / b.first, "earlier\n");
            }
            const long limit = f.limited ? static_cast<long>(builtFirstFile(b).size()) - 1 : 0;
            const std::string command = "timeout 30 " + shellLine(b, folder) + " > out.txt 2>&1";
            EXPECT_EQ(runLimited(command, limit, f.ignoreSizeSignal), 1) << command;
            EXPECT_EQ(dir.read("out.txt"), program + ": cannot write " + (folder / b.first).string() +
                                               ": " + f.reason + "\n")
                << command;
            if (f.limited) {
                EXPECT_EQ(fileNamesIn(folder), std::vector<std::string>{b.first}) << command;
                EXPECT_EQ(dir.read(folder / b.first), "earlier\n") << command;
            }
        }
    }
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
    EXPECT_EQ(fileNamesIn(dir.path() / "full"), links);  // still the links, nothing beside them
    EXPECT_EQ(fileNamesIn(dir.path() / "loops"), links);
    for (const std::string& name : links) EXPECT_TRUE(fs::is_symlink(dir.path() / "full" / name)) << name;
}

// Another user's rights count (as root, each builder runs as the user nobody): a file it may
// not write is refused, and so is a file in a folder where it may make no file, which could
// only be written in place and cut short there. Both are left as they were.
TEST(Builders, AFileOrAFolderTheBuilderMayNotWriteIsRefused) {
    namespace fs = std::filesystem;
    ScopedTempDir dir;
    const bool root = geteuid() == 0;
    fs::permissions(dir.path(), fs::perms::all, fs::perm_options::add);
    for (const Builder& b : BUILDERS) {
        for (const bool lockedFolder : {false, true}) {
            if (lockedFolder && !root) continue;  // the test's own folders it may always write
            SCOPED_TRACE(std::string(lockedFolder ? "a folder" : "a file") + " it may not write");
            const fs::path folder = folderFor(dir, b, lockedFolder ? "-folder" : "-file");
            dir.write(folder / b.first, "earlier\n");
            fs::permissions(folder / b.first, lockedFolder ? fs::perms::all
                                                           : fs::perms::owner_read | fs::perms::group_read |
                                                                 fs::perms::others_read);
            if (root && !lockedFolder) {
                ASSERT_EQ(chown(folder.c_str(), OTHER_USER, OTHER_GROUP), 0);
                ASSERT_EQ(chown((folder / b.first).c_str(), OTHER_USER, OTHER_GROUP), 0);
            }
            const std::string command = "timeout 30 " + shellLine(b, folder) + " > out.txt 2>&1";
            EXPECT_EQ(runLimited(command, 0, true, true), 1) << command;
            EXPECT_EQ(dir.read("out.txt"), programName(b) + ": cannot write " + (folder / b.first).string() +
                                               ": Permission denied\n");
            EXPECT_EQ(fileNamesIn(folder), std::vector<std::string>{b.first});
            EXPECT_EQ(dir.read(folder / b.first), "earlier\n");
        }
    }
}

// An output that is a named pipe is opened as the shell opens one: the builder waits for its
// reader, which then reads the whole file, and the builder goes on.
TEST(Builders, ANamedPipeWaitsForItsReader) {
    namespace fs = std::filesystem;
    ScopedTempDir dir;
    for (const Builder& b : BUILDERS) {
        SCOPED_TRACE(b.program);
        const fs::path folder = folderFor(dir, b);
        ASSERT_EQ(mkfifo((folder / b.first).c_str(), 0644), 0);
        HeldChild builder(HeldCalls{}, commandLine(b, folder), (dir.path() / "out.txt").string());
        ASSERT_TRUE(waitUntilWaitingForAPipe(builder.pid())) << dir.read("out.txt");
        std::ifstream pipe(folder / b.first, std::ios::binary);
        const std::string read((std::istreambuf_iterator<char>(pipe)), std::istreambuf_iterator<char>());
        EXPECT_EQ(describeStatus(builder.finish()), "exit 0") << dir.read("out.txt");
        EXPECT_TRUE(read == builtFirstFile(b)) << read.size() << " bytes read";
        EXPECT_TRUE(fs::is_fifo(folder / b.first));
    }
}

// A dangling link's target is made, whole, in the target's folder, as the shell's > makes it;
// the link stays.
TEST(Builders, ADanglingLinksTargetIsMade) {
    namespace fs = std::filesystem;
    ScopedTempDir dir;
    for (const Builder& b : BUILDERS) {
        SCOPED_TRACE(b.program);
        const fs::path folder = folderFor(dir, b);
        fs::create_directories(dir.path() / "made");
        const std::string target = "../made/" + programName(b) + "-" + b.first;
        fs::create_symlink(target, folder / b.first);
        const std::string command = "timeout 30 " + shellLine(b, folder) + " > out.txt 2>&1";
        EXPECT_EQ(runLimited(command, 0), 0) << dir.read("out.txt");
        EXPECT_TRUE(fs::is_symlink(folder / b.first));
        EXPECT_TRUE(dir.read(folder / target) == builtFirstFile(b));
    }
    EXPECT_EQ(fileNamesIn(dir.path() / "made").size(), std::size(BUILDERS));
}

// Two files of a builder that are one file (a link in OUTDIR from the first to the second) are
// refused before anything is written, as a wrong argument: 2, both named, the usage; and an
// OUTPUT that is one of the fonts fontbuild reads is refused the same way.
TEST(Builders, TwoFilesThatAreOneFileAreRefusedBeforeAnythingIsWritten) {
    namespace fs = std::filesystem;
    ScopedTempDir dir;
    for (const Builder& b : BUILDERS) {
        if (!*b.second) continue;
        SCOPED_TRACE(b.program);
        const fs::path folder = folderFor(dir, b);
        fs::create_symlink(b.second, folder / b.first);
        const std::string command = shellLine(b, folder) + " > out.txt 2>&1";
        EXPECT_EQ(runLimited(command, 0), 2);
        EXPECT_EQ(dir.read("out.txt"), programName(b) + ": " + b.first + " and " + b.second + " in OUTDIR '" +
                                           shownText(folder.string(), 40) + "' are one file\nusage: " +
                                           programName(b) + " OUTDIR\n");
        EXPECT_EQ(fileNamesIn(folder), std::vector<std::string>{b.first});
    }
    fs::create_directory(dir.path() / "fonts");
    for (const char* font : {"ncenB24-ISO8859-1.pcf.gz", "ncenB12.pcf.gz"})
        fs::copy_file(fs::path(ORVAN_X11_FONT_DIR) / font, dir.path() / "fonts" / font);
    fs::create_symlink("fonts/ncenB12.pcf.gz", dir.path() / "font-link");
    const struct {
        const char* output;
        const char* font;
    } outputs[] = {
        {"fonts/ncenB24-ISO8859-1.pcf.gz", "fonts/ncenB24-ISO8859-1.pcf.gz"},
        {"font-link", "fonts/ncenB12.pcf.gz"},
    };
    for (const auto& o : outputs) {
        SCOPED_TRACE(o.output);
        const std::string command = builtProgram("tools/fontbuild/fontbuild") + " fonts " + o.output + " > out.txt 2>&1";
        EXPECT_EQ(runLimited(command, 0), 2);
        EXPECT_EQ(dir.read("out.txt"), std::string("fontbuild: OUTPUT '") + o.output +
                                           "' is the same file as the font '" + o.font +
                                           "'\nusage: fontbuild FONT_FOLDER OUTPUT\n");
    }
    for (const char* font : {"ncenB24-ISO8859-1.pcf.gz", "ncenB12.pcf.gz"})
        EXPECT_EQ(fs::file_size(dir.path() / "fonts" / font), fs::file_size(fs::path(ORVAN_X11_FONT_DIR) / font));
}

// A name for a descriptor the builder has open is written into it as the shell's redirection
// would: appended to "app.txt" opened with >>, before what the builder prints after it; one
// that is closed, or open only for reading, fails with "Bad file descriptor" and replaces
// nothing.
// Descriptors are named /dev/fd/N or /proc/self/fd/N here, which lead into /proc, where no
// file can be made, and never /dev/stdout, which code that broke could replace.
TEST(Builders, ANameForAnOpenDescriptorIsWrittenIntoTheOpenFile) {
    ScopedTempDir dir;
    for (const Builder& b : BUILDERS) {
        if (!*b.file) continue;  // the builders that write one file
        SCOPED_TRACE(b.program);
        const std::string program = builtProgram(b.program) + " " + b.source;
        // What it prints on standard output once the file is written, as for a file of its own.
        ASSERT_EQ(runLimited(program + " " + b.file + " > said.txt", 0), 0);
        std::string message = dir.read("said.txt");
        const std::size_t named = message.find(b.file);
        if (named != std::string::npos) message.replace(named, std::string(b.file).size(), "/dev/fd/1");
        const struct {
            const char* command;   // the program's output name and redirections
            int exitCode;
            std::string app;       // app.txt afterwards
            std::string out;       // what the builder said on standard error
        } cases[] = {
            {"/dev/fd/1 >> app.txt 2> out.txt", 0, "earlier\n" + builtFirstFile(b) + message, ""},
            {"/dev/fd/3 3>> app.txt > said.txt 2> out.txt", 0, "earlier\n" + builtFirstFile(b), ""},
            {"/proc/self/fd/1 >&- 2> out.txt", 1, "earlier\n",
             programName(b) + ": cannot write /proc/self/fd/1: Bad file descriptor\n"},
            {"/dev/fd/0 < app.txt > out.txt 2>&1", 1, "earlier\n",
             programName(b) + ": cannot write /dev/fd/0: Bad file descriptor\n"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.command);
            dir.write("app.txt", "earlier\n");
            dir.write("out.txt", "");
            EXPECT_EQ(runLimited("timeout 30 " + program + " " + c.command, 0), c.exitCode);
            EXPECT_TRUE(dir.read("app.txt") == c.app) << dir.read("app.txt").size() << " bytes";
            EXPECT_EQ(dir.read("out.txt"), c.out);
        }
    }
}

// Ctrl-C, kill or a hang-up in the middle of the first file leave the earlier file and nothing
// beside it, with unnamed files and without.
TEST(Builders, AnEndingSignalLeavesTheEarlierFileAndNothingBeside) {
    namespace fs = std::filesystem;
    ScopedTempDir dir;
    for (const Builder& b : BUILDERS) {
        SCOPED_TRACE(b.program);
        const fs::path folder = folderFor(dir, b);
        expectEndingSignalsLeaveNoPartialFile(
            [&](const HeldCalls& calls) {
                return std::make_unique<HeldChild>(calls, commandLine(b, folder), (dir.path() / "out.txt").string());
            },
            folder / b.first, builtFirstFile(b));
    }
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
        EXPECT_EQ(dir.read("out.txt"), programName(b) + ": cannot write " +
                                           (folder / b.first).string() + ": No space left on device\n");
        EXPECT_EQ(fileNamesIn(folder), std::vector<std::string>{});
    }
}

}  // namespace
