#pragma once
// A program run with an argument vector (never through a shell), its output collected through a
// pipe watched from the run loop, so nothing blocks while it runs. Destroying it ends the program.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/RunLoop.h"

namespace kep::ui {

class ChildProcess {
public:
    // Output beyond this is dropped (the programs we run print a few paths).
    static constexpr size_t kMaxOutput = 1024 * 1024;

    struct Exit {
        int status = -1;     // the exit status, or -1 when the program died of a signal
        std::string output;  // what it wrote to standard output
    };

    // Starts arguments[0] (searched on PATH) with the given arguments. Null when it cannot be
    // started (not installed, no resources). `done` runs once, on the loop, after the program ended.
    static std::unique_ptr<ChildProcess> start(platform::RunLoop& loop, const std::vector<std::string>& arguments,
                                               std::function<void(Exit)> done);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool isRunning() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Whether a program of that name is on PATH.
    static bool isInstalled(const std::string& program);

private:
    ChildProcess(platform::RunLoop& loop, std::function<void(Exit)> done) : loop_(loop), done_(std::move(done)) {}
    void readable();
    void reap();

    platform::RunLoop& loop_;
    std::function<void(Exit)> done_;
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string output_;
    platform::RunLoopHandle watch_;
    platform::RunLoopHandle reapTimer_;
};

} // namespace kep::ui
