// The output files of the builders and the model viewer: each written whole or not at all
// (platform/kit/whole_file.h). One that cannot be written ends the program with 1 and the line
// "PROGRAM: cannot write FILE: REASON" on standard error. Header only, as the builders link
// nothing of the game.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kit/whole_file.h"
#include "tools/common/arguments.h"

namespace toolfiles {

// After a failed write, with errno still holding its reason.
[[noreturn]] inline void cannotWrite(const char* program, const std::string& path) {
    const char* reason = std::strerror(errno);  // before the name is made, which may set errno
    std::fprintf(stderr, "%s: cannot write %s: %s\n", program, toolargs::shownName(path).c_str(), reason);
    std::exit(1);
}

inline void writeFileOrExit(const char* program, const std::string& path, const std::string& bytes) {
    if (!writeWholeFile(path, bytes)) cannotWrite(program, path);
}

inline void writeFileOrExit(const char* program, const std::string& path,
                            const std::vector<std::uint8_t>& bytes) {
    if (!writeWholeFile(path, bytes.data(), bytes.size())) cannotWrite(program, path);
}

}  // namespace toolfiles
