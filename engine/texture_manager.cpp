// The texture list: declaration, lookup by exact name, and the dump lines.
#include "engine/texture_manager.h"

#include <cstring>
#include <string>

TextureManager::TextureManager(int capacity_)
    : count(0), capacity(capacity_), entries(new TextureEntry*[capacity_]) {}

TextureManager::~TextureManager() {
    for (int i = 0; i < count; ++i) delete entries[i];
    delete[] entries;
}

MGL_Bitmap* TextureManager::findTexture(const char* name) const {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(entries[i]->name, name) == 0) return entries[i]->bitmap;
    return nullptr;
}

MGL_Bitmap* TextureManager::addTexture(int firstNumber, int secondNumber, const char* name,
                                       const char* file) {
    // The search comes first, so a name already in a full list is still found. Every entry
    // holds a bitmap, so null means the name is new.
    if (MGL_Bitmap* known = findTexture(name)) return known;
    if (count == capacity) return nullptr;
    entries[count] = new TextureEntry(firstNumber, secondNumber, name, file);
    return entries[count++]->bitmap;
}

namespace {

std::string dumpLine(const TextureEntry& e, int index) {
    return std::to_string(e.firstNumber) + "/" + std::to_string(e.secondNumber) + ",\t" +
           e.name + "\t; " + std::to_string(index) + "\n";
}

}  // namespace

void TextureManager::writeTextures(std::FILE* out) const {
    for (int i = 0; i < count; ++i) {
        std::fputs(dumpLine(*entries[i], i).c_str(), out);
        std::fflush(out);
    }
}

void TextureManager::writeTextures(std::ostream& out) const {
    for (int i = 0; i < count; ++i) out << dumpLine(*entries[i], i) << std::flush;
}
