#pragma once
// Starts a program with an argument vector (never through a shell) and reads its output.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/WaitFor.h"

extern char** environ;

class ChildProcess {
public:
    // How long a test waits for a line of the child, and for its end (a score plays for a while).
    static constexpr std::chrono::seconds kLineDeadline{30};
    static constexpr std::chrono::seconds kFinishDeadline{180};

    // Output and errors of the child come through one pipe; extraEnvironment adds "NAME=value" entries
    // (replacing inherited ones of the same names).
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment = {},
                 bool captureOutput = true) {
        int fds[2] = {-1, -1};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (captureOutput && pipe(fds) == 0) {
            posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
            posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
            posix_spawn_file_actions_addclose(&actions, fds[0]);
            posix_spawn_file_actions_addclose(&actions, fds[1]);
        }
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            // An extra entry replaces the inherited one of its name.
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('=') + 1);
            bool replaced = false;
            for (const auto& extra : extraEnvironment) replaced = replaced || extra.rfind(name, 0) == 0;
            if (!replaced) env.push_back(entry);
        }
        for (const auto& extra : extraEnvironment) env.push_back(extra);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (fds[1] >= 0) close(fds[1]);
        output_ = fds[0];
    }
    ~ChildProcess() {
        if (output_ >= 0) close(output_);
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    int outputFd() const { return output_; }

    // Reads output until a line contains text; false at the end of the output or at the deadline.
    // Keeps what was read.
    bool waitForLine(const std::string& text, std::chrono::steady_clock::duration deadline = kLineDeadline) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        for (;;) {
            const size_t found = transcript_.find(text, searched_);
            if (found != std::string::npos) {
                const size_t lineEnd = transcript_.find('\n', found);
                if (lineEnd != std::string::npos) {
                    searched_ = lineEnd + 1;
                    return true;
                }
            }
            if (!readSome(end)) return false;
        }
    }
    // Reads the rest of the output and waits for the exit; the exit code, or -1 when killed. A
    // child still running at the deadline is killed, and the transcript says so.
    int finish(std::chrono::steady_clock::duration deadline = kFinishDeadline) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (output_ >= 0 && readSome(end)) {
        }
        int status = 0;
        const auto left = std::max(end - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero());
        if (!kep::test::waitFor([&] { return waitpid(pid_, &status, WNOHANG) != 0; }, {}, left)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            transcript_ += "\n[the test ended the program: still running at its deadline]\n";
        }
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& transcript() const { return transcript_; }

private:
    // Appends what the child writes next; false at the end of its output or at the deadline.
    bool readSome(std::chrono::steady_clock::time_point end) {
        pollfd ready{output_, POLLIN, 0};
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            const int polled = poll(&ready, 1, static_cast<int>(left.count()));
            if (polled > 0) break;
            if (polled == 0 || errno != EINTR) return false;
        }
        char buffer[512];
        const ssize_t n = read(output_, buffer, sizeof buffer);
        if (n <= 0) return false;
        transcript_.append(buffer, static_cast<size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int output_ = -1;
    bool waited_ = false;
    std::string transcript_;
    size_t searched_ = 0;
};
