// Whether two names a user gave stand for one file, so that a program can refuse an output named
// like one of its inputs, or two outputs that name one file, before it writes anything.
//
// A name stands for the file it reaches through its links. One that reaches no file yet (a new
// name, or a link whose target is still to be made) stands for the name it would be made as: its
// last part in its folder, the folder known by its own file. Only files that a write would
// replace or make count: a device, a pipe or a socket is written into as it is, and two names for
// /dev/null are no conflict; nor is the name of a descriptor that is not open (/dev/stdout with
// standard output closed), which no write can make. A name of an open descriptor stands for the
// file it is open on. Header only: the builders, which link nothing of the game, use it too.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <string>
#include <tuple>

#include "platform/kit/descriptor_name.h"

namespace same_file_detail {

// The name that path's links end at, when they end at a name that is still free: the link's
// target read relative to the link's folder, as the system reads it. Empty when no link leads
// anywhere new (a loop, a name that cannot be read).
inline std::string freeNameBehindLinks(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0) return errno == ENOENT || errno == EINVAL ? path : std::string();
        const std::string next(target, static_cast<std::size_t>(length));
        const std::size_t slash = path.rfind('/');
        path = next[0] == '/' || slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
    }
    return std::string();
}

struct Identity {
    bool known = false;  // false: nothing a write could replace or make (a device, no such folder)
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;    // the last part of a file still to be made; empty for one that exists
};

inline Identity identityOf(const std::string& path) {
    Identity identity;
    struct stat file;
    if (::stat(path.c_str(), &file) == 0) {
        identity.known = S_ISREG(file.st_mode);
        identity.device = file.st_dev;
        identity.inode = file.st_ino;
        return identity;
    }
    const std::string free = freeNameBehindLinks(path);
    // A closed descriptor's name (/dev/stdout with standard output closed) can never be made.
    if (free.empty() || descriptorNamed(free).named) return identity;
    const std::size_t slash = free.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : free.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? free : free.substr(slash + 1);
    struct stat parent;
    if (name.empty() || name == "." || name == ".." || ::stat(folder.c_str(), &parent) != 0)
        return identity;
    identity.known = true;
    identity.device = parent.st_dev;
    identity.inode = parent.st_ino;
    identity.name = std::move(name);
    return identity;
}

}  // namespace same_file_detail

// True when a and b name one regular file, or one name yet to be made in one folder.
inline bool sameFile(const std::string& a, const std::string& b) {
    const same_file_detail::Identity x = same_file_detail::identityOf(a);
    const same_file_detail::Identity y = same_file_detail::identityOf(b);
    return x.known && y.known && x.device == y.device && x.inode == y.inode && x.name == y.name;
}

// What sameFile compares, as a value that sorts: two names stand for one file when both have a
// key and the keys are equal. For a program that checks many names against each other (the
// headless runner's captures), where trying every pair would take the square of their number.
using SameFileKey = std::tuple<dev_t, ino_t, std::string>;
inline std::optional<SameFileKey> sameFileKey(const std::string& path) {
    same_file_detail::Identity identity = same_file_detail::identityOf(path);
    if (!identity.known) return std::nullopt;
    return SameFileKey(identity.device, identity.inode, std::move(identity.name));
}
