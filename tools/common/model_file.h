// The model files the tools are given, looked at before the game's reader opens them. The reader
// reads a file to its end, maybe many times over (it rewinds for each section), and a device or
// a pipe has no end: /dev/zero or a FIFO would keep it reading for ever. Header only, like the
// tools' other shared code.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/common/arguments.h"

namespace toolargs {

// Far more than any model: one of 2000 points, polygons, faces and nodes, each of its lines 255
// characters long, stays below 8 MiB (the city is a quarter of a MiB). The same limit as the
// headless runner's for a script.
constexpr long long MODEL_FILE_LIMIT = 64ll << 20;

// Why path is no model file to read: "" when it is a regular file of at most MODEL_FILE_LIMIT
// bytes, and also when there is nothing there to look at: a missing file is the reader's to
// refuse, as the game refuses it.
inline std::string modelFileProblem(const char* path) {
    struct stat status;
    if (::stat(path, &status) != 0) return "";
    if (!S_ISREG(status.st_mode)) return "not a regular file";
    if (status.st_size > MODEL_FILE_LIMIT)
        return "larger than " + std::to_string(MODEL_FILE_LIMIT >> 20) + " MiB, more than any model";
    return "";
}

// Ends the program with 2 and "PROGRAM: cannot read the model file FILE: WHY" when path is no
// model file to read.
inline void refuseUnreadableModel(const char* program, const char* path) {
    const std::string problem = modelFileProblem(path);
    if (problem.empty()) return;
    std::fprintf(stderr, "%s: cannot read the model file %s: %s\n", program, shownName(path).c_str(),
                 problem.c_str());
    std::exit(2);
}

}  // namespace toolargs
