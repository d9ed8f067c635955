#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string_view>

#include "Shared/SampleStore/MIDILearnElement.h"

namespace kep::platform {
class UserDefaults;
}

namespace kep {

// Learned controller numbers (1..127) by control; a control without an entry is unmapped.
struct MIDIMappings {
    static constexpr std::string_view kDefaultsKey = "midi_mappings_v1";

    std::map<MIDILearnElement, int> ccByElement;

    bool operator==(const MIDIMappings&) const = default;

    // The stored bindings: none when the key is missing, not a dictionary, or holds any value that
    // is not an integer; numbers outside 1..127 and unknown keys are ignored.
    static MIDIMappings load(platform::UserDefaults& defaults);
    // Writes all 27 keys (0 for unmapped) under kDefaultsKey; failures are silent.
    void save(platform::UserDefaults& defaults) const;
    // The record the engine reads: one entry per control in raw order, 0 for unmapped.
    std::array<int32_t, kMIDILearnElementCount> record() const;
};

// The control's key in the stored dictionary ("filter_lpf", "scene_3").
std::string_view midiLearnDefaultsKey(MIDILearnElement element);

} // namespace kep
