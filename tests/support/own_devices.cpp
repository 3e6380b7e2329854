/*
 * Three separate helpers for tests that work with device nodes, named pipes and a user other than
 * root. Making a node reports its trouble as text, the wait polls /proc until the process sleeps
 * in a pipe's open, and the last gives up root for the whole process.
 */
#include "tests/support/own_devices.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

std::string makeDevice(const std::filesystem::path& path, DeviceNumber number) {
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(number.major, number.minor)) != 0)
        return std::string("no device node can be made here: ") + std::strerror(errno);
    // On a file system mounted without devices the node can be made but not opened, so only an
    // open proves it usable.
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        const std::string why = std::string("a device node made here does not open: ") + std::strerror(errno);
        unlink(path.c_str());
        return why;
    }
    close(fd);
    return "";
}

namespace {

std::string contentOf(const std::string& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

bool waitUntilWaitingForAPipe(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    const std::string openat = std::to_string(SYS_openat) + " ";
    for (int round = 0; round < 3000; ++round) {
        // The kernel's wait in a pipe's open; where a kernel does not name it, a sleep inside
        // openat(2).
        const std::string where = contentOf(proc + "/wchan");
        if (where == "wait_for_partner") return true;
        const std::string stat = contentOf(proc + "/stat");
        // The program's name stands in parentheses and may hold ") " itself, so the last one
        // counts.
        const std::size_t state = stat.rfind(") ");
        if ((where.empty() || where == "0") && state != std::string::npos && stat[state + 2] == 'S' &&
            contentOf(proc + "/syscall").rfind(openat, 0) == 0)
            return true;
        siginfo_t ended{};
        if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid == pid)
            return false;
        usleep(10000);
    }
    return false;
}

bool leaveRoot() {
    if (geteuid() != 0) return true;
    // Groups go first, since after setuid the process may no longer change them.
    return setgroups(0, nullptr) == 0 && setgid(OTHER_GROUP) == 0 && setuid(OTHER_USER) == 0 &&
           geteuid() == OTHER_USER;
}
