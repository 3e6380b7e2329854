#include "tests/support/own_devices.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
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
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        const std::string why = std::string("a device node made here does not open: ") + std::strerror(errno);
        unlink(path.c_str());
        return why;
    }
    close(fd);
    return "";
}

bool waitUntilWaitingForAPipe(pid_t pid) {
    const std::string wchan = "/proc/" + std::to_string(pid) + "/wchan";
    for (int round = 0; round < 3000; ++round) {
        std::ifstream in(wchan);
        const std::string where((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (where == "wait_for_partner") return true;  // the kernel's wait in a pipe's open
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
    return setgroups(0, nullptr) == 0 && setgid(OTHER_GROUP) == 0 && setuid(OTHER_USER) == 0 &&
           geteuid() == OTHER_USER;
}
