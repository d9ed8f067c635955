#pragma once
// Step-grid lanes over a real sequencer store (no storage folder, in-memory settings) on the
// headless surface; a lane is placed 320 points wide at x 40, so column c is centred at 50 + 20 c.

#include "SequencerTestSupport.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/UserDefaults.h"

namespace kep::test {

class SequencerLaneTest : public SequencerViewTest {
protected:
  SequencerLaneTest() : SequencerViewTest({400, 300}) {}

  static double columnX(int column) { return 50.0 + 20 * column; }
  Track& track() { return document.tracks.front(); }
  Pattern& pattern() { return track().patterns.front(); }
  Lane& lane(LaneKind kind) { return pattern().lanes[kind]; }
  // Adopts the edited document as the store's, with a fresh history.
  void apply() {
    store.replaceDocument(document, true, false, "");
    settle();
  }
  Lane stored(LaneKind kind) { return store.selectedPatternLane(kind); }
  int64_t step(LaneKind kind, int64_t i) { return stored(kind).steps.at(static_cast<size_t>(i)); }
  size_t undoSteps() const { return store.history().labels.size() - 1; }
  const std::string& lastUndoLabel() const { return store.history().labels.back(); }
  void drag(std::initializer_list<ui::Point> points) {
    auto it = points.begin();
    window.pointerDown(*it);
    for (++it; it != points.end(); ++it) window.pointerMove(*it);
    window.pointerUp(*(points.end() - 1));
    settle();
    pause();
  }
  void clickAt(ui::Point p) {
    click(p);
    pause();
  }

  platform::UserDefaults defaults{std::filesystem::path()};
  Preset document = Preset::makeDefault();
  SequencerStore store{loop, Preset::makeDefault(), &defaults, SequencerPresetFiles(std::nullopt)};
};

}  // namespace kep::test
