// The PNG writer, checked by taking its file apart again: chunks, CRCs and inflated rows; and
// how it writes the file: whole or not at all.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit/png_writer.h"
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
// was, and errno says why, for the runner to print.
TEST(WriteIndexedPng, RefusesAnUnwritablePathAndAnEmptyPicture) {
    ScopedTempDir dir;
    std::filesystem::create_symlink("/dev/full", dir.path() / "full.png");
    const std::uint8_t pixel = 0;
    MGL_PaletteEntry palette[256] = {};
    const struct {
        const char* path;
        int width, stride;
        int reason;
    } cases[] = {
        {"no/such/folder/f.png", 1, 1, ENOENT},
        {"full.png", 1, 1, ENOSPC},
        {"", 1, 1, ENOENT},
        {"f.png", 0, 1, EINVAL},
        {"f.png", 2, 1, EINVAL},  // stride shorter than a row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        dir.write("f.png", "earlier\n");
        errno = 0;
        EXPECT_FALSE(writeIndexedPng(c.path, &pixel, c.width, 1, c.stride, palette));
        EXPECT_EQ(errno, c.reason) << std::strerror(errno);
        EXPECT_EQ(dir.read("f.png"), "earlier\n");
        EXPECT_EQ(fileNamesIn(dir.path()), (std::vector<std::string>{"f.png", "full.png"}));
    }
}

// With files limited to 1000 bytes (and SIGXFSZ ignored, so that the write fails instead of
// killing the writer) a frame of noise does not fit: the write fails with EFBIG and leaves the
// earlier file and nothing beside it. Run in a child, which reports by its exit code.
TEST(WriteIndexedPng, AFileThatOutgrowsTheSizeLimitIsNotLeftCutShort) {
    ScopedTempDir dir;
    dir.write("f.png", "earlier\n");
    std::vector<std::uint8_t> noise(640 * 480);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    MGL_PaletteEntry palette[256] = {};
    const pid_t child = fork();
    if (child == 0) {
        const rlimit size{1000, 1000};
        std::signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(10);
        if (writeIndexedPng("f.png", noise.data(), 640, 480, 640, palette)) _exit(11);
        _exit(errno == EFBIG ? 0 : 12);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(dir.read("f.png"), "earlier\n");
    EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"f.png"});
    // Without the limit it fits.
    ASSERT_TRUE(writeIndexedPng("f.png", noise.data(), 640, 480, 640, palette));
    EXPECT_EQ(chunksOf(dir.read("f.png")).size(), 4u);
}

// A file replaced keeps its permissions; a link to a file stays a link, and the file it names
// is replaced; a device is written into.
TEST(WriteIndexedPng, ReplacesAFileThroughALinkKeepsItsPermissionsAndWritesIntoADevice) {
    namespace fs = std::filesystem;
    ScopedTempDir dir;
    dir.write("f.png", "earlier\n");
    fs::permissions(dir.path() / "f.png", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("f.png", dir.path() / "link.png");
    const std::uint8_t pixel = 7;
    MGL_PaletteEntry palette[256] = {};
    ASSERT_TRUE(writeIndexedPng("link.png", &pixel, 1, 1, 1, palette));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.png"));
    EXPECT_EQ(chunksOf(dir.read("f.png")).size(), 4u);
    EXPECT_EQ(fs::status(dir.path() / "f.png").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(writeIndexedPng("/dev/null", &pixel, 1, 1, 1, palette));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(fileNamesIn(dir.path()), (std::vector<std::string>{"f.png", "link.png"}));
}

}  // namespace
