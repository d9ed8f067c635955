#pragma once

#include <string>

namespace kep {

// The readout of the control changed last: its name and its value as the panels show them.
struct LastChangedControlInfo {
    std::string name;
    std::string value;

    bool operator==(const LastChangedControlInfo&) const = default;
};

} // namespace kep
