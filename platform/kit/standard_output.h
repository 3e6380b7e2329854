// Standard output, checked when the program ends: a listing that could not be written (a full
// disk, a closed descriptor, a file size limit) ends the program with 1 and
// "PROGRAM: write error: REASON" on standard error, as the shell's own tools do, rather than with
// 0 and the listing lost. The check runs at exit, after the last buffered byte has been flushed,
// so that nothing is lost unseen. Header only: the builders, which link nothing of the game, use
// it too.
#pragma once

#include <stdio_ext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace standard_output_detail {

inline const char*& programName() {
    static const char* name = "";
    return name;
}

// The reason of the first write that failed before the exit (flushStandardOutput), 0 for none:
// its error flag stays set, but by the exit nothing is left to fail again and say why.
inline int& earlierReason() {
    static int reason = 0;
    return reason;
}

// Closes standard output and says why that failed. A descriptor that was closed from the start
// is no fault while nothing was written to it.
inline void closeAtExit() {
    const bool failedBefore = std::ferror(stdout) != 0;
    const bool pending = __fpending(stdout) > 0;
    const bool closeFailed = std::fclose(stdout) != 0;
    const int reason = errno;
    if (!failedBefore && !(closeFailed && (pending || reason != EBADF))) return;
    const int why = earlierReason() != 0 ? earlierReason() : closeFailed ? reason : 0;
    if (why != 0)
        std::fprintf(stderr, "%s: write error: %s\n", programName(), std::strerror(why));
    else
        std::fprintf(stderr, "%s: write error\n", programName());
    std::_Exit(1);
}

}  // namespace standard_output_detail

// Called once, early in main: from then on, exit checks standard output.
inline void checkStandardOutputAtExit(const char* program) {
    standard_output_detail::programName() = program;
    std::atexit(standard_output_detail::closeAtExit);
}

// Writes what standard output holds now, for a program whose reader waits for each line (a
// script driving qvdwalk through a pipe). False when the write failed: the program should then
// end, and the check at exit says why as it would have for a write it made itself.
inline bool flushStandardOutput() {
    if (std::fflush(stdout) == 0) return true;
    if (standard_output_detail::earlierReason() == 0) standard_output_detail::earlierReason() = errno;
    return false;
}
