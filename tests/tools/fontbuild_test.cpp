// The font builder on fonts made here (tests/tools/pcf_writer.h): each layout of the PCF format
// read and drawn as written, and a font file that is no font of the game (no regular file, too
// large, damaged, with sizes beyond what the game's fonts take) refused with 1 and why, at once
// and within a bounded memory, rather than writing past a buffer, asking for gigabytes or
// waiting on a pipe.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/kit/mgl.h"
#include "tests/headless/child_process.h"
#include "tests/kit/surface_picture.h"
#include "tests/support/built_program.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/pcf_writer.h"

namespace {

namespace fs = std::filesystem;

struct FontRun {
    int exitCode;
    std::string out, errors;
};

// fontbuild fonts out.fnt in the folder, ended after 30 s (exit code -1) and held to 1 GiB of
// memory, so that a font that asks for far more fails here rather than taking the machine.
// AddressSanitizer reserves more address space than that, so under it the limit is its own.
FontRun fontbuild(const ScopedTempDir& dir) {
#ifdef __SANITIZE_ADDRESS__
    const char* limit = "";
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::vector<std::string> env = {"ASAN_OPTIONS=" + std::string(asan ? asan : "") +
                                          ":hard_rss_limit_mb=1024"};
#else
    const char* limit = "ulimit -v 1048576 && ";
    const std::vector<std::string> env;
#endif
    ChildProcess child({"/bin/sh", "-c", std::string(limit) + "exec \"$0\" fonts out.fnt",
                        builtProgram("tools/fontbuild/fontbuild")},
                       dir.path(), env);
    const int code = child.wait(std::chrono::seconds(30));
    return {code, child.output(), child.errors()};
}

// The space, the question mark and an A whose ink reaches left of its origin.
PcfTestFont smallFont() {
    PcfTestFont f;
    f.glyphs = {
        {0, 0, 4, 0, 0, {}},
        {0, 3, 4, 4, 1, {"###", "..#", ".#.", "...", ".#."}},
        {-1, 4, 5, 3, 0, {"..#..", ".#.#.", "#####"}},
    };
    f.codes = {{' ', 0}, {'?', 1}, {'A', 2}};
    f.ascent = 4;
    f.descent = 1;
    return f;
}

// A font whose glyphs each have height rows and are width wide, count of them sharing the
// first one's bitmap, on every character from 0 to 255.
PcfTestFont sharedBitmapFont(int count, int width, int height) {
    PcfTestFont f;
    f.glyphs.assign(static_cast<std::size_t>(count), PcfTestGlyph{0, width, width, height, 0, {}, 0});
    f.glyphs[0].sharesBitmapOf = -1;
    for (unsigned c = 0; c < 256; ++c) f.codes.emplace_back(c, c);
    return f;
}

std::string manyTimes(const std::string& bytes, int count) {
    std::string out;
    for (int k = 0; k < count; ++k) out += bytes;
    return out;
}

const std::string LATIN1 = "fonts/ncenB24-ISO8859-1.pcf.gz";
const std::string UNICODE = "fonts/ncenB24.pcf.gz";

// Every layout the format allows, each as its own font, reads as the same glyphs: "?A" drawn
// from the written font. The A is widened by the column of ink left of its origin; the ISO
// 10646 font, when there, gives 0x80 (the euro sign, U+20AC) its glyph.
TEST(Fontbuild, ReadsEveryLayoutOfTheFormatAndWritesItsGlyphs) {
    const struct {
        const char* name;
        bool bigEndian, mostSignificantFirst;
        int padBytes, unitBytes;
        bool compressedMetrics;
        int members;  // of gzip data, 0 for a plain file (after two, bytes that are none are left)
    } layouts[] = {
        {"little-endian, bits from the right, plain", false, false, 1, 1, false, 0},
        {"big-endian, bits from the left, rows of 4, units of 4", true, true, 4, 4, true, 1},
        {"little-endian, bits from the left, units of 2 swapped", false, true, 4, 2, false, 1},
        {"big-endian, bits from the right, rows of 8, units of 4 swapped", true, false, 8, 4, true, 1},
        {"little-endian, bits from the right, units of 2, in two gzip members and zeros", false, false, 2, 2,
         false, 2},
    };
    for (const auto& layout : layouts) {
        for (const bool withUnicode : {false, true}) {
            SCOPED_TRACE(std::string(layout.name) + (withUnicode ? ", with the ISO 10646 font" : ""));
            ScopedTempDir dir;
            fs::create_directory(dir.path() / "fonts");
            PcfTestFont f = smallFont();
            f.bigEndian = layout.bigEndian;
            f.mostSignificantFirst = layout.mostSignificantFirst;
            f.padBytes = layout.padBytes;
            f.unitBytes = layout.unitBytes;
            f.compressedMetrics = layout.compressedMetrics;
            const std::string bytes = pcfBytes(f);
            const std::size_t half = bytes.size() / 2;
            dir.write(LATIN1, layout.members == 0   ? bytes
                              : layout.members == 1 ? gzipped(bytes)
                                                    : gzipped(bytes.substr(0, half)) + gzipped(bytes.substr(half)) +
                                                          std::string(8, '\0'));
            if (withUnicode) {
                PcfTestFont u = f;
                u.glyphs.push_back({0, 2, 3, 2, 0, {"##", "#."}});
                u.codes = {{0x20ac, 3}};
                dir.write(UNICODE, gzipped(pcfBytes(u)));
            }
            const FontRun r = fontbuild(dir);
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_EQ(r.errors, "");
            EXPECT_EQ(r.out, std::string("fontbuild: out.fnt from ncenB24, cell 5 pixels, ") +
                                 (withUnicode ? "0x80-0x9F from the ISO 10646 font\n" : "no ISO 10646 font\n"));

            MGL_font* font = MGL_loadFontFile((dir.path() / "out.fnt").c_str());
            ASSERT_NE(font, nullptr);
            TestSurface s(14, 5);
            MGL_selectFont(font);
            EXPECT_EQ(MGL_textHeight(), 5);
            MGL_setDrawColor(1);
            MGL_drawTextAt(0, 0, "?A\x80");
            MGL_unloadFont(font);
            // Without the ISO 10646 font, 0x80 shows the question mark.
            EXPECT_EQ(pictureOf(s.dc, {{0, '.'}, {1, '#'}}),
                      withUnicode ? rows("###...........", "..#...#.......", ".#...#.#..##..",
                                         "....#####.#...", ".#............")
                                  : rows("###.......###.", "..#...#.....#.", ".#...#.#...#..",
                                         "....#####.....", ".#.........#.."));
        }
    }
}

// A font file the builder cannot take ends it with 1 at once and says which file and why. The
// sizes of a font are held to what the game's fonts take: an ascent or descent, or a glyph's
// side, of 1024 pixels is read, 1025 is refused; a font whose 65536 glyphs share one bitmap is
// read without a copy of that bitmap for each.
TEST(Fontbuild, AFontFileThatIsNoFontOfTheGameEndsWithOneAndSaysWhy) {
    const auto write = [](const std::string& bytes) {
        return [bytes](const ScopedTempDir& dir) { dir.write(LATIN1, bytes); };
    };
    const auto font = [&](const std::function<void(PcfTestFont&)>& change) {
        PcfTestFont f = smallFont();
        change(f);
        return write(gzipped(pcfBytes(f)));
    };
    const std::string sixteenMiB(16u << 20, '\0');
    const std::string good = gzipped(pcfBytes(smallFont()));
    const std::string tooLarge = "the font's ascent or descent beyond 1024 pixels, more than the game's fonts take";
    const std::string glyphTooLarge = "a glyph beyond 1024 pixels, more than the game's fonts take";
    // A 24 that is too tall, and no other size.
    std::string noSize;
    for (const char* size : {"18", "14", "12", "10", "08"})
        noSize += std::string("fontbuild: no font fonts/ncenB") + size + "-ISO8859-1.pcf.gz\n";
    noSize += "fontbuild: no New Century Schoolbook Bold of at most 22 pixels in fonts\n";
    const struct {
        const char* name;
        std::function<void(const ScopedTempDir&)> make;
        int exitCode;
        std::string errors;  // after "fontbuild: cannot read the font fonts/ncenB24-ISO8859-1.pcf.gz: "
                             // unless it begins with "fontbuild: "
    } cases[] = {
        {"a link to /dev/zero", [](const ScopedTempDir& dir) { fs::create_symlink("/dev/zero", dir.path() / LATIN1); },
         1, "not a regular file"},
        {"a pipe no one writes to",
         [](const ScopedTempDir& dir) { ASSERT_EQ(mkfifo((dir.path() / LATIN1).c_str(), 0600), 0); }, 1,
         "not a regular file"},
        {"a folder", [](const ScopedTempDir& dir) { fs::create_directory(dir.path() / LATIN1); }, 1,
         "not a regular file"},
        {"16 MiB and a byte",
         [](const ScopedTempDir& dir) {
             dir.write(LATIN1, "");
             fs::resize_file(dir.path() / LATIN1, (16u << 20) + 1);
         },
         1, "larger than 16 MiB, more than any font"},
        {"16 MiB", write(sixteenMiB), 1, "not a PCF font"},
        {"16 MiB and a byte unpacked", write(gzipped(sixteenMiB + '\0')), 1,
         "larger than 16 MiB unpacked, more than any font"},
        {"16 MiB unpacked", write(gzipped(sixteenMiB)), 1, "not a PCF font"},
        // Unpacked whole, these would take more memory than the run has.
        {"1 GiB unpacked from 64 gzip members", write(manyTimes(gzipped(sixteenMiB), 64)), 1,
         "larger than 16 MiB unpacked, more than any font"},
        {"gzip data cut short", write(good.substr(0, good.size() / 2)), 1, "damaged gzip data"},
        {"an ascent of 2^31 - 1", font([](PcfTestFont& f) { f.ascent = 0x7fffffff; }), 1, tooLarge},
        {"an ascent of 1025", font([](PcfTestFont& f) { f.ascent = 1025; }), 1, tooLarge},
        {"a descent of -1025", font([](PcfTestFont& f) { f.descent = -1025; }), 1, tooLarge},
        {"an ascent of 1024", font([](PcfTestFont& f) { f.ascent = 1024; }), 1, noSize},
        {"a descent of -1024", font([](PcfTestFont& f) { f.descent = -1024; }), 0, ""},
        {"a glyph 1025 wide", font([](PcfTestFont& f) { f.glyphs[2].right = 1024; }), 1, glyphTooLarge},
        {"a glyph 1025 tall", font([](PcfTestFont& f) { f.glyphs[2].ascent = 1025; }), 1, glyphTooLarge},
        {"a glyph 1024 tall", font([](PcfTestFont& f) { f.glyphs[2].ascent = 1024; }), 1, noSize},
        {"65536 glyphs of 2048 x 4096 on one bitmap of 1 MiB", write(gzipped(pcfBytes(sharedBitmapFont(65536, 2048, 4096)))),
         1, glyphTooLarge},
        {"65536 glyphs of 1024 x 1024 on one bitmap", write(gzipped(pcfBytes(sharedBitmapFont(65536, 1024, 1024)))),
         1, noSize},
        {"a glyph reaching 1025 pixels wide in the cell",
         font([](PcfTestFont& f) { f.glyphs[2].advance = 1024; }), 1,
         "fontbuild: cannot use ncenB24 of fonts: the glyph of 0x41 is wider than the 1024 pixels the game's "
         "fonts take\n"},
        {"a glyph reaching 1024 pixels wide in the cell",
         font([](PcfTestFont& f) { f.glyphs[2].advance = 1023; }), 0, ""},
        {"glyphs without rows",
         font([](PcfTestFont& f) {
             f.ascent = f.descent = 0;
             for (PcfTestGlyph& g : f.glyphs) {
                 g.ascent = g.descent = 0;
                 g.rows.clear();
             }
         }),
         1, "fontbuild: cannot use ncenB24 of fonts: its glyphs have no rows\n"},
        {"no question mark", font([](PcfTestFont& f) { f.codes.erase(f.codes.begin() + 1); }), 1,
         "fontbuild: cannot use ncenB24 of fonts: it lacks the space or the question mark\n"},
        // Units of 4 in rows of 1 byte: where the bytes of a unit are swapped, a glyph's would
        // come from beyond its row, and the last glyph's from beyond the file.
        {"units wider than the rows", font([](PcfTestFont& f) { f.unitBytes = 4; }), 1, "bad bitmap format"},
        {"a damaged ISO 10646 font",
         [&](const ScopedTempDir& dir) {
             dir.write(LATIN1, good);
             dir.write(UNICODE, "not a font");
         },
         1, "fontbuild: cannot read the font fonts/ncenB24.pcf.gz: not a PCF font\n"},
        {"an ISO 10646 font that is a pipe",
         [&](const ScopedTempDir& dir) {
             dir.write(LATIN1, good);
             ASSERT_EQ(mkfifo((dir.path() / UNICODE).c_str(), 0600), 0);
         },
         1, "fontbuild: cannot read the font fonts/ncenB24.pcf.gz: not a regular file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTempDir dir;
        fs::create_directory(dir.path() / "fonts");
        c.make(dir);
        const FontRun r = fontbuild(dir);
        EXPECT_EQ(r.exitCode, c.exitCode);
        const bool whole = c.errors.empty() || c.errors.rfind("fontbuild: ", 0) == 0;
        EXPECT_EQ(r.errors, whole ? c.errors : "fontbuild: cannot read the font " + LATIN1 + ": " + c.errors + "\n");
        EXPECT_EQ(fs::exists(dir.path() / "out.fnt"), c.exitCode == 0);
    }
}

// A size whose ISO 8859-1 font is missing is passed over and named; one whose cell is taller
// than 22 pixels gives way to the next size; with no size at all, the folder is named.
TEST(Fontbuild, TakesTheLargestSizeThereIsWhoseCellIsAtMost22PixelsTall) {
    const auto tall = [](int rows) {
        PcfTestFont f = smallFont();
        f.ascent = rows - 1;
        return gzipped(pcfBytes(f));
    };
    const std::string missing24 = "fontbuild: no font fonts/ncenB24-ISO8859-1.pcf.gz\n";
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        int exitCode;
        std::string out, errors;
    } cases[] = {
        {"only 18", {{"ncenB18-ISO8859-1.pcf.gz", tall(5)}}, 0,
         "fontbuild: out.fnt from ncenB18, cell 5 pixels, no ISO 10646 font\n", missing24},
        {"24 of 23 rows, 18 of 22",
         {{"ncenB24-ISO8859-1.pcf.gz", tall(23)}, {"ncenB18-ISO8859-1.pcf.gz", tall(22)}}, 0,
         "fontbuild: out.fnt from ncenB18, cell 22 pixels, no ISO 10646 font\n", ""},
        {"24 of 22 rows", {{"ncenB24-ISO8859-1.pcf.gz", tall(22)}, {"ncenB18-ISO8859-1.pcf.gz", tall(5)}}, 0,
         "fontbuild: out.fnt from ncenB24, cell 22 pixels, no ISO 10646 font\n", ""},
        {"none", {}, 1, "",
         missing24 + "fontbuild: no font fonts/ncenB18-ISO8859-1.pcf.gz\n" +
             "fontbuild: no font fonts/ncenB14-ISO8859-1.pcf.gz\n" +
             "fontbuild: no font fonts/ncenB12-ISO8859-1.pcf.gz\n" +
             "fontbuild: no font fonts/ncenB10-ISO8859-1.pcf.gz\n" +
             "fontbuild: no font fonts/ncenB08-ISO8859-1.pcf.gz\n" +
             "fontbuild: no New Century Schoolbook Bold of at most 22 pixels in fonts\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTempDir dir;
        fs::create_directory(dir.path() / "fonts");
        for (const auto& [name, bytes] : c.files) dir.write("fonts/" + name, bytes);
        const FontRun r = fontbuild(dir);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.errors, c.errors);
    }
}

}  // namespace
