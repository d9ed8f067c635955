/*
 * Maps each lane kind to a fixed value range and its bipolar and block flags.
 */
#include "KepSampleEditor/Sequencer/LaneConfig.h"

namespace kep {

// ccA and ccB share one configuration. A value outside the listed kinds falls through to the
// default: range 0 to 1, not bipolar, no blocks.
LaneConfig LaneConfig::forKind(LaneKind kind) {
  switch (kind) {
    case LaneKind::gate: return {0, 1, false, false};
    case LaneKind::tie: return {0, 2, false, false};
    case LaneKind::notes: return {-12, 12, true, true};
    case LaneKind::fix: return {0, 1, false, true};
    case LaneKind::octave: return {-3, 3, true, false};
    case LaneKind::velocity: return {0, 127, false, false};
    case LaneKind::length: return {0, 100, false, false};
    case LaneKind::probability: return {0, 6, false, true};
    case LaneKind::ccA:
    case LaneKind::ccB: return {-100, 100, true, false};
  }
  return {};
}

}  // namespace kep
