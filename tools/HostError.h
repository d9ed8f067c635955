#pragma once
// A failure of kep-host, with a message for the user in plain words.

#include <stdexcept>
#include <string>

namespace kep {

class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace kep
