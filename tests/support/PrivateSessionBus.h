#pragma once
// A session bus of the test's own (dbus-daemon with a configuration that activates nothing), and on
// it, when asked, the test portal answering file chooser requests from a list. Both end with the object.

#include <sys/types.h>

#include <string>
#include <vector>

namespace kep::test {

class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // The bus's address, or empty when no bus could be started (then the test skips).
    const std::string& address() const { return address_; }
    // "DBUS_SESSION_BUS_ADDRESS=..." for a child's environment.
    std::string environmentEntry() const { return "DBUS_SESSION_BUS_ADDRESS=" + address_; }

    // Starts the test portal (see TestPortal.cpp for the answers) logging each request to `log`;
    // true once it owns the portal's name.
    bool startPortal(const std::vector<std::string>& answers, const std::string& log);
    void stopPortal();

private:
    std::string folder_;
    std::string address_;
    pid_t daemon_ = 0;
    pid_t portal_ = 0;
};

// The requests a test portal wrote to its log, one line each.
std::vector<std::string> portalRequests(const std::string& log);

} // namespace kep::test
