#pragma once

#include "KepSampleEditor/Sequencer/GridLane.h"
#include "KepSampleEditor/Sequencer/MenuOption.h"
#include "Shared/SequencerStore/SequencerStoreEnums.h"
#include "platform/Observable.h"

#include <vector>

namespace kep {

class GridButton;
class GridMenu;
class GridMIDIOutOffsetField;
class SequencerStore;

// One-row header of the active track's output settings on the step grid: poly, octave, transpose,
// chord memory, channel, MIDI out offset, duplicate and the track settings button.
class TrackRow : public GridLane {
public:
  static constexpr double kHeight = 25;

  explicit TrackRow(SequencerStore& store);
  ~TrackRow() override;

  // One option per integer lo..hi, labelled with its sign ("-1", "0", "+1").
  static std::vector<MenuOption> signedOptionList(int64_t lo, int64_t hi);

  GridButton* polyButton() const { return poly_; }
  GridMenu* octaveMenu() const { return octave_; }
  GridMenu* transposeMenu() const { return transpose_; }
  GridButton* chordButton() const { return chord_; }
  GridMenu* channelMenu() const { return channel_; }
  GridMIDIOutOffsetField* offsetField() const { return offset_; }
  GridButton* duplicateButton() const { return duplicate_; }
  GridButton* settingsButton() const { return settings_; }

private:
  void refresh();
  void openModal(KepModal kind);

  SequencerStore& store_;
  GridButton* poly_ = nullptr;
  GridMenu* octave_ = nullptr;
  GridMenu* transpose_ = nullptr;
  GridButton* chord_ = nullptr;
  GridMenu* channel_ = nullptr;
  GridMIDIOutOffsetField* offset_ = nullptr;
  GridButton* duplicate_ = nullptr;
  GridButton* settings_ = nullptr;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
