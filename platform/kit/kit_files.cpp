/*
 * Tries candidate paths in a fixed order and hands back the first that reads to its end; one that
 * is missing or fails midway only moves the search on.
 */
#include "platform/kit/kit_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kit {

namespace {

std::optional<std::vector<std::uint8_t>> readWhole(const std::filesystem::path& path) {
    std::error_code error;
    // With an error_code a failed lookup yields false instead of throwing. Folders are kept out
    // here, since fopen can open one for reading on Linux.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        bytes.insert(bytes.end(), block, block + got);
    }
    // fread returns 0 both at the end and on an error; only ferror, asked before fclose, tells
    // them apart.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readKitFile(const char* name) {
    if (!name || !*name) return std::nullopt;
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');

    std::vector<std::filesystem::path> bases{""};
    if (const char* root = std::getenv("MGL_ROOT"); root && *root) bases.emplace_back(root);
    for (const auto& base : bases) {
        for (const char* folder : {"", "BITMAPS", "FONTS"}) {
            // An absolute name replaces base and folder in operator/.
            auto found = readWhole(base / folder / relative);
            if (found) return found;
        }
    }
    return std::nullopt;
}

}  // namespace kit
