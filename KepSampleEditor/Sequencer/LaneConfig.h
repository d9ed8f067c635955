#pragma once

#include "Shared/Sequencer/LaneKind.h"

#include <cstdint>

namespace kep {

// How a lane's values scale in its cells: the range, whether values run both ways from a centre
// line, and whether each value is a discrete band drawn as a block.
struct LaneConfig {
  int64_t min = 0;
  int64_t max = 1;
  bool bipolar = false;
  bool block = false;

  static LaneConfig forKind(LaneKind kind);
  friend bool operator==(const LaneConfig&, const LaneConfig&) = default;
};

}  // namespace kep
