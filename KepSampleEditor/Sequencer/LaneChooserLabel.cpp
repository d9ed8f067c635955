/*
 * Lays out one LaneTitle child at the leading padding, vertically centred, and draws an outline
 * over it only while the entry is active.
 */
#include "KepSampleEditor/Sequencer/LaneChooserLabel.h"

#include "ui/Canvas.h"

namespace kep {

LaneChooserLabel::LaneChooserLabel() {
  title_ = emplace<LaneTitle>();
  setHitTestMode(ui::HitTestMode::none);
}

void LaneChooserLabel::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  setNeedsDisplay();
}

// Width takes the proposal when one is given, else the title width plus 16; height is always the
// title height plus 8, so a 60 by 14 title gives 76 by 22.
ui::Size LaneChooserLabel::sizeThatFits(const ui::ProposedSize& proposal) {
  const ui::Size title = title_->measure({});
  return {proposal.width.value_or(title.width + 2 * kHorizontalPadding), title.height + 2 * kVerticalPadding};
}

void LaneChooserLabel::layout() {
  const ui::Size title = title_->measure({});
  title_->setFrame({kHorizontalPadding, (size().height - title.height) / 2, title.width, title.height});
}

// The outline is drawn as an overlay so it sits above the title; setActive redraws only when the
// flag actually changes.
void LaneChooserLabel::drawOverlay(ui::Canvas& canvas) {
  if (!active_) return;
  const ui::Rect outline{0, 0, size().width - kOutlineTrailingInset, size().height};
  canvas.strokeRoundedRect(outline, 5, ui::Color{0.4, 0.4, 0.4, 1}, ui::StrokeStyle::centered(1),
                           ui::CornerStyle::continuous);
}

}  // namespace kep
