// Where a symbolic link leads, read as the system reads it: a relative target from the link's own
// folder. The writers and the checks that follow a name's links one at a time (whole_file.h,
// same_file.h, descriptor_name.h) take each step with it. Header only: the builders, which link
// nothing of the game, use it too.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

// The name the link link leads to, into target (which may be link itself). False with errno set
// when link is no link (EINVAL), is not there (ENOENT), cannot be read, or leads to a name
// longer than a path may be (ENAMETOOLONG).
inline bool linkTarget(const std::string& link, std::string& target) {
    char read[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), read, sizeof read);
    if (length < 0) return false;
    if (length == 0 || length == static_cast<ssize_t>(sizeof read)) {
        errno = length == 0 ? ENOENT : ENAMETOOLONG;
        return false;
    }
    const std::string next(read, static_cast<std::size_t>(length));
    const std::size_t slash = link.rfind('/');
    target = next[0] == '/' || slash == std::string::npos ? next : link.substr(0, slash + 1) + next;
    return true;
}
