// The texture list: declarations, exact lookup, the full list, failed loads and the dump lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "engine/texture_manager.h"
#include "platform/kit/mgl.h"
#include "tests/support/fatal_error.h"
#include "tests/support/temp_dir.h"

namespace {

void putLE(std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}

// An uncompressed 8-bit BMP of width × height pixels, all of the value `fill`, no palette
// entries. Widths here are multiples of four, so rows need no padding.
std::string bmp(int width, int height, std::uint8_t fill) {
    const std::uint32_t pixels = static_cast<std::uint32_t>(width * height);
    std::string s = "BM";
    putLE(s, 54 + pixels, 4);
    putLE(s, 0, 4);
    putLE(s, 54, 4);  // pixels right after the headers
    putLE(s, 40, 4);
    putLE(s, static_cast<std::uint32_t>(width), 4);
    putLE(s, static_cast<std::uint32_t>(height), 4);
    putLE(s, 1, 2);
    putLE(s, 8, 2);
    for (int i = 0; i < 6; ++i) putLE(s, 0, 4);  // compression 0, sizes, colours
    s.append(pixels, static_cast<char>(fill));
    return s;
}

class TextureManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("stone.bmp", bmp(256, 256, 17));
        dir.write("grass.bmp", bmp(256, 256, 42));
    }
    ScopedTempDir dir;
};

TEST_F(TextureManagerTest, DeclaredTextureIsLoadedOnceAndFoundByName) {
    TextureManager list(TEXTURE_LIST_CAPACITY);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.capacity, 50);
    MGL_Bitmap* stone = list.addTexture(1, 2, "stone", "stone.bmp");
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(stone->width, 256);
    EXPECT_EQ(stone->height, 256);
    EXPECT_EQ(stone->surface[0], 17);
    EXPECT_EQ(stone->surface[256 * 256 - 1], 17);
    EXPECT_EQ(stone->pal, nullptr);  // the file's palette is not kept
    MGL_Bitmap* grass = list.addTexture(3, 4, "grass", "grass.bmp");
    EXPECT_EQ(grass->surface[0], 42);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.findTexture("stone"), stone);
    EXPECT_EQ(list.findTexture("grass"), grass);
}

TEST_F(TextureManagerTest, FirstDeclarationOfANameWins) {
    TextureManager list(TEXTURE_LIST_CAPACITY);
    MGL_Bitmap* first = list.addTexture(256, 128, "wall", "stone.bmp");
    // Another file, even a missing one, and other numbers: nothing is loaded, nothing fails.
    EXPECT_EQ(list.addTexture(9, 9, "wall", "missing.bmp"), first);
    EXPECT_EQ(list.addTexture(8, 8, "wall", "grass.bmp"), first);
    EXPECT_EQ(list.count, 1);
    std::ostringstream dump;
    list.writeTextures(dump);
    EXPECT_EQ(dump.str(), "256/128,\twall\t; 0\n");
}

TEST_F(TextureManagerTest, NamesCompareExactlyAndInFull) {
    TextureManager list(TEXTURE_LIST_CAPACITY);
    list.addTexture(0, 0, "Brick", "stone.bmp");
    EXPECT_NE(list.findTexture("Brick"), nullptr);
    EXPECT_EQ(list.findTexture("brick"), nullptr);
    EXPECT_EQ(list.findTexture("BRICK"), nullptr);
    EXPECT_EQ(list.findTexture("Bric"), nullptr);
    EXPECT_EQ(list.findTexture("Bricks"), nullptr);
    EXPECT_EQ(list.findTexture(""), nullptr);
    // A case variant is a new name with its own entry.
    EXPECT_NE(list.addTexture(0, 0, "brick", "grass.bmp"), list.findTexture("Brick"));
    EXPECT_EQ(list.count, 2);
}

TEST_F(TextureManagerTest, FullListDropsNewNamesSilentlyAndKeepsFindingItsOwn) {
    TextureManager list(TEXTURE_LIST_CAPACITY);
    for (int i = 0; i < 50; ++i)
        ASSERT_NE(list.addTexture(i, 0, ("t" + std::to_string(i)).c_str(), "stone.bmp"), nullptr);
    // The 51st name with a missing file: no load is tried, so no error either.
    EXPECT_EQ(fatalMessageOf([&] {
                  EXPECT_EQ(list.addTexture(7, 7, "t50", "missing.bmp"), nullptr);
              }),
              "");
    EXPECT_EQ(list.count, 50);
    EXPECT_EQ(list.findTexture("t50"), nullptr);
    // Names already in the full list are still found by both searches.
    EXPECT_EQ(list.addTexture(0, 0, "t49", "missing.bmp"), list.findTexture("t49"));
    EXPECT_NE(list.findTexture("t0"), nullptr);
}

TEST_F(TextureManagerTest, FileThatIsNoTextureEndsTheProgram) {
    dir.write("small.bmp", bmp(128, 128, 1));
    dir.write("wide.bmp", bmp(512, 256, 1));
    dir.write("text.bmp", "not a picture");
    for (const char* file : {"missing.bmp", "small.bmp", "wide.bmp", "text.bmp"}) {
        TextureManager list(TEXTURE_LIST_CAPACITY);
        list.addTexture(0, 0, "stone", "stone.bmp");
        EXPECT_EQ(fatalMessageOf([&] { list.addTexture(0, 0, "bad", file); }),
                  "Cannot find specified texture file!")
            << file;
        EXPECT_EQ(list.count, 1) << file;
        EXPECT_EQ(list.findTexture("bad"), nullptr) << file;
    }
}

TEST_F(TextureManagerTest, DumpWritesOneLinePerEntryInOrder) {
    TextureManager list(TEXTURE_LIST_CAPACITY);
    std::ostringstream empty;
    list.writeTextures(empty);
    EXPECT_EQ(empty.str(), "");

    list.addTexture(1, 2, "floor", "stone.bmp");
    list.addTexture(-3, 0, "sky", "grass.bmp");
    list.addTexture(5, 6, "roof", "grass.bmp");
    list.addTexture(256, 128, "wall", "stone.bmp");
    const std::string expected =
        "1/2,\tfloor\t; 0\n-3/0,\tsky\t; 1\n5/6,\troof\t; 2\n256/128,\twall\t; 3\n";

    std::ostringstream stream;
    list.writeTextures(stream);
    EXPECT_EQ(stream.str(), expected);

    std::FILE* file = std::fopen("textures.txt", "w");
    ASSERT_NE(file, nullptr);
    list.writeTextures(file);
    std::fclose(file);
    EXPECT_EQ(dir.read("textures.txt"), expected);
}

}  // namespace
