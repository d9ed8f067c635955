/*
 * Builds default patterns and resolves lanes by kind, treating a kind absent from the map as its
 * default lane.
 */
#include "Shared/Sequencer/Pattern.h"

namespace kep {

Pattern Pattern::makeDefault()
{
    Pattern pattern;
    fillMissingLanes(pattern.lanes);
    return pattern;
}

void Pattern::fillMissingLanes(LaneMap& lanes)
{
    for (LaneKind kind : allCases<LaneKind>()) {
        if (lanes.find(kind) == lanes.end())
            lanes.emplace(kind, Lane::makeDefault(kind));
    }
}

Lane Pattern::lane(LaneKind kind) const
{
    if (const Lane* found = findLane(kind))
        return *found;
    // Returns a copy in both branches, so callers never alter the stored lane through it.
    return Lane::makeDefault(kind);
}

const Lane* Pattern::findLane(LaneKind kind) const
{
    const auto it = lanes.find(kind);
    return it == lanes.end() ? nullptr : &it->second;
}

} // namespace kep
