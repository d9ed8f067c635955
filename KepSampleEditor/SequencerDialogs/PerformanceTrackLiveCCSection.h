#pragma once

#include "Shared/Sequencer/Track.h"
#include "ui/StackView.h"

#include <cstdint>

namespace kep {

class PerformanceLiveCCKnob;
class SequencerStore;
class TapButton;

// One track in the performance dialog: its two live controller knobs ("A" and "B"), its name and
// its mute and solo buttons. Knob turns go straight to the store (and out as control changes);
// mute and solo are one undo step each.
class PerformanceTrackLiveCCSection : public ui::StackView {
public:
  PerformanceTrackLiveCCSection(SequencerStore& store, int64_t trackIndex, Track track);

  // Takes the track as it is now; the knobs keep their gestures.
  void update(Track track);
  int64_t trackIndex() const { return trackIndex_; }
  PerformanceLiveCCKnob* knobA() const { return knobA_; }
  PerformanceLiveCCKnob* knobB() const { return knobB_; }
  TapButton* muteButton() const { return mute_; }
  TapButton* soloButton() const { return solo_; }

private:
  void rebuildButtons();

  SequencerStore& store_;
  int64_t trackIndex_;
  Track track_;
  PerformanceLiveCCKnob* knobA_ = nullptr;
  PerformanceLiveCCKnob* knobB_ = nullptr;
  ui::View* name_ = nullptr;
  ui::StackView* buttons_ = nullptr;
  TapButton* mute_ = nullptr;
  TapButton* solo_ = nullptr;
};

}  // namespace kep
