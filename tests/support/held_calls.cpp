/*
 * Runs a child under a seccomp filter and steers it from the test through the filter's listener
 * descriptor. start() builds the BPF program, forks, and gets the listener from the child over a
 * socket pair; without holds it only forks. From then on waitUntilHeld() takes a notice and keeps
 * its id, heldFile() and signal() look at or act on the stopped child, and release() answers that
 * id, so the object tracks one held call at a time. finish() repeats wait and release, then reaps
 * the child. The last function drives all this through a table of signals and file systems.
 */
#include "tests/support/held_calls.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/support/temp_dir.h"

namespace {

#if defined(__x86_64__)
constexpr unsigned ARCHITECTURE = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned ARCHITECTURE = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned ARCHITECTURE = 0;  // no filter: the tests that need one skip
#endif

constexpr unsigned NUMBER = offsetof(seccomp_data, nr);
// The low half of a system call's argument (little-endian).
constexpr unsigned argument(int k) { return offsetof(seccomp_data, args) + 8 * k; }

void load(std::vector<sock_filter>& f, unsigned offset) {
    f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset));
}
void give(std::vector<sock_filter>& f, unsigned action) { f.push_back(BPF_STMT(BPF_RET | BPF_K, action)); }

// call held whole: "if the number is call, hand it to the test".
void holdCall(std::vector<sock_filter>& f, long call) {
    load(f, NUMBER);
    // The last two numbers of a jump say how many instructions to skip when the test holds and
    // when it does not: a match falls into the notice, any other number steps over it to the next
    // rule.
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1));
    give(f, SECCOMP_RET_USER_NOTIF);
}

// "If the number is call and its argument k passes test against value, act; else go on."
void when(std::vector<sock_filter>& f, long call, int k, unsigned short test, unsigned value,
          unsigned action) {
    load(f, NUMBER);
    // Another call skips 4 instructions, the argument's load, its test and both returns, and lands
    // on the next rule. A matching call is answered here either way, so a second rule for the same
    // call would not be reached.
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 4));
    load(f, argument(k));
    f.push_back(BPF_JUMP(BPF_JMP | test | BPF_K, value, 0, 1));
    give(f, action);
    give(f, SECCOMP_RET_ALLOW);
}

std::vector<sock_filter> filterFor(const HeldCalls& calls) {
    std::vector<sock_filter> f;
    load(f, offsetof(seccomp_data, arch));
    // System call numbers differ between architectures, so a call made under another one is let
    // through before any number is compared; a match skips that return.
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ARCHITECTURE, 1, 0));
    give(f, SECCOMP_RET_ALLOW);
    if (calls.writes) when(f, SYS_write, 0, BPF_JGE, 3, SECCOMP_RET_USER_NOTIF);
    if (calls.noUnnamedFiles) {
        // O_TMPFILE includes the O_DIRECTORY bit, and BPF_JSET is true when any one bit is shared.
        // With that bit left in, plain opens of folders would fail as well.
        const unsigned unnamed = O_TMPFILE & ~O_DIRECTORY;
        when(f, SYS_openat, 2, BPF_JSET, unnamed, SECCOMP_RET_ERRNO | EOPNOTSUPP);
#ifdef SYS_open
        when(f, SYS_open, 1, BPF_JSET, unnamed, SECCOMP_RET_ERRNO | EOPNOTSUPP);
#endif
    }
    if (calls.naming) {
        for (const long call : {
#ifdef SYS_link
                 static_cast<long>(SYS_link), static_cast<long>(SYS_rename),
#endif
                 static_cast<long>(SYS_linkat), static_cast<long>(SYS_renameat),
                 static_cast<long>(SYS_renameat2)})
            holdCall(f, call);
    }
    give(f, SECCOMP_RET_ALLOW);
    return f;
}

// Sends fd (or, for -1, a byte alone) over the socket.
void sendDescriptor(int socket, int fd) {
    // A stream socket carries a descriptor only along with real data, so one byte goes either way;
    // its value tells the receiver whether a descriptor comes with it.
    char byte = fd >= 0 ? 1 : 0;
    iovec data{&byte, 1};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int))] = {};
    if (fd >= 0) {
        message.msg_control = space;
        message.msg_controllen = sizeof space;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    }
    while (sendmsg(socket, &message, 0) < 0 && errno == EINTR) {
    }
}

int receiveDescriptor(int socket) {
    char byte = 0;
    iovec data{&byte, 1};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int))] = {};
    message.msg_control = space;
    message.msg_controllen = sizeof space;
    ssize_t got;
    while ((got = recvmsg(socket, &message, 0)) < 0 && errno == EINTR) {
    }
    // recvmsg gives 0 when the child ended before it sent anything; that and a byte of 0 both come
    // out as -1.
    cmsghdr* header = got == 1 && byte == 1 ? CMSG_FIRSTHDR(&message) : nullptr;
    if (header == nullptr || header->cmsg_type != SCM_RIGHTS) return -1;
    int fd = -1;
    std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
    return fd;
}

}  // namespace

