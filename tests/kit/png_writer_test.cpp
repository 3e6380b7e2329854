// The PNG writer, checked by taking its file apart again: chunks, CRCs and inflated rows; and
// how it writes the file: whole or not at all.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/png_writer.h"
#include "tests/support/held_calls.h"
#include "tests/support/own_devices.h"
#include "tests/support/temp_dir.h"

namespace {

std::uint32_t be32(const std::string& s, std::size_t at) {
    return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint32_t(std::uint8_t(s[at + 3]));
}

struct Chunk {
    std::string type, data;
};

// The file's chunks in order; fails the test on a bad signature or CRC.
std::vector<Chunk> chunksOf(const std::string& png) {
    std::vector<Chunk> chunks;
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        std::uint32_t length = be32(png, at);
        Chunk c{png.substr(at + 4, 4), png.substr(at + 8, length)};
        std::string typed = c.type + c.data;
        EXPECT_EQ(be32(png, at + 8 + length),
                  crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())))
            << c.type;
        chunks.push_back(c);
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size());
    return chunks;
}

// A frame of noise, which packs badly: a PNG of some 300 KiB.
std::vector<std::uint8_t> noiseFrame() {
    std::vector<std::uint8_t> noise(640 * 480);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    return noise;
}

const MGL_PaletteEntry* greyPalette() {
    static MGL_PaletteEntry palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = MGL_PaletteEntry{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0};
    return palette;
}

bool writeNoise(const char* path) {
    static const std::vector<std::uint8_t> noise = noiseFrame();
    return writeIndexedPng(path, noise.data(), 640, 480, 640, greyPalette());
}

// The PNG writeNoise writes, as a file of its own.
std::string noisePng() {
    ScopedTempDir dir;
    EXPECT_TRUE(writeNoise("noise.png"));
    return dir.read("noise.png");
}

std::string inflateAll(const std::string& packed, std::size_t expectedSize) {
    std::string out(expectedSize + 16, '\0');
    uLongf size = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                         reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size())),
              Z_OK);
    out.resize(size);
    return out;
}

TEST(WriteIndexedPng, WritesHeaderPaletteAndUnfilteredRowsOfIndices) {
    ScopedTempDir dir;
    // Three pixels a row, rows four bytes apart: the fourth byte must not reach the file.
    const std::uint8_t pixels[] = {0, 1, 2, 99, 255, 128, 7, 99};
    MGL_PaletteEntry palette[256] = {};
    for (int i = 0; i < 256; ++i) {
        palette[i] = MGL_PaletteEntry{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2), 0xEE};
    }
    ASSERT_TRUE(writeIndexedPng("f.png", pixels, 3, 2, 4, palette));

    std::vector<Chunk> chunks = chunksOf(dir.read("f.png"));
    ASSERT_EQ(chunks.size(), 4u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(be32(chunks[0].data, 0), 3u);
    EXPECT_EQ(be32(chunks[0].data, 4), 2u);
    EXPECT_EQ(chunks[0].data.substr(8), std::string("\x08\x03\x00\x00\x00", 5));
    EXPECT_EQ(chunks[1].type, "PLTE");
    ASSERT_EQ(chunks[1].data.size(), 768u);
    const std::string entry10{char(5), char(245), char(10)};  // red, green, blue
    EXPECT_EQ(chunks[1].data.substr(3 * 10, 3), entry10);
    EXPECT_EQ(chunks[2].type, "IDAT");
    EXPECT_EQ(inflateAll(chunks[2].data, 8), std::string("\0\0\1\2\0\xff\x80\7", 8));
    EXPECT_EQ(chunks[3].type, "IEND");
    EXPECT_TRUE(chunks[3].data.empty());
}

