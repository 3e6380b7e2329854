// Loading one texture.
#include "engine/texture_entry.h"

#include <cstring>

#include "platform/kit/mgl.h"

namespace {

bool isTexture(const MGL_Bitmap* b) {
    return b->width == TEXTURE_SIZE && b->height == TEXTURE_SIZE && b->bitsPerPixel == 8;
}

}  // namespace

TextureEntry::TextureEntry(int firstNumber_, int secondNumber_, const char* name_,
                           const char* file)
    : firstNumber(firstNumber_), secondNumber(secondNumber_), name(nullptr), bitmap(nullptr) {
    // The bitmap first: a failure stops the program before anything else is owned.
    bitmap = MGL_loadBitmapFile(file, 0);
    if (!bitmap || !isTexture(bitmap)) {
        // The rasteriser indexes texels modulo 256 in both directions, so any other picture
        // would be read out of bounds: it counts as a file that cannot be loaded.
        MGL_freeBitmap(bitmap);
        bitmap = nullptr;
        MGL_reportFatalError("Cannot find specified texture file!");
    }
    name = new char[std::strlen(name_) + 1];
    std::strcpy(name, name_);
}

TextureEntry::~TextureEntry() {
    delete[] name;
    MGL_freeBitmap(bitmap);
}
