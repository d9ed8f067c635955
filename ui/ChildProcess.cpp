/*
 * Runs a program from an argument vector with standard input and error on /dev/null and standard
 * output on a pipe whose read end the run loop watches. start spawns it and registers readable,
 * which drains the pipe until end of output, closes it and calls reap. reap polls waitpid, on a
 * repeating timer while the program has not yet exited, and then hands the status and collected
 * output to done once. The destructor cancels both loop handles and kills and reaps a program
 * still running.
 */
#include "ui/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace kep::ui {

namespace {

// How often a program that closed its output is checked for having exited.
constexpr double kReapInterval = 0.02;

} // namespace

bool ChildProcess::isInstalled(const std::string& program) {
    // Names containing a slash are answered false, not checked as paths; only PATH entries are
    // searched.
    if (program.empty() || program.find('/') != std::string::npos) return false;
    const char* path = std::getenv("PATH");
    // A common default list is used when PATH is unset, and empty entries are skipped below.
    const std::string all = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        const size_t end = all.find(':', start);
        const std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

std::unique_ptr<ChildProcess> ChildProcess::start(platform::RunLoop& loop, const std::vector<std::string>& arguments,
                                                  std::function<void(Exit)> done) {
    if (arguments.empty() || arguments[0].empty()) return nullptr;
    int fds[2];
    // Both ends are close-on-exec; the dup2 onto descriptor 1 gives the child a copy without the
    // flag, so only its standard output stays open.
    if (::pipe2(fds, O_CLOEXEC) != 0) return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child starts with default signal handling whatever the host set up.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> argv;
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return nullptr;
    }
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    std::unique_ptr<ChildProcess> process(new ChildProcess(loop, std::move(done)));
    process->pid_ = pid;
    process->fd_ = fds[0];
    ChildProcess* raw = process.get();
    // The raw pointer stays valid because the destructor cancels this watch before the object
    // goes.
    process->watch_ = loop.watchReadable(fds[0], [raw] { raw->readable(); });
    return process;
}

ChildProcess::~ChildProcess() {
    watch_.cancel();
    reapTimer_.cancel();
    if (fd_ >= 0) ::close(fd_);
    if (pid_ > 0) {
        // Ended without waiting for its answer; reaped at once so no zombie is left behind.
        ::kill(pid_, SIGTERM);
        int status = 0;
        // 0 means still running after SIGTERM, so SIGKILL follows and then a blocking wait,
        // retried on EINTR.
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
}

void ChildProcess::readable() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            // Excess is discarded but reading continues to drain the pipe; with 1,048,000 bytes
            // kept, a 4096-byte read appends only 576.
            if (output_.size() < kMaxOutput) output_.append(buffer, std::min(static_cast<size_t>(n), kMaxOutput - output_.size()));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        break;  // end of output (or an error): the program is ending
    }
    watch_.cancel();
    ::close(fd_);
    fd_ = -1;
    reap();
}

void ChildProcess::reap() {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == 0) {
        // Output closed, process not gone yet: look again shortly.
        if (!reapTimer_.active()) reapTimer_ = loop_.scheduleRepeating(kReapInterval, [this] { reap(); });
        return;
    }
    reapTimer_.cancel();
    pid_ = -1;
    Exit exit;
    // Also -1 when waitpid itself failed.
    exit.status = r > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    exit.output = std::move(output_);
    // The callback may destroy this object: nothing is touched after it.
    auto done = std::move(done_);
    if (done) done(std::move(exit));
}

} // namespace kep::ui
