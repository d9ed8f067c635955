#pragma once

#include "KepSampleEditor/Sequencer/GridLane.h"
#include "platform/Observable.h"
#include "platform/RunLoop.h"

#include <array>
#include <string>
#include <vector>

namespace kep {

class ArmedTooltipModifier;
class GridButton;
class SequencerStore;

// The step grid's patterns row: the active track's eight pattern slots (select or launch, or the
// target of an armed copy or swap), "Copy", "Swap", "Clear" and "Chord memory". While a copy or
// swap is armed the slots and the armed button blink every half second.
class PatternsRow : public GridLane {
public:
  static constexpr double kHeight = 25;
  static constexpr double kBlinkPeriod = 0.5;
  static constexpr double kBlinkOpacity = 0.45;
  static constexpr double kTooltipOffset = 35;

  explicit PatternsRow(SequencerStore& store);
  ~PatternsRow() override;

  GridButton* slot(int index) const { return slots_[static_cast<size_t>(index)]; }
  GridButton* copyButton() const { return copy_; }
  GridButton* swapButton() const { return swap_; }
  GridButton* clearButton() const { return clear_; }
  GridButton* chordButton() const { return chord_; }
  ArmedTooltipModifier* copyTooltip() const { return copyTip_; }
  ArmedTooltipModifier* swapTooltip() const { return swapTip_; }
  // The blink flag at a time of the run loop's clock.
  bool blinkAt(double seconds) const;
  bool blinkOn() const { return blink_; }
  void tapSlot(int index);

protected:
  void attachedToRoot() override;
  void detachedFromRoot() override;

private:
  void refresh();
  void tick();

  SequencerStore& store_;
  std::array<GridButton*, 8> slots_{};
  GridButton* copy_ = nullptr;
  GridButton* swap_ = nullptr;
  GridButton* clear_ = nullptr;
  GridButton* chord_ = nullptr;
  ArmedTooltipModifier* copyTip_ = nullptr;
  ArmedTooltipModifier* swapTip_ = nullptr;
  bool blink_ = false;
  platform::RunLoopHandle timer_;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
