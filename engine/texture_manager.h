// TextureManager: the one texture list of the program. Models declare their textures in it by
// name and their textured faces look them up; each name's bitmap is loaded once and lives as
// long as the list.
#pragma once

#include <cstdio>
#include <ostream>

#include "engine/texture_entry.h"

struct MGL_Bitmap;

// Entries of the game's list.
constexpr int TEXTURE_LIST_CAPACITY = 50;

struct TextureManager {
    int count;               // entries in use
    int capacity;            // most entries the list takes
    TextureEntry** entries;  // capacity slots, the first count in order of declaration

    explicit TextureManager(int capacity);
    ~TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    // Declares a texture. A name already in the list returns that entry's bitmap and loads
    // nothing, whatever the numbers and the file: the first declaration wins. In a full list a
    // new name is dropped silently (null). Otherwise the file is loaded (or the program stops,
    // see TextureEntry) and its bitmap returned.
    MGL_Bitmap* addTexture(int firstNumber, int secondNumber, const char* name, const char* file);
    // The bitmap of the entry with exactly this name (case-sensitive), or null.
    MGL_Bitmap* findTexture(const char* name) const;
    // One line per entry: "first/second,\tname\t; index", each line flushed.
    void writeTextures(std::FILE* out) const;
    void writeTextures(std::ostream& out) const;
};

// The game's one texture list, of TEXTURE_LIST_CAPACITY entries (game/global_objects.cpp;
// tools/common/standalone_objects.cpp for tools and tests).
extern TextureManager textureManager;
