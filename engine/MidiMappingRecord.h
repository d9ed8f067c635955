#pragma once
// The learned MIDI controllers: entry k is the controller number (1..127) of kind k, where
// 0..17 are slot parameters, 18..25 launch scenes 1..8 and 26 is SOLO; anything else is unmapped.

#include <array>
#include <cstdint>

namespace kep {

inline constexpr int32_t kMidiMappingEntries = 27;

struct MidiMappingRecord {
    std::array<int32_t, kMidiMappingEntries> controllers{};
};

} // namespace kep
