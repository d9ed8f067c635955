#pragma once

#include <map>

#include "Shared/SampleStore/MIDILearnElement.h"

namespace kep {

// Learned controller numbers (1..127) by control; a control without an entry is unmapped.
struct MIDIMappings {
    std::map<MIDILearnElement, int> ccByElement;

    bool operator==(const MIDIMappings&) const = default;
};

} // namespace kep
