#pragma once
// Starts a program with an argument vector (never through a shell) and reads its output.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

class ChildProcess {
public:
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

    // Reads output until a line contains text; false at the end of the output. Keeps what was read.
    bool waitForLine(const std::string& text) {
        for (;;) {
            const size_t found = transcript_.find(text, searched_);
            if (found != std::string::npos) {
                const size_t lineEnd = transcript_.find('\n', found);
                if (lineEnd != std::string::npos) {
                    searched_ = lineEnd + 1;
                    return true;
                }
            }
            char buffer[512];
            const ssize_t n = read(output_, buffer, sizeof buffer);
            if (n <= 0) return false;
            transcript_.append(buffer, static_cast<size_t>(n));
        }
    }
    // Reads the rest of the output and waits for the exit; the exit code, or -1 when killed.
    int finish() {
        char buffer[512];
        ssize_t n = 0;
        while (output_ >= 0 && (n = read(output_, buffer, sizeof buffer)) > 0) transcript_.append(buffer, static_cast<size_t>(n));
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& transcript() const { return transcript_; }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    bool waited_ = false;
    std::string transcript_;
    size_t searched_ = 0;
};
