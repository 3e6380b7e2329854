// Whether a file name stands for a file that a program has open: /dev/stdout, /dev/stderr,
// /dev/stdin, /dev/fd/N, /proc/self/fd/N, /proc/PID/fd/N, or a link that leads to one of these.
// Such a name is no file of its own: it is an entry of a process's folder of open descriptors
// (/proc/PID/fd, which /dev/fd and /dev/std* lead to), and writing a new file under it and
// renaming it over is meaningless at best, and replaces a link of the system's /dev at worst.
// Header only: the builders, which link nothing of the game, use it too.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/kit/link_target.h"

namespace descriptor_name_detail {

// The number written in decimal without a leading zero (as /proc names descriptors), or -1.
inline long decimal(const std::string& digits, std::size_t from, std::size_t to) {
    if (from >= to || to - from > 9 || (digits[from] == '0' && to - from > 1)) return -1;
    long value = 0;
    for (std::size_t i = from; i < to; ++i) {
        if (digits[i] < '0' || digits[i] > '9') return -1;
        value = value * 10 + (digits[i] - '0');
    }
    return value;
}

// The process whose descriptor folder the real path folder is ("/proc/PID/fd" or
// "/proc/PID/task/TID/fd"), or -1.
inline long descriptorFolderOwner(const std::string& folder) {
    const std::string proc = "/proc/";
    if (folder.compare(0, proc.size(), proc) != 0) return -1;
    const std::size_t pidEnd = folder.find('/', proc.size());
    if (pidEnd == std::string::npos) return -1;
    const long pid = decimal(folder, proc.size(), pidEnd);
    const std::string rest = folder.substr(pidEnd);
    if (rest == "/fd") return pid;
    const std::string task = "/task/";
    if (rest.compare(0, task.size(), task) != 0 || rest.size() < task.size() + 4) return -1;
    const std::size_t tidEnd = rest.size() - 3;
    if (rest.compare(tidEnd, 3, "/fd") != 0 || decimal(rest, task.size(), tidEnd) < 0) return -1;
    return pid;
}

}  // namespace descriptor_name_detail

struct DescriptorName {
    bool named = false;  // the name is an entry of a descriptor folder
    bool own = false;    // ... of this process's, so that the descriptor itself may be used
    int descriptor = -1; // the descriptor it names when own (-1 for a name that is no number)
};

// What the name path itself is (its links are not followed: a link to /dev/stdout is a name
// of its own, whose target is looked at in turn). A name in a folder that cannot be reached is
// no descriptor's.
inline DescriptorName descriptorNamed(const std::string& path) {
    using namespace descriptor_name_detail;
    DescriptorName result;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char* real = ::realpath(folder.c_str(), nullptr);
    if (real == nullptr) return result;
    const long owner = descriptorFolderOwner(real);
    std::free(real);
    if (owner < 0) return result;
    result.named = true;
    // This process as the mounted /proc counts it (in a container, getpid may count otherwise).
    char self[32];
    const ssize_t length = ::readlink("/proc/self", self, sizeof self - 1);
    const std::string selfName(self, length > 0 ? static_cast<std::size_t>(length) : 0);
    result.own = owner == decimal(selfName, 0, selfName.size());
    const long number = decimal(name, 0, name.size());
    result.descriptor = result.own ? static_cast<int>(number) : -1;
    return result;
}

// Whether path, its links followed, leads to a name of a descriptor this process has open or
// may open (/dev/stdout, a link to it), which a write goes into rather than replaces.
inline bool leadsToOwnDescriptor(std::string path) {
    for (int hop = 0; hop <= 40; ++hop) {
        if (descriptorNamed(path).own) return true;
        if (!linkTarget(path, path)) return false;
    }
    return false;
}
