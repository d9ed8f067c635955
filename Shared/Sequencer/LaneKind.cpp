/*
 * Maps each lane kind to its step-editor title and the value of a fresh step through one table
 * indexed by the enum's integer value.
 */
#include "Shared/Sequencer/LaneKind.h"

namespace kep {

namespace {

struct LaneKindInfo {
    std::string_view label;
    int64_t defaultStep;
};

// Rows follow the enum's declaration order, since the cast enum value is the row index.
constexpr std::array<LaneKindInfo, caseCount<LaneKind>()> kInfo{{
    {"GATE", 0},
    {"HOLD/LEGATO", 0},
    {"PITCH", 0},
    {"FIX", 1},
    {"OCTAVE", 0},
    {"VELOCITY", 100},
    {"LENGTH", 75},
    {"PROBABILITY", 0},
    {"CONTROL A", 0},
    {"CONTROL B", 0},
}};

} // namespace

std::string_view displayLabel(LaneKind kind)
{
    return kInfo[static_cast<size_t>(kind)].label;
}

int64_t defaultStepValue(LaneKind kind)
{
    return kInfo[static_cast<size_t>(kind)].defaultStep;
}

} // namespace kep
