/*
 * Gives a test a temporary folder as the process-wide working folder, then restores the previous
 * one and deletes it, so nested objects must end in reverse order.
 */
#include "tests/support/temp_dir.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

ScopedTempDir::ScopedTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvan-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern then holds the folder's real name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
}

ScopedTempDir::~ScopedTempDir() {
    // Error codes rather than exceptions: one thrown out of a destructor would end the program.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void ScopedTempDir::write(const std::string& name, const std::string& bytes) const {
    // An absolute name replaces path_ in this join, so full paths work too.
    std::ofstream out(path_ / name, std::ios::binary);
    out << bytes;
}

std::string ScopedTempDir::read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    if (!in) return "";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> fileNamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, and tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::filesystem::path sourcePath(const std::string& relative) {
    return std::filesystem::path(ORVAN_SOURCE_DIR) / relative;
}
