// A child process stopped at a chosen point of a file write, so that a test can end it there
// with a signal, as a user's Ctrl-C or kill would, and look at what it leaves: no sleeping and
// hoping. The child runs under a seccomp filter that hands the chosen system calls to the test
// (SECCOMP_RET_USER_NOTIF) and holds them until the test lets them go on; it can also make the
// file system seem to have no unnamed files (open with O_TMPFILE fails with EOPNOTSUPP).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Holding nothing, a child is started without a filter.
struct HeldCalls {
    bool writes = false;   // write(2) into any descriptor above standard error
    bool naming = false;   // link(2), linkat(2) and the renames
    bool noUnnamedFiles = false;
};

class HeldChild {
public:
    // Forks; the child sets the filter up, then runs body and ends with _exit(0).
    HeldChild(const HeldCalls& calls, const std::function<void()>& body);
    // A child that runs the program argv, its standard output and error into the file output.
    HeldChild(const HeldCalls& calls, const std::vector<std::string>& argv, const std::string& output);
    ~HeldChild();  // a child still running is killed
    HeldChild(const HeldChild&) = delete;
    HeldChild& operator=(const HeldChild&) = delete;

    // Whether the filter is in place (seccomp may be refused in a container); "" or why not.
    const std::string& refused() const { return refused_; }
    pid_t pid() const { return pid_; }
    // Waits (at most 30 s) until the child stops in a held call: true; false when it ended first.
    bool waitUntilHeld();
    // The file that the held call writes into, as /proc shows the descriptor it writes to (an
    // unnamed file shows its folder and " (deleted)"); "" when the held call is no write.
    std::string heldFile() const;
    // Sends signal, then waits until it has taken effect: the child has ended, or the signal
    // waits, held off by the child's signal mask. Only then may a held call go on, or the
    // call would race the signal.
    void signal(int signal);
    // Lets the held call go on.
    void release();
    // Lets every held call go on until the child ends; its wait status.
    int finish();

private:
    void start(const HeldCalls& calls, const std::function<void()>& body);

    pid_t pid_ = -1;
    int listener_ = -1;
    unsigned long long held_ = 0;
    int heldCall_ = -1;
    unsigned long long heldDescriptor_ = 0;
    bool holding_ = false;
    std::string refused_;
};

// What a wait status says, for messages: "exit 1", "killed by signal 2".
std::string describeStatus(int status);

// Ends a writer in the middle of writing file (in a folder that holds only file, and nothing
// the writer writes before it) in every way a user or the system ends a program: INT, TERM,
// HUP and KILL inside its first write into the file, and HUP while it names the file; each
// with unnamed files and on a file system that has none. Expects the earlier file ("earlier\n")
// as it was and nothing beside it (only SIGKILL may leave a named partial file), or, for a
// signal that comes while the file is being named, the whole file (whole); and the writer
// ended by that very signal. start starts the writer under the holds it is given.
void expectEndingSignalsLeaveNoPartialFile(
    const std::function<std::unique_ptr<HeldChild>(const HeldCalls&)>& start,
    const std::filesystem::path& file, const std::string& whole);
