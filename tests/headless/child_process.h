// Runs a program of the build as a child process, in a given folder, with bounded waiting.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/built_program.h"

class ChildProcess {
public:
    // Starts argv[0] in folder; stdout and stderr go to files there. env: NAME=VALUE settings,
    // in order; a bare NAME removes that variable. A program that is missing fails the test and
    // is not started: it ends at once with 127, and errors() names it.
    ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                 const std::vector<std::string>& env = {})
        : folder_(folder) {
        // A relative program is started from the folder, so it is looked for there.
        const std::filesystem::path program = argv.at(0);
        notStarted_ = checkProgram(program.is_absolute() ? program : folder / program);
        if (!notStarted_.empty()) {
            exited_ = true;
            code_ = 127;
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(folder.c_str()) != 0) _exit(126);
            const int out = open("child.stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open("child.stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            for (const std::string& setting : env) {
                if (setting.find('=') == std::string::npos) {
                    unsetenv(setting.c_str());
                } else {
                    putenv(const_cast<char*>(setting.c_str()));
                }
            }
            std::vector<char*> args;
            for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
    }
    ~ChildProcess() {
        if (running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running() const { return pid_ > 0 && !exited_; }
    void sendSignal(int signalNumber) const {
        if (running()) kill(pid_, signalNumber);
    }
    // Waits up to timeout for the child to end; its exit code, or -1 when it is still running
    // (or died of a signal: -2).
    int wait(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!exited_) {
            int status = 0;
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                exited_ = true;
                code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
                break;
            }
            if (std::chrono::steady_clock::now() >= end) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return code_;
    }
    std::string output() const { return notStarted_.empty() ? read("child.stdout") : ""; }
    std::string errors() const { return notStarted_.empty() ? read("child.stderr") : notStarted_; }

private:
    std::string read(const char* name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder_;
    std::string notStarted_;  // why the program was not started
    pid_t pid_ = -1;
    bool exited_ = false;
    int code_ = -1;
};