// A file that cannot be written is not there afterwards, an earlier one of its name is as it
// was, and errno says why, for the runner to print. Devices are the test's own.
TEST(WriteIndexedPng, RefusesAnUnwritablePathAndAnEmptyPicture) {
    ScopedTempDir dir;
    const std::string noFullDevice = makeDevice(dir.path() / "full", FULL_DEVICE);
    std::filesystem::create_symlink("full", dir.path() / "full.png");
    std::filesystem::create_symlink("loop2", dir.path() / "loop1");
    std::filesystem::create_symlink("loop1", dir.path() / "loop2");
    std::filesystem::create_symlink("/dev/fd/987", dir.path() / "closed.png");
    ::close(987);
    const int readOnly = ::open("f.png", O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(readOnly, 0);
    const std::string readOnlyName = "/dev/fd/" + std::to_string(readOnly);
    const std::uint8_t pixel = 0;
    MGL_PaletteEntry palette[256] = {};
    const struct {
        std::string path;
        int width, stride;
        int reason;
    } cases[] = {
        {"no/such/folder/f.png", 1, 1, ENOENT},
        {"full.png", 1, 1, ENOSPC},
        {"", 1, 1, ENOENT},
        {"f.png", 0, 1, EINVAL},
        {"f.png", 2, 1, EINVAL},  // stride shorter than a row
        {"loop1", 1, 1, ELOOP},
        {"/dev/fd/987", 1, 1, EBADF},  // a descriptor that is not open: never a file
        {"/proc/self/fd/987", 1, 1, EBADF},
        {"closed.png", 1, 1, EBADF},
        {readOnlyName, 1, 1, EBADF},  // open, but not for writing: its file is not replaced
        {"f.png/x.png", 1, 1, ENOTDIR},
        {"new/", 1, 1, EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.path == "full.png" && !noFullDevice.empty()) {
            std::cout << "row skipped: " << noFullDevice << "\n";
            continue;
        }
        dir.write("f.png", "earlier\n");
        errno = 0;
        EXPECT_FALSE(writeIndexedPng(c.path.c_str(), &pixel, c.width, 1, c.stride, palette));
        EXPECT_EQ(errno, c.reason) << std::strerror(errno);
        EXPECT_EQ(dir.read("f.png"), "earlier\n");
        std::vector<std::string> names = {"closed.png", "f.png", "full.png", "loop1", "loop2"};
        if (noFullDevice.empty()) names.insert(names.begin() + 2, "full");
        EXPECT_EQ(fileNamesIn(dir.path()), names);
    }
    ::close(readOnly);
}

// A name for a descriptor the program has open is written into that descriptor, where it
// stands: appended when it was opened for appending, at its offset otherwise; the file it is
// open on stays the same file, and the descriptor stays open past the written bytes.
// Descriptors are named /dev/fd/N or /proc/self/fd/N here, which lead into /proc, where no
// file can be made, and never /dev/stdout, which code that broke could replace.
TEST(WriteIndexedPng, ANameForAnOpenDescriptorIsWrittenIntoTheOpenFile) {
    ScopedTempDir dir;
    const std::string png = noisePng();
    const struct {
        const char* how;
        int flags;
        const char* name;  // with %d for the descriptor; "link" for a link to /dev/fd/N
    } cases[] = {
        {"appended", O_WRONLY | O_APPEND, "/dev/fd/%d"},
        {"appended", O_WRONLY | O_APPEND, "/proc/self/fd/%d"},
        {"appended", O_WRONLY | O_APPEND, "link"},
        {"at offset 3", O_RDWR, "/dev/fd/%d"},
        {"at offset 3", O_RDWR, "/proc/self/fd/%d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " through " + c.name);
        dir.write("app.txt", "earlier\n");
        struct stat before;
        ASSERT_EQ(::stat("app.txt", &before), 0);
        const int fd = ::open("app.txt", c.flags | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        if ((c.flags & O_APPEND) == 0) {
            ASSERT_EQ(::lseek(fd, 3, SEEK_SET), 3);
        }
        char name[64];
        std::snprintf(name, sizeof name, std::string(c.name) == "link" ? "/dev/fd/%d" : c.name, fd);
        std::filesystem::remove(dir.path() / "link.png");
        std::filesystem::create_symlink(name, dir.path() / "link.png");
        EXPECT_TRUE(writeNoise(std::string(c.name) == "link" ? "link.png" : name)) << std::strerror(errno);
        const std::string expected = ((c.flags & O_APPEND) != 0 ? std::string("earlier\n") : "ear") + png;
        EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), static_cast<off_t>(expected.size()));
        EXPECT_EQ(::fcntl(fd, F_GETFD) >= 0, true);  // still open
        ::close(fd);
        struct stat after;
        ASSERT_EQ(::stat("app.txt", &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_TRUE(dir.read("app.txt") == expected) << dir.read("app.txt").size() << " bytes";
        EXPECT_EQ(fileNamesIn(dir.path()), (std::vector<std::string>{"app.txt", "link.png"}));
    }
    // A descriptor of another program's is opened through /proc as the shell's > opens it: the
    // file it is open on is written from its start, and stays the same file.
    dir.write("app.txt", "earlier and longer than nothing\n");
    struct stat before;
    ASSERT_EQ(::stat("app.txt", &before), 0);
    const int held = ::open("app.txt", O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(held, 0);
    const std::string theirs = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(held);
    HeldChild other(HeldCalls{}, [&theirs] { _exit(writeNoise(theirs.c_str()) ? 0 : 10); });
    EXPECT_EQ(describeStatus(other.finish()), "exit 0");
    ::close(held);
    struct stat after;
    ASSERT_EQ(::stat("app.txt", &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(dir.read("app.txt") == png) << dir.read("app.txt").size() << " bytes";
    // What the program printed before, still in its buffer, comes first.
    HeldChild child(HeldCalls{}, [] {
        __fpurge(stdout);  // what the test printed is not the child's
        const int out = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0 || ::dup2(out, 1) < 0) _exit(10);
        std::printf("before");
        if (!writeNoise("/dev/fd/1")) _exit(11);
        std::printf("after");
        _exit(std::fflush(stdout) == 0 ? 0 : 12);
    });
    EXPECT_EQ(describeStatus(child.finish()), "exit 0");
    EXPECT_TRUE(dir.read("stdout.txt") == "before" + png + "after") << dir.read("stdout.txt").size() << " bytes";
}

// Where the bytes go: a file replaced keeps its permissions and its owner; a link to a file
// stays a link, and the file it names is replaced; a dangling link's target is made, read from
// the link's own folder, through a chain of links too; a device is written into. Nothing is
// left beside any of them.
TEST(WriteIndexedPng, ReplacesAFileThroughALinkMakesADanglingLinksTargetAndWritesIntoADevice) {
    namespace fs = std::filesystem;
    ScopedTempDir dir;
    fs::create_directories("made");
    fs::create_directories("sub");
    dir.write("f.png", "earlier\n");
    fs::permissions("f.png", fs::perms::owner_read | fs::perms::owner_write);
    dir.write("owned.png", "earlier\n");
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown("owned.png", OTHER_USER, OTHER_GROUP), 0);
    }
    fs::create_symlink("f.png", "link.png");
    fs::create_symlink("made/new.png", "dangling.png");
    fs::create_symlink("../made/up.png", "sub/up.png");
    fs::create_symlink("chain2.png", "chain1.png");
    fs::create_symlink("made/chain.png", "chain2.png");
    const std::string noNullDevice = makeDevice(dir.path() / "null", NULL_DEVICE);
    const std::uint8_t pixel = 7;
    MGL_PaletteEntry palette[256] = {};
    const struct {
        const char* written;
        const char* file;  // where the PNG must be found
    } cases[] = {
        {"link.png", "f.png"},
        {"owned.png", "owned.png"},
        {"dangling.png", "made/new.png"},
        {"sub/up.png", "made/up.png"},
        {"chain1.png", "made/chain.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        ASSERT_TRUE(writeIndexedPng(c.written, &pixel, 1, 1, 1, palette)) << std::strerror(errno);
        EXPECT_EQ(chunksOf(dir.read(c.file)).size(), 4u);
    }
    EXPECT_EQ(fs::status("f.png").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    struct stat owned;
    ASSERT_EQ(::stat("owned.png", &owned), 0);
    if (root) {
        EXPECT_EQ(owned.st_uid, OTHER_USER);
        EXPECT_EQ(owned.st_gid, OTHER_GROUP);
    }
    for (const char* link : {"link.png", "dangling.png", "sub/up.png", "chain1.png", "chain2.png"})
        EXPECT_TRUE(fs::is_symlink(link)) << link;
    if (noNullDevice.empty()) {
        EXPECT_TRUE(writeIndexedPng("null", &pixel, 1, 1, 1, palette));
        EXPECT_TRUE(fs::is_character_file("null"));
    } else {
        std::cout << "device row skipped: " << noNullDevice << "\n";
    }
    std::vector<std::string> names = {"chain1.png", "chain2.png", "dangling.png", "f.png", "link.png",
                                      "made", "owned.png", "sub"};
    if (noNullDevice.empty()) names.insert(names.begin() + 6, "null");
    EXPECT_EQ(fileNamesIn(dir.path()), names);
    EXPECT_EQ(fileNamesIn("made"), (std::vector<std::string>{"chain.png", "new.png", "up.png"}));
    EXPECT_EQ(fileNamesIn("sub"), std::vector<std::string>{"up.png"});
}

// A named pipe is opened as the shell's > opens one: the writer waits for its reader, then
// the reader gets the whole file.
TEST(WriteIndexedPng, ANamedPipeWaitsForItsReader) {
    ScopedTempDir dir;
    const std::string png = noisePng();
    ASSERT_EQ(::mkfifo("pipe.png", 0600), 0);
    HeldChild writer(HeldCalls{}, [] { _exit(writeNoise("pipe.png") ? 0 : 10 + errno % 100); });
    ASSERT_TRUE(waitUntilWaitingForAPipe(writer.pid()));
    std::ifstream pipe("pipe.png", std::ios::binary);
    const std::string read((std::istreambuf_iterator<char>(pipe)), std::istreambuf_iterator<char>());
    EXPECT_EQ(describeStatus(writer.finish()), "exit 0");
    EXPECT_TRUE(read == png) << read.size() << " bytes of " << png.size();
}

// With files limited to 1000 bytes a frame of noise does not fit: the write fails with EFBIG
// and leaves the earlier file and nothing beside it, whether SIGXFSZ is ignored or at its
// default (which would end the program), with unnamed files or named ones; and SIGXFSZ is at
// its default again afterwards. Run in a child, which reports by its exit code.
TEST(WriteIndexedPng, AFileThatOutgrowsTheSizeLimitIsNotLeftCutShort) {
    ScopedTempDir dir;
    for (const bool ignored : {true, false}) {
        for (const bool unnamed : {true, false}) {
            SCOPED_TRACE(std::string(ignored ? "SIGXFSZ ignored" : "SIGXFSZ at its default") +
                         (unnamed ? ", unnamed files" : ", no unnamed files"));
            dir.write("f.png", "earlier\n");
            HeldCalls calls;
            calls.noUnnamedFiles = !unnamed;
            HeldChild child(calls, [ignored] {
                const rlimit size{1000, 1000};
                std::signal(SIGXFSZ, ignored ? SIG_IGN : SIG_DFL);
                if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(10);
                if (writeNoise("f.png")) _exit(11);
                if (errno != EFBIG) _exit(12);
                struct sigaction now;
                sigaction(SIGXFSZ, nullptr, &now);
                _exit(now.sa_handler == (ignored ? SIG_IGN : SIG_DFL) ? 0 : 13);
            });
            if (!child.refused().empty()) {
                std::cout << "row skipped: " << child.refused() << "\n";
                continue;
            }
            EXPECT_EQ(describeStatus(child.finish()), "exit 0");
            EXPECT_EQ(dir.read("f.png"), "earlier\n");
            EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"f.png"});
        }
    }
    // Without the limit it fits.
    ASSERT_TRUE(writeNoise("f.png"));
    EXPECT_EQ(chunksOf(dir.read("f.png")).size(), 4u);
}

// The headless runner writes its captures inside the game: a write leaves every signal's
// disposition and the signal mask as they were, a handler or an ignored signal of the program's
// own too, after a write that succeeds and after one that fails, with unnamed files or without.
TEST(WriteIndexedPng, SignalDispositionsAndTheMaskAreAsTheyWereAfterAWrite) {
    ScopedTempDir dir;
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed files" : "no unnamed files");
        HeldCalls calls;
        calls.noUnnamedFiles = !unnamed;
        HeldChild child(calls, [] {
            std::signal(SIGUSR1, [](int) {});
            std::signal(SIGHUP, SIG_IGN);
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, SIGUSR2);
            sigprocmask(SIG_BLOCK, &blocked, nullptr);
            const auto state = [] {
                std::string s;
                for (int signal = 1; signal < 32; ++signal) {
                    struct sigaction now;
                    sigaction(signal, nullptr, &now);
                    s += std::to_string(reinterpret_cast<std::uintptr_t>(now.sa_handler)) + " ";
                }
                sigset_t mask;
                sigprocmask(SIG_BLOCK, nullptr, &mask);
                for (int signal = 1; signal < 32; ++signal) s += sigismember(&mask, signal) ? "1" : "0";
                return s;
            };
            const std::string before = state();
            if (!writeNoise("f.png") || state() != before) _exit(10);
            if (writeNoise("missing/f.png") || state() != before) _exit(11);
            _exit(0);
        });
        if (!child.refused().empty()) {
            std::cout << "row skipped: " << child.refused() << "\n";
            continue;
        }
        EXPECT_EQ(describeStatus(child.finish()), "exit 0");
        EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"f.png"});
    }
}

