// Writes a file whole or not at all: the one way the builders, the model viewer and the PNG
// writer (and with it the headless runner's captures) write their files.
//
// What the name stands for decides how it is written:
// - A file, or a name still free: the bytes go into a new file in the target's folder that has
//   no name while it is written (O_TMPFILE); only when it is whole and closed does it take the
//   name, replacing the earlier file in one step. Where the file system has no such files, a
//   partial file named beside the target takes its place, removed on any failure, and also
//   when one of the signals that end a program (INT, TERM, HUP, QUIT, ...) comes, before that
//   signal takes its course. So a full disk, a file size limit, Ctrl-C, a hang-up or kill leave
//   the earlier file, or none, under that name, never one cut short nor a partial file beside
//   it; only SIGKILL (or a crash) while a named partial file is written, or during the short
//   step that names the file, can leave one.
//   A link is followed to its target, also to one that is still to be made (a dangling link:
//   the target is made, in the target's folder, as the shell's > does); a loop of links fails
//   with ELOOP. A replaced file keeps its permissions, and its owner and group where the writer
//   may give them (else it loses the group's rights rather than hand them to another group).
//   A file the writer may not write is refused (EACCES), and so is a file in a folder where the
//   writer may make no file: it could only be written in place, where a full disk or a kill
//   would cut it short (`--out /dev/stdout > FILE` writes in place on purpose).
// - A name for a descriptor this program has open (/dev/stdout, /dev/fd/N, /proc/self/fd/N, or
//   a link to one): the bytes are written into that descriptor, appended when it was opened
//   for appending and at its offset otherwise, as the shell's >&N writes; a descriptor that is
//   not open for writing fails with EBADF. Nothing is renamed there. What the program printed
//   before comes first: standard output is flushed before.
// - A device, a named pipe, a socket or a file another program has open (/proc/PID/fd/N): it
//   is opened and written into as the shell's > does; a named pipe waits for its reader.
// There, what was written before a failure stays: a stream cannot be unwritten.
//
// While a file is written, a file size limit fails the write with EFBIG ("File too large"),
// also where SIGXFSZ would end the program. Every signal disposition and mask changed here is
// put back before writeWholeFile returns; the handler that removes a named partial file does
// only what a signal handler may (unlinkat, sigaction, raise). One thread writes at a time.
// Header only: the builders link nothing of the game.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/kit/descriptor_name.h"
#include "platform/kit/link_target.h"

// open(2) that never waits for the other end of a named pipe: opened for writing, one with no
// reader fails at once with ENXIO; opened for reading, one with no writer reads as empty. Once
// open, reads and writes wait as usual. -1 with errno set when it fails.
inline int openWithoutWaiting(const char* path, int flags, mode_t mode = 0) {
    const int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    const int now = ::fcntl(fd, F_GETFL);
    if (now < 0 || ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK) != 0) {
        const int reason = errno;
        ::close(fd);
        errno = reason;
        return -1;
    }
    return fd;
}

namespace whole_file_detail {

// Every byte into fd, however many calls it takes; false with errno set when one fails.
inline bool writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Writes and closes fd; a failed close (a delayed write error) counts as a failed write.
inline bool writeAndClose(int fd, const void* bytes, std::size_t size) {
    const bool written = writeAll(fd, static_cast<const char*>(bytes), size);
    const int reason = errno;
    const bool closed = ::close(fd) == 0;
    if (!written) errno = reason;
    return written && closed;
}

// Closes fd and keeps errno.
inline void closeKeepingReason(int fd) {
    const int reason = errno;
    ::close(fd);
    errno = reason;
}

// The signals that end a program by default and that users, terminals, timers and limits send
// to end one.
constexpr int ENDING_SIGNALS[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGALRM, SIGUSR1,
                                  SIGUSR2, SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF};

inline sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : ENDING_SIGNALS) sigaddset(&set, signal);
    return set;
}

// The ending signals held off while it lives: one that comes meanwhile takes its course after.
class HeldSignals {
public:
    HeldSignals() {
        const sigset_t ending = endingSignals();
        ::pthread_sigmask(SIG_BLOCK, &ending, &before_);
    }
    ~HeldSignals() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t before_;
};

// While it lives, a write past the file size limit fails with EFBIG where SIGXFSZ would end
// the program (its default); a program that catches or ignores SIGXFSZ keeps its way.
class FileSizeLimitAsError {
public:
    FileSizeLimitAsError() {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        changed_ = ::sigaction(SIGXFSZ, nullptr, &before_) == 0 &&
                   (before_.sa_flags & SA_SIGINFO) == 0 && before_.sa_handler == SIG_DFL &&
                   ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
    }
    ~FileSizeLimitAsError() {
        if (changed_) ::sigaction(SIGXFSZ, &before_, nullptr);
    }
    FileSizeLimitAsError(const FileSizeLimitAsError&) = delete;
    FileSizeLimitAsError& operator=(const FileSizeLimitAsError&) = delete;

private:
    struct sigaction before_;
    bool changed_ = false;
};