HeldChild::HeldChild(const HeldCalls& calls, const std::function<void()>& body) { start(calls, body); }

HeldChild::HeldChild(const HeldCalls& calls, const std::vector<std::string>& argv,
                     const std::string& output) {
    start(calls, [&] {
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // dup2 leaves close-on-exec off in its copies, so 1 and 2 outlive execv while out itself
        // does not.
        if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(125);
        std::vector<char*> words;
        for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
        words.push_back(nullptr);
        execv(words[0], words.data());
        _exit(127);
    });
}

namespace {

// Every signal at its default and none blocked, however the test was started (Python, for
// one, ignores SIGXFSZ, and nohup SIGHUP, for the programs it starts).
void defaultSignals() {
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP) std::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

void HeldChild::start(const HeldCalls& calls, const std::function<void()>& body) {
    if (!calls.writes && !calls.naming && !calls.noUnnamedFiles) {  // a plain child
        pid_ = fork();
        if (pid_ == 0) {
            defaultSignals();
            body();
            _exit(0);
        }
        if (pid_ < 0) refused_ = "fork failed";
        return;
    }
    if (ARCHITECTURE == 0) {
        refused_ = "no seccomp filter for this architecture";
        return;
    }
    const std::vector<sock_filter> filter = filterFor(calls);
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        refused_ = std::string("socketpair: ") + std::strerror(errno);
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        defaultSignals();
        close(sockets[0]);
        sock_fprog program{static_cast<unsigned short>(filter.size()), const_cast<sock_filter*>(filter.data())};
        int listener = -1;
        // Without the privilege to install filters, the kernel accepts one only from a process
        // that has given up gaining new privileges.
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0)
            listener = static_cast<int>(syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER,
                                                SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
        // The filter is already active. sendDescriptor uses sendmsg, which no rule names; a
        // write(2) to this socket could be held with no one yet able to release it.
        sendDescriptor(sockets[1], listener);
        if (listener < 0) _exit(126);
        close(listener);
        close(sockets[1]);
        body();
        _exit(0);
    }
    // Has to come before the receive: while this copy is open, a child that dies before sending
    // would give no end of stream, and recvmsg would wait for ever.
    close(sockets[1]);
    if (pid_ > 0) listener_ = receiveDescriptor(sockets[0]);
    close(sockets[0]);
    if (listener_ < 0) {
        refused_ = pid_ < 0 ? "fork failed" : "seccomp refused the filter";
        // The child that got no listener leaves with 126 and is reaped here; pid_ back at -1 makes
        // signal(), finish() and the destructor leave it alone.
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

HeldChild::~HeldChild() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (listener_ >= 0) close(listener_);
}

bool HeldChild::waitUntilHeld() {
    if (listener_ < 0) return false;
    if (holding_) return true;
    // Looks at the listener and at the child in turns until one has news; the bound only keeps
    // a stuck child from stopping the test for ever.
    for (int round = 0;; ++round) {
        pollfd ready{listener_, POLLIN, 0};
        // The kernel wants this buffer zeroed. Receiving can still fail after poll reported news,
        // when a signal has just interrupted the call; the round then goes on to look at the
        // child.
        seccomp_notif request{};
        if (poll(&ready, 1, 50) == 1 && (ready.revents & POLLIN) != 0 &&
            ioctl(listener_, SECCOMP_IOCTL_NOTIF_RECV, &request) == 0) {
            held_ = request.id;
            heldCall_ = request.data.nr;
            heldDescriptor_ = request.data.args[0];
            holding_ = true;
            return true;
        }
        siginfo_t ended{};
        // WNOWAIT leaves the ended child unreaped, so finish() can still read its status. With
        // WNOHANG waitid also returns 0 when nothing has ended, hence the comparison with si_pid.
        if (waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid == pid_)
            return false;
        if (round == 600) return false;
    }
}

std::string HeldChild::heldFile() const {
    if (!holding_ || heldCall_ != SYS_write) return "";
    const std::string link = "/proc/" + std::to_string(pid_) + "/fd/" + std::to_string(heldDescriptor_);
    char target[4096];
    const ssize_t length = readlink(link.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "";
}

namespace {

// The signal mask of a line of /proc/PID/status ("SigBlk:\t0000000000000001").
unsigned long long maskOf(const std::string& status, const std::string& field) {
    const std::size_t at = status.find("\n" + field + ":");
    // The 2 stands for the newline before the field and the colon after it: for SigBlk the number
    // is read from 8 characters on, and stoull skips the tab.
    return at == std::string::npos ? 0 : std::stoull(status.substr(at + field.size() + 2), nullptr, 16);
}

}  // namespace

void HeldChild::signal(int signal) {
    if (pid_ <= 0) return;
    kill(pid_, signal);
    // Signal n is bit n - 1 in the masks: SIGTERM, 15, gives 0x4000.
    const unsigned long long bit = 1ull << (signal - 1);
    for (int round = 0; round < 30000; ++round) {
        siginfo_t ended{};
        if (waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid == pid_)
            return;
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        const std::string status((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Pending alone may mean only that delivery is about to happen; blocked as well, the
        // signal stays put. kill() aims at the whole process, so it shows in ShdPnd, not in the
        // single thread's SigPnd.
        if ((maskOf(status, "SigBlk") & bit) != 0 && (maskOf(status, "ShdPnd") & bit) != 0) return;
        usleep(1000);
    }
}

void HeldChild::release() {
    if (!holding_) return;
    seccomp_notif_resp response{};
    response.id = held_;
    response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    ioctl(listener_, SECCOMP_IOCTL_NOTIF_SEND, &response);  // fails when the call was interrupted
    holding_ = false;
}

int HeldChild::finish() {
    if (pid_ <= 0) return -1;
    while (waitUntilHeld()) release();
    int status = -1;
    waitpid(pid_, &status, 0);
    // The number is free for reuse once reaped, so the destructor must not kill it.
    pid_ = -1;
    return status;
}

std::string describeStatus(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

void expectEndingSignalsLeaveNoPartialFile(
    const std::function<std::unique_ptr<HeldChild>(const HeldCalls&)>& start,
    const std::filesystem::path& file, const std::string& whole) {
    namespace fs = std::filesystem;
    // /proc shows resolved paths, so a folder reached through a symbolic link would never match
    // heldFile() below.
    const fs::path folder = fs::canonical(file.parent_path());
    const std::string name = file.filename().string();
    const struct {
        int signal;
        bool naming;      // while the file is named, else inside its first write
        bool unnamed;     // the file system has unnamed files
    } rows[] = {
        {SIGINT, false, true},   {SIGTERM, false, true}, {SIGHUP, false, true},
        {SIGKILL, false, true},  {SIGHUP, true, true},   {SIGINT, false, false},
        {SIGTERM, false, false}, {SIGHUP, false, false}, {SIGKILL, false, false},
        {SIGHUP, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(strsignal(row.signal)) + (row.naming ? " while naming" : " while writing") +
                     (row.unnamed ? ", unnamed files" : ", no unnamed files"));
        for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
        {
            std::ofstream earlier(folder / name, std::ios::binary);
            earlier << "earlier\n";
        }
        HeldCalls calls;
        calls.writes = !row.naming;
        calls.naming = row.naming;
        calls.noUnnamedFiles = !row.unnamed;
        const std::unique_ptr<HeldChild> child = start(calls);
        if (!child->refused().empty()) GTEST_SKIP() << child->refused();
        // Writes elsewhere (a model's dumps, standard output) go on.
        bool held = child->waitUntilHeld();
        while (held && !row.naming && child->heldFile().rfind(folder.string() + "/", 0) != 0) {
            child->release();
            held = child->waitUntilHeld();
        }
        ASSERT_TRUE(held) << "the writer ended before it wrote into " << folder;
        if (!row.naming) {
            std::vector<std::string> during = {name};
            // An unnamed file has no entry in the folder; a named partial carries the pid, so
            // start must return the writer itself and not a process that launches it.
            if (!row.unnamed) during.push_back(".partial-" + std::to_string(child->pid()) + "-0");
            std::sort(during.begin(), during.end());
            EXPECT_EQ(fileNamesIn(folder), during) << "while held in the write into " << child->heldFile();
        }
        child->signal(row.signal);
        const int status = child->finish();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signal) << describeStatus(status);
        std::vector<std::string> after = fileNamesIn(folder);
        if (row.signal == SIGKILL && !row.unnamed)  // nothing can remove a named partial then
            after.erase(std::remove_if(after.begin(), after.end(),
                                       [](const std::string& n) { return n.rfind(".partial-", 0) == 0; }),
                        after.end());
        EXPECT_EQ(after, std::vector<std::string>{name});
        std::ifstream in(folder / name, std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A signal during naming is expected to take effect only once the file is in place, hence
        // the whole new content; during a write the 8 bytes of the earlier file remain.
        EXPECT_TRUE(content == (row.naming ? whole : "earlier\n"))
            << content.size() << " bytes, not " << (row.naming ? whole.size() : 8);
    }
}
