#pragma once

#include <stdexcept>
#include <string>

namespace kep {

// The JSON reader's refusal of a sequencer document: not JSON, a missing required member, a value
// of the wrong kind, an unknown raw value. The message names the member where reading stopped.
class PresetDecodingError : public std::runtime_error {
public:
    explicit PresetDecodingError(const std::string& message)
        : std::runtime_error(message)
    {
    }
};

} // namespace kep
