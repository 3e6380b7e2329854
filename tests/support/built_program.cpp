/*
 * Checks that a test's program is an executable regular file, failing the running test when it is
 * not, and resolves build paths.
 */
#include "tests/support/built_program.h"

#include <gtest/gtest.h>
#include <unistd.h>

std::string checkProgram(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0) return "";
    const std::string build = ORVAN_BINARY_DIR "/";
    // The slash ending build keeps out a sibling folder whose name merely starts alike.
    const bool inBuild = path.string().compare(0, build.size(), build) == 0;
    const std::string why = (inBuild ? "program not built: " : "program not found: ") + path.string();
    ADD_FAILURE() << why;
    return why;
}

std::string builtProgram(const std::string& relative) {
    const std::filesystem::path path = std::filesystem::path(ORVAN_BINARY_DIR) / relative;
    checkProgram(path);
    return path.string();
}
