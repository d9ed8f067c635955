#pragma once

#include "KepSampleEditor/Sequencer/LaneTitle.h"

namespace kep {

// The face of one lane chooser entry: the lane title padded 8 points across and 4 down, at the
// leading edge of the full width, with a grey rounded outline (6 points short of the trailing
// edge) while the entry's lane is the active one.
class LaneChooserLabel : public ui::View {
public:
  static constexpr double kHorizontalPadding = 8;
  static constexpr double kVerticalPadding = 4;
  static constexpr double kOutlineTrailingInset = 6;

  LaneChooserLabel();

  LaneTitle& title() { return *title_; }
  void setActive(bool active);
  bool isActive() const { return active_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void drawOverlay(ui::Canvas& canvas) override;

private:
  LaneTitle* title_;
  bool active_ = false;
};

}  // namespace kep
