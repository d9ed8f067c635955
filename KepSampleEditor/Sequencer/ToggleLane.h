#pragma once

#include "KepSampleEditor/Sequencer/StepStrip.h"
#include "Shared/Sequencer/Lane.h"
#include "platform/Observable.h"

#include <vector>

namespace kep {

class SequencerStore;

// The gate lane or the hold/legato lane of the active track's selected pattern on the selected
// page. A drag paints: the value decided on the first cell (gate: on/off; tie: off -> hold ->
// legato -> off) is written to every column the pointer reports, as one undo step. In last-step
// mode a press sets the lane's last step instead.
class ToggleLane : public ui::View {
public:
  static constexpr double kHeight = 25;

  ToggleLane(SequencerStore& store, LaneKind kind);

  LaneKind kind() const { return kind_; }
  StepStrip& strip() { return *strip_; }
  bool isPainting() const { return painting_; }
  int64_t paintValue() const { return paintValue_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

private:
  void refresh();
  void updatePlayhead();
  std::unique_ptr<ui::View> makeCell(int column) const;
  void dragStart(int column);
  void dragChange(int column);
  void dragEnd();
  void paint(int column);

  SequencerStore& store_;
  LaneKind kind_;
  StepStrip* strip_;
  Lane lane_;
  int64_t page_ = 0;
  int64_t paintValue_ = 0;
  bool painting_ = false;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
