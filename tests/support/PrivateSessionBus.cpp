/*
 * Runs a private dbus-daemon in a fresh temporary folder and, on request, the test portal tool on
 * that bus, each as a child process whose first line of output tells the parent it is ready. The
 * constructor writes the configuration, starts the daemon and keeps the address it prints.
 * startPortal needs that address and replaces any portal already running. The destructor stops the
 * portal before the daemon, then removes the folder with its socket and configuration. A failed
 * step leaves address_ empty rather than throwing.
 */
#include "tests/support/PrivateSessionBus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "tests/support/TestPaths.h"

extern char** environ;

namespace kep::test {

namespace {

// The limit on each wait for the next byte of the ready line, not on the whole line.
constexpr int kReadyTimeoutMs = 20000;

// Only a listening socket in the test's folder and no service files: nothing is ever activated,
// so the portal is there exactly when a test starts its own.
constexpr const char* kConfiguration = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=@FOLDER@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Starts argv with standard output on a pipe; reads one line from it (empty on failure).
pid_t spawnReadingLine(const std::vector<std::string>& arguments, std::string& line, bool quiet = false) {
    // Both ends are close-on-exec, and dup2 clears that flag only on the child's descriptor 1.
    // Once the parent closes its write end below, end of file means the child closed its output or
    // exited.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    // Only the child's standard error goes to /dev/null.
    if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0]. On failure pid stays 0, which skips the read loop,
    // so the caller sees an empty line.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    pollfd ready{fds[0], POLLIN, 0};
    // Reads byte by byte and stops at the newline, so nothing after the first line is consumed. A
    // timeout, end of file or read error ends the line with what was read so far.
    while (pid > 0 && ::poll(&ready, 1, kReadyTimeoutMs) > 0) {
        char c;
        if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    ::close(fds[0]);
    return pid;
}

// SIGTERM, then reaps the child, retrying waitpid only when a signal interrupted it. Resetting pid
// to 0 makes a second call do nothing.
void end(pid_t& pid) {
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    pid = 0;
}

} // namespace

PrivateSessionBus::PrivateSessionBus() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kep-bus-XXXXXX").string();
    // mkdtemp rewrites the X's in place in pattern's buffer. On failure folder_ stays empty, and
    // the destructor then removes nothing.
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    std::string configuration = kConfiguration;
    // 8 is the length of "@FOLDER@".
    configuration.replace(configuration.find("@FOLDER@"), 8, folder_);
    const std::string file = folder_ + "/session.conf";
    // The temporary stream is flushed and closed at the end of this statement, before the daemon
    // reads the file.
    std::ofstream(file) << configuration;
    std::string line;
    // Quiet: it warns about resource limits it may not raise, which is of no matter here.
    daemon_ = spawnReadingLine({"dbus-daemon", "--nofork", "--print-address=1", "--config-file=" + file}, line, true);
    // --print-address=1 writes the address to descriptor 1, the pipe. No line means no usable
    // daemon, so it is stopped and address_ stays empty.
    if (line.empty()) {
        end(daemon_);
        return;
    }
    address_ = line;
}

PrivateSessionBus::~PrivateSessionBus() {
    stopPortal();
    end(daemon_);
    if (!folder_.empty()) {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(folder_, ignored);
    }
}

bool PrivateSessionBus::startPortal(const std::vector<std::string>& answers, const std::string& log) {
    // At most one portal runs per bus, and a stale one never answers a new test.
    stopPortal();
    if (address_.empty()) return false;
    // The order the portal tool reads: address, log, then one answer per request.
    std::vector<std::string> arguments{testPortalTool(), address_, log};
    arguments.insert(arguments.end(), answers.begin(), answers.end());
    std::string line;
    portal_ = spawnReadingLine(arguments, line);
    // The tool prints "ready" only once it owns the portal name. An empty line after a timeout, or
    // any other line, stops it.
    if (line != "ready") {
        end(portal_);
        return false;
    }
    return true;
}

void PrivateSessionBus::stopPortal() { end(portal_); }

std::vector<std::string> portalRequests(const std::string& log) {
    std::vector<std::string> lines;
    // Read at call time. A log that does not exist yet gives an empty list.
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

} // namespace kep::test
