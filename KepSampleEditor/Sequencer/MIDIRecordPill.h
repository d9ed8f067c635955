#pragma once

#include "KepSampleEditor/Sequencer/PillButton.h"

#include <optional>

namespace kep {

// The top bar's MIDI record pill with, while a recording is armed or running, a red measure line
// along its bottom edge that grows with the measure's progress.
class MIDIRecordPill : public ui::View {
public:
  explicit MIDIRecordPill(PillButton::Config config);
  void setConfig(PillButton::Config config, std::optional<double> measureProgress);
  PillButton* pill() const { return pill_; }
  // The line in this view's coordinates; none while idle.
  std::optional<ui::Rect> lineRect() const;

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override { return pill_->measure(proposal); }
  void layout() override { pill_->setFrame(bounds()); }
  void drawOverlay(ui::Canvas& canvas) override;

private:
  PillButton* pill_;
  std::optional<double> progress_;
};

}  // namespace kep
