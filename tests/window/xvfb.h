// An X server of the test's own, for tests that need a display.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// An X server of the test's own on a free display number, with no window manager. Its screen
// takes the game's full-screen picture at twice the size (1280 × 960) with bands above and
// below.
class Xvfb {
public:
    static constexpr int WIDTH = 1280;
    static constexpr int HEIGHT = 1024;

    Xvfb() { start(); }
    ~Xvfb() { stop(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // The display's name, empty when the server could not be started.
    const std::string& name() const { return name_; }

    // Ends the server now: its clients lose their connections.
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        name_.clear();
    }

    // A new server, in place of the one there was.
    void start() {
        stop();
        if (!std::filesystem::exists("/usr/bin/Xvfb")) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            const std::string screen =
                std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + "x24";
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0",
                  screen.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        pollfd ready = {fds[0], POLLIN, 0};
        std::string number;
        while (poll(&ready, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }

private:
    pid_t pid_ = -1;
    std::string name_;
};
