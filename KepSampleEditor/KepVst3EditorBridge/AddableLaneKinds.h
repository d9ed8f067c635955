#pragma once
// The lane kinds a track may add, in the order the lane menu lists them. The gate, tie and
// fixed-note lanes are always present and never offered.

#include <vector>

#include "Shared/Sequencer/LaneKind.h"

namespace kep {

const std::vector<LaneKind>& addableLaneKinds();

} // namespace kep
