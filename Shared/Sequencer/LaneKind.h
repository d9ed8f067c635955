#pragma once

#include "Shared/SampleEnumerations.h"

#include <cstdint>

namespace kep {

// The ten lanes of a pattern, in the order in which every visit of all kinds runs. The raw value
// ("gate", "cc_a", ...) is also the kind's identity in views.
enum class LaneKind { gate, tie, notes, fix, octave, velocity, length, probability, ccA, ccB };

template <>
struct StringEnumCases<LaneKind> {
    static constexpr std::array<std::string_view, 10> raw{
        "gate", "tie", "notes", "fix", "octave", "velocity", "length", "probability", "cc_a", "cc_b"};
};

// The lane's title in the step editor ("PITCH", "HOLD/LEGATO", ...).
std::string_view displayLabel(LaneKind kind);
// The value every step of a fresh lane holds.
int64_t defaultStepValue(LaneKind kind);

} // namespace kep
