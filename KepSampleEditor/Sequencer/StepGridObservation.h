#pragma once

#include "platform/Observable.h"

#include <functional>
#include <vector>

namespace kep {

class SequencerStore;

// Calls `refresh` whenever the store publishes something the step grid's rows draw from: the
// document, the active track, the track selections (page and pattern) and the active lane. The
// subscriptions end with the returned list.
std::vector<platform::Subscription> observeStepGrid(SequencerStore& store, const std::function<void()>& refresh);

// Calls `moved` whenever the playhead of the active track moves; rows that show it move only
// their bar, without rebuilding their cells.
platform::Subscription observePlayhead(SequencerStore& store, const std::function<void()>& moved);

}  // namespace kep
