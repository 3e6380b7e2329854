// The built game folder, where the world's files are checked: paths, whole files, text lines.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

inline std::filesystem::path gameFile(const std::string& name) {
    return std::filesystem::path(ORVAN_GAME_DIR) / name;
}

inline std::string readGameFile(const std::string& name) {
    std::ifstream in(gameFile(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file's lines without their line ends; a last line without a line end is kept.
inline std::vector<std::string> gameFileLines(const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream in(readGameFile(name));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::uint32_t littleEndian(const std::string& bytes, std::size_t at, int width) {
    std::uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return v;
}

// The texture files that a model file's "#textures" section names.
inline std::vector<std::string> texturesNamedBy(const std::string& model) {
    std::vector<std::string> files;
    bool in = false;
    for (const std::string& line : gameFileLines(model)) {
        if (line.rfind("#textures", 0) == 0) {
            in = true;
            continue;
        }
        if (!in) continue;
        if (line.empty()) break;
        std::istringstream fields(line);
        std::string numbers, name, file;
        fields >> numbers >> name >> file;
        files.push_back(file);
    }
    return files;
}

inline const std::vector<std::string>& modelFiles() {
    static const std::vector<std::string> files = {"city.qvd",     "house1.qvd",   "house2.qvd",
                                                   "r2d2.qvd",     "frage.qvd",    "hacken.qvd",
                                                   "health30.qvd", "health15.qvd", "player.qvd"};
    return files;
}
