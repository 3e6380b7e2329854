// Devices, pipes and users of a test's own, so that a test never writes through the code under
// test into the machine's /dev/null or /dev/full: were that code to replace the file it writes
// rather than write into it, it would replace a node in the test's folder, not the system's.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

// The kernel's null (1, 3) and full (1, 7) devices.
struct DeviceNumber {
    unsigned major, minor;
};
constexpr DeviceNumber NULL_DEVICE{1, 3};
constexpr DeviceNumber FULL_DEVICE{1, 7};

// Makes a character device node at path and checks that it can be opened for writing: "" when
// it works, else why not (mknod needs a privilege, and a folder on a nodev mount opens no
// device), with nothing left at path.
std::string makeDevice(const std::filesystem::path& path, DeviceNumber number);

// Waits until the process pid waits in open(2) for the other end of a named pipe: true; false
// when it ended first, or after 30 s.
bool waitUntilWaitingForAPipe(pid_t pid);

// In a child process: leaves root for the user nobody (65534), so that the rights of files and
// folders count. True when the process is not root, or no longer; false when that failed.
bool leaveRoot();

// The user and group that leaveRoot becomes.
constexpr uid_t OTHER_USER = 65534;
constexpr gid_t OTHER_GROUP = 65534;
