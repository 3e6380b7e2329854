// TextureEntry: one declared texture of the texture list, with its name and its bitmap loaded
// once from the declared file.
#pragma once

struct MGL_Bitmap;

// Textures are 8-bit pictures of this many pixels across and down.
constexpr int TEXTURE_SIZE = 256;

struct TextureEntry {
    int firstNumber;     // the two whole numbers of the declaring line, kept for the dump
    int secondNumber;
    char* name;          // own copy of the name
    MGL_Bitmap* bitmap;  // 256 × 256, 8 bits a pixel, the file's palette indices

    // Loads the file without its palette. A file that the kit cannot read, or that is not an
    // 8-bit picture of 256 × 256, stops the program with "Cannot find specified texture file!".
    TextureEntry(int firstNumber, int secondNumber, const char* name, const char* file);
    ~TextureEntry();
    TextureEntry(const TextureEntry&) = delete;
    TextureEntry& operator=(const TextureEntry&) = delete;
};