// Ctrl-C, kill or a hang-up in the middle of a capture leave the earlier file, and nothing
// beside it; a signal while the file is named waits until it has its name.
TEST(WriteIndexedPng, AnEndingSignalLeavesTheEarlierFileAndNothingBeside) {
    ScopedTempDir dir;
    const std::string png = noisePng();
    std::filesystem::create_directory("out");
    expectEndingSignalsLeaveNoPartialFile(
        [](const HeldCalls& calls) {
            return std::make_unique<HeldChild>(calls, [] { _exit(writeNoise("out/f.png") ? 0 : 1); });
        },
        dir.path() / "out" / "f.png", png);
}

// Another user's rights count (as root, the test becomes the user nobody in a child): a file
// it may not write is refused, and so is a file it may write in a folder where it may make no
// file, since that file could only be written in place and cut short by a full disk or a kill.
// Both are left as they were. A file of a group the writer is not in is replaced by one of the
// writer's group, without the group's rights.
TEST(WriteIndexedPng, AFileOrAFolderTheWriterMayNotWriteIsRefused) {
    namespace fs = std::filesystem;
    ScopedTempDir dir;
    const bool root = ::geteuid() == 0;
    fs::permissions(dir.path(), fs::perms::all, fs::perm_options::add);
    fs::create_directory("mine");
    fs::create_directory("theirs");
    dir.write("mine/f.png", "earlier\n");
    dir.write("theirs/f.png", "earlier\n");
    fs::permissions("mine/f.png", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions("theirs/f.png", fs::perms::all);
    fs::permissions("theirs", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    if (root) {
        ASSERT_EQ(::chown("mine", OTHER_USER, OTHER_GROUP), 0);
        ASSERT_EQ(::chown("mine/f.png", OTHER_USER, OTHER_GROUP), 0);
    }
    for (const char* path : {"mine/f.png", "theirs/f.png"}) {
        SCOPED_TRACE(path);
        if (!root && std::string(path) == "theirs/f.png") {
            std::cout << "row skipped: a folder of another user's needs the test to run as root\n";
            continue;
        }
        HeldChild child(HeldCalls{}, [path] {
            if (!leaveRoot()) _exit(10);
            if (writeNoise(path)) _exit(11);
            _exit(errno == EACCES ? 0 : 12);
        });
        EXPECT_EQ(describeStatus(child.finish()), "exit 0");
        EXPECT_EQ(dir.read(path), "earlier\n");
    }
    EXPECT_EQ(fileNamesIn("mine"), std::vector<std::string>{"f.png"});
    EXPECT_EQ(fileNamesIn("theirs"), std::vector<std::string>{"f.png"});
    if (!root) return;
    dir.write("mine/group.png", "earlier\n");
    ASSERT_EQ(::chown("mine/group.png", OTHER_USER, 0), 0);
    ASSERT_EQ(::chmod("mine/group.png", 0664), 0);
    HeldChild child(HeldCalls{}, [] { _exit(leaveRoot() && writeNoise("mine/group.png") ? 0 : 10); });
    EXPECT_EQ(describeStatus(child.finish()), "exit 0");
    struct stat replaced;
    ASSERT_EQ(::stat("mine/group.png", &replaced), 0);
    EXPECT_EQ(replaced.st_uid, OTHER_USER);
    EXPECT_EQ(replaced.st_gid, OTHER_GROUP);
    EXPECT_EQ(replaced.st_mode & 07777, 0604u);
}

}  // namespace
