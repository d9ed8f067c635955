#pragma once
// An X server of the test's own (Xvfb) on a display number it picks itself, ended with the object,
// so tests that open windows run side by side without a shared display.

#include <sys/types.h>

#include <string>

namespace kep::test {

class PrivateXServer {
public:
    explicit PrivateXServer(const std::string& screen = "1600x1200x24");
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N", or empty when no server could be started (then the test skips).
    const std::string& display() const { return display_; }
    // "DISPLAY=:N" for a child's environment.
    std::string environmentEntry() const { return "DISPLAY=" + display_; }

private:
    bool start(const std::string& screen);
    void stop();

    pid_t pid_ = 0;
    std::string display_;
};

} // namespace kep::test
