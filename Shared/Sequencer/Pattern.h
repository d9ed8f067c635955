#pragma once

#include "Shared/Sequencer/Lane.h"
#include "Shared/Sequencer/LaneKind.h"
#include "Shared/Sequencer/PatternDirection.h"

#include <cstdint>
#include <map>

namespace kep {

using LaneMap = std::map<LaneKind, Lane>;

// One pattern of a track: a lane per kind, the play order and the step length.
struct Pattern {
    LaneMap lanes;
    PatternDirection direction = PatternDirection::forward;
    int64_t resolution = 16;

    // All ten lanes at their defaults, forward, 1/16.
    static Pattern makeDefault();
    // Inserts the default lane of every kind the map lacks; present lanes stay as they are.
    static void fillMissingLanes(LaneMap& lanes);
    void fillMissingLanes() { fillMissingLanes(lanes); }

    // The lane of a kind; a kind missing from the map stands for its default lane.
    Lane lane(LaneKind kind) const;
    const Lane* findLane(LaneKind kind) const;

    bool operator==(const Pattern&) const = default;
};

} // namespace kep
