/*
 * Subscribes one refresh callback to each store value the step grid draws from, and a separate
 * callback to the playhead step. The caller keeps the returned subscriptions.
 */
#include "KepSampleEditor/Sequencer/StepGridObservation.h"

#include "Shared/SequencerStore/SequencerStore.h"

namespace kep {

std::vector<platform::Subscription> observeStepGrid(SequencerStore& store, const std::function<void()>& refresh) {
  std::vector<platform::Subscription> subscriptions;
  // Each lambda holds its own copy of refresh, so the callback outlives the reference passed in.
  subscriptions.push_back(store.preset.observe([refresh](const auto&) { refresh(); }));
  subscriptions.push_back(store.activeTrackIndex.observe([refresh](const auto&) { refresh(); }));
  subscriptions.push_back(store.selections.observe([refresh](const auto&) { refresh(); }));
  subscriptions.push_back(store.activeLane.observe([refresh](const auto&) { refresh(); }));
  return subscriptions;
}

platform::Subscription observePlayhead(SequencerStore& store, const std::function<void()>& moved) {
  return store.appPlayGlobalStep.observe([moved](const auto&) { moved(); });
}

}  // namespace kep