// The named partial file being written, for the signal handler to remove: its folder's
// descriptor and its short name, so that the handler needs no path of any length.
struct PartialFile {
    volatile sig_atomic_t armed;
    int folder;
    char name[40];
};

inline PartialFile& partialFile() {
    static PartialFile partial{};
    return partial;
}

// Removes the named partial file, then lets the signal take its default course: the program
// ends as it would have, with the same status.
inline void removePartialAndEnd(int signal) {
    const int reason = errno;
    PartialFile& partial = partialFile();
    if (partial.armed) {
        ::unlinkat(partial.folder, partial.name, 0);
        partial.armed = 0;
    }
    struct sigaction original = {};
    original.sa_handler = SIG_DFL;
    sigemptyset(&original.sa_mask);
    ::sigaction(signal, &original, nullptr);
    ::raise(signal);  // held until the handler returns, then ends the program
    errno = reason;
}

// While it lives, each ending signal at its default is caught by removePartialAndEnd; one that
// the program ignores or handles itself is left alone.
class CaughtSignals {
public:
    CaughtSignals() {
        struct sigaction caught = {};
        caught.sa_handler = removePartialAndEnd;
        caught.sa_mask = endingSignals();
        for (std::size_t i = 0; i < COUNT; ++i) {
            installed_[i] = ::sigaction(ENDING_SIGNALS[i], nullptr, &before_[i]) == 0 &&
                            (before_[i].sa_flags & SA_SIGINFO) == 0 &&
                            before_[i].sa_handler == SIG_DFL &&
                            ::sigaction(ENDING_SIGNALS[i], &caught, nullptr) == 0;
        }
    }
    ~CaughtSignals() {
        for (std::size_t i = 0; i < COUNT; ++i)
            if (installed_[i]) ::sigaction(ENDING_SIGNALS[i], &before_[i], nullptr);
    }
    CaughtSignals(const CaughtSignals&) = delete;
    CaughtSignals& operator=(const CaughtSignals&) = delete;

private:
    static constexpr std::size_t COUNT = sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0];
    struct sigaction before_[COUNT];
    bool installed_[COUNT] = {};
};

// A name of the writer's own for a file beside the target; attempt makes it another one.
inline void partialName(char (&name)[40], int attempt) {
    std::snprintf(name, sizeof name, ".partial-%ld-%d", static_cast<long>(::getpid()), attempt);
}

// The new file fd takes the earlier file's permissions, and its owner and group where the
// writer may give them. A file whose group cannot be kept loses the group's rights, so that
// no other group gains them, and set-id bits go with an owner or group not kept.
inline bool keepOwnerAndMode(int fd, const struct stat* old) {
    if (old == nullptr) return true;
    const bool ownerKept = ::fchown(fd, old->st_uid, old->st_gid) == 0;
    const bool groupKept = ownerKept || ::fchown(fd, static_cast<uid_t>(-1), old->st_gid) == 0;
    mode_t mode = old->st_mode & 07777;
    if (!ownerKept) mode &= ~static_cast<mode_t>(S_ISUID);
    if (!groupKept) mode &= ~static_cast<mode_t>(S_ISGID | S_IRWXG);
    return ::fchmod(fd, mode) == 0;
}

// Gives the unnamed file fd the name name in folder: through /proc, which any writer may use,
// or else by the descriptor itself, which needs a privilege. Fails with EEXIST when the name
// is taken.
inline bool linkUnnamed(int fd, int folder, const char* name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), folder, name, AT_SYMLINK_FOLLOW) == 0) return true;
    const int reason = errno;
    if (reason == EEXIST) return false;
    if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return true;
    errno = reason;
    return false;
}

// Names the whole unnamed file fd as target in folder: linked there directly when the name is
// free, else linked under a name of its own and renamed over the target in one step.
inline bool nameUnnamed(int fd, int folder, const char* target, bool replacing) {
    if (!replacing && linkUnnamed(fd, folder, target)) return true;
    if (!replacing && errno != EEXIST) return false;
    char temporary[40];
    for (int attempt = 0;; ++attempt) {
        partialName(temporary, attempt);
        if (linkUnnamed(fd, folder, temporary)) break;
        if (errno != EEXIST || attempt == 99) return false;
    }
    if (::renameat(folder, temporary, folder, target) == 0) return true;
    const int reason = errno;
    ::unlinkat(folder, temporary, 0);
    errno = reason;
    return false;
}

