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
#include <optional>
#include <string>
#include <tuple>

#include "platform/kit/descriptor_name.h"
#include "platform/kit/link_target.h"

// What a name stands for, as a value that sorts: the file's device and inode, with an empty
// name; or for a name still to be made, its folder's device and inode and the name's last part.
// Two names stand for one file when both have a key and the keys are equal.
using SameFileKey = std::tuple<dev_t, ino_t, std::string>;

namespace same_file_detail {

// The name that path's links end at, when they end at a name that is still free. Empty when no
// link leads anywhere new (a loop, a name that cannot be read).
inline std::string freeNameBehindLinks(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        if (!linkTarget(path, path)) return errno == ENOENT || errno == EINVAL ? path : std::string();
    }
    return std::string();
}

}  // namespace same_file_detail

// The key of path; none for what a write would neither replace nor make (a device, a pipe, a
// folder, a closed descriptor's name, a name in a folder that is not there).
inline std::optional<SameFileKey> sameFileKey(const std::string& path) {
    struct stat file;
    if (::stat(path.c_str(), &file) == 0) {
        if (!S_ISREG(file.st_mode)) return std::nullopt;
        return SameFileKey(file.st_dev, file.st_ino, std::string());
    }
    const std::string free = same_file_detail::freeNameBehindLinks(path);
    // A closed descriptor's name (/dev/stdout with standard output closed) can never be made.
    if (free.empty() || descriptorNamed(free).named) return std::nullopt;
    const std::size_t slash = free.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : free.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? free : free.substr(slash + 1);
    struct stat parent;
    if (name.empty() || name == "." || name == ".." || ::stat(folder.c_str(), &parent) != 0)
        return std::nullopt;
    return SameFileKey(parent.st_dev, parent.st_ino, std::move(name));
}

// True when a and b name one regular file, or one name yet to be made in one folder. A program
// that checks many names against each other (the headless runner's captures) sorts their keys
// rather than try every pair.
inline bool sameFile(const std::string& a, const std::string& b) {
    const std::optional<SameFileKey> x = sameFileKey(a);
    return x && x == sameFileKey(b);
}
