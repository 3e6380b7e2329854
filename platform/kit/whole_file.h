// Writes a file whole or not at all: the one way the builders, the model viewer and the PNG
// writer write their files.
//
// The bytes go into a new file in the same folder, which is written, closed and then renamed to
// the name asked for; on any failure it is removed. So a full disk or a file size limit leaves
// the earlier file, or none, under that name, never one cut short. A name that stands for a
// device or a pipe (/dev/null, /dev/stdout) is written straight into, as nothing could be renamed
// over it, and a named pipe with no reader is refused at once (ENXIO) rather than waited on; a
// link to a file is followed, and that file is replaced. A file that is replaced keeps its
// permissions. Header only: the builders link nothing of the game.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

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

}  // namespace whole_file_detail

// Writes size bytes as the file path. True when the whole file is there; false, with errno
// holding the reason, when it could not be written, and then nothing is left of this attempt.
inline bool writeWholeFile(const std::string& path, const void* bytes, std::size_t size) {
    using namespace whole_file_detail;
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    struct stat old;
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        const int fd = openWithoutWaiting(path.c_str(), O_WRONLY | O_TRUNC);
        return fd >= 0 && writeAndClose(fd, bytes, size);
    }
    std::string target = path;
    if (exists) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (real == nullptr) return false;
        target = real;
        std::free(real);
    }
    // A short name of its own in the target's folder: the rename stays on one file system, and
    // a name that is already as long as a name may be still gets a partial file beside it.
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string partial;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        partial = folder + ".partial-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 99)) return false;
    }
    bool written = false;
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) {
        const int reason = errno;
        ::close(fd);
        errno = reason;
    } else {
        written = writeAndClose(fd, bytes, size);
    }
    if (written && ::rename(partial.c_str(), target.c_str()) == 0) return true;
    const int reason = errno;
    ::unlink(partial.c_str());
    errno = reason;
    return false;
}

inline bool writeWholeFile(const std::string& path, const std::string& bytes) {
    return writeWholeFile(path, bytes.data(), bytes.size());
}