// The whole file as target in folder, through an unnamed file; old is the earlier file.
inline bool writeUnnamed(int fd, int folder, const char* target, const struct stat* old,
                         const void* bytes, std::size_t size) {
    // A copy of the descriptor is closed to see a delayed write error, as a close would show
    // it, while the file, which vanishes with its last descriptor, stays open.
    const int copy = ::dup(fd);
    bool whole = keepOwnerAndMode(fd, old) && writeAll(fd, static_cast<const char*>(bytes), size) &&
                 copy >= 0 && ::close(copy) == 0;
    if (!whole && copy >= 0) closeKeepingReason(copy);
    if (whole) {
        const HeldSignals held;
        whole = nameUnnamed(fd, folder, target, old != nullptr);
    }
    closeKeepingReason(fd);
    return whole;
}

// The whole file as target in folder, through a partial file named beside it, which a failure
// or an ending signal removes.
inline bool writeNamedPartial(int folder, const char* target, const struct stat* old,
                              const void* bytes, std::size_t size) {
    const CaughtSignals caught;
    PartialFile& partial = partialFile();
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        partialName(partial.name, attempt);
        partial.folder = folder;
        std::atomic_signal_fence(std::memory_order_seq_cst);  // the name before the mark
        partial.armed = 1;
        fd = ::openat(folder, partial.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) break;
        partial.armed = 0;
        if (errno != EEXIST || attempt == 99) return false;
    }
    bool whole = false;
    if (keepOwnerAndMode(fd, old)) whole = writeAndClose(fd, bytes, size);
    else closeKeepingReason(fd);
    const HeldSignals held;
    if (whole && ::renameat(folder, partial.name, folder, target) == 0) {
        partial.armed = 0;
        return true;
    }
    const int reason = errno;
    ::unlinkat(folder, partial.name, 0);
    partial.armed = 0;
    errno = reason;
    return false;
}

// The whole file as the regular file path (old: its status), or as the free name path.
inline bool writeReplacing(const std::string& path, const struct stat* old, const void* bytes,
                           std::size_t size) {
    const std::size_t slash = path.rfind('/');
    const std::string folderName = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string target = slash == std::string::npos ? path : path.substr(slash + 1);
    if (target.empty()) {  // "new/": a folder's name, which no file can take
        errno = EISDIR;
        return false;
    }
    if (old != nullptr && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return false;
    const int folder = ::open(folderName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    bool whole = false;
    const int fd = ::openat(folder, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
    if (fd >= 0) {
        whole = writeUnnamed(fd, folder, target.c_str(), old, bytes, size);
    } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
        // No unnamed files on this file system (or in this kernel).
        whole = writeNamedPartial(folder, target.c_str(), old, bytes, size);
    }
    closeKeepingReason(folder);
    return whole;
}

// Into the descriptor this program has open, where it stands, without closing it.
inline bool writeIntoDescriptor(int fd, const void* bytes, std::size_t size) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    if ((flags & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return false;
    }
    std::fflush(nullptr);
    return writeAll(fd, static_cast<const char*>(bytes), size);
}

// Opened as the shell's > opens it (a named pipe waits for its reader), then written into.
inline bool writeStraight(const std::string& path, const void* bytes, std::size_t size) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd >= 0 && writeAndClose(fd, bytes, size);
}

}  // namespace whole_file_detail

// Writes size bytes as the file path. True when the whole file is there; false, with errno
// holding the reason, when it could not be written, and then nothing is left of this attempt
// (but what already went into a stream).
inline bool writeWholeFile(const std::string& path, const void* bytes, std::size_t size) {
    using namespace whole_file_detail;
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    const FileSizeLimitAsError limit;
    // Follows the name's own links one at a time, looking at each name on the way: a link may
    // lead to a descriptor's name, or to a name still free.
    std::string name = path;
    for (int hop = 0; hop <= 40; ++hop) {
        const DescriptorName descriptor = descriptorNamed(name);
        if (descriptor.own) {
            if (descriptor.descriptor < 0) {  // no number: no descriptor's name
                errno = ENOENT;
                return false;
            }
            return writeIntoDescriptor(descriptor.descriptor, bytes, size);
        }
        if (descriptor.named) return writeStraight(name, bytes, size);
        struct stat status;
        if (::lstat(name.c_str(), &status) != 0) {
            return errno == ENOENT && writeReplacing(name, nullptr, bytes, size);
        }
        if (S_ISREG(status.st_mode)) return writeReplacing(name, &status, bytes, size);
        if (!S_ISLNK(status.st_mode)) return writeStraight(name, bytes, size);
        if (!linkTarget(name, name)) return false;
    }
    errno = ELOOP;
    return false;
}

inline bool writeWholeFile(const std::string& path, const std::string& bytes) {
    return writeWholeFile(path, bytes.data(), bytes.size());
}
