/*
 * Measures and draws one or two cached text layouts side by side on a shared baseline. set stores
 * the new parts and invalidates both this view and its parent, whose layout depends on this size.
 * sizeThatFits and draw repeat the same ascent and descent arithmetic, so the drawn text matches
 * the measured box.
 */
#include "KepSampleEditor/Sequencer/LaneTitle.h"

#include "ui/Canvas.h"
#include "ui/TextLayout.h"

#include <algorithm>

namespace kep {

LaneTitle::LaneTitle() { setHitTestMode(ui::HitTestMode::none); }

void LaneTitle::set(Part title, std::optional<Part> secondary, double spacing) {
  // Unchanged input returns early, so repeated calls cause no relayout.
  if (title == title_ && secondary == secondary_ && spacing == spacing_) return;
  title_ = std::move(title);
  secondary_ = std::move(secondary);
  spacing_ = spacing;
  setNeedsLayout();
  setNeedsDisplay();
  if (parent()) parent()->setNeedsLayout();
}

ui::Size LaneTitle::sizeThatFits(const ui::ProposedSize&) {
  const auto first = ui::TextLayout::cached(title_.text, title_.style);
  ui::Size size = first->size();
  if (secondary_) {
    const auto second = ui::TextLayout::cached(secondary_->text, secondary_->style);
    // Both sit on the first text's baseline; the taller part sets the height.
    const double top = std::max(first->baseline(), second->baseline());
    const double bottom = std::max(first->size().height - first->baseline(), second->size().height - second->baseline());
    size = {size.width + spacing_ + second->size().width, top + bottom};
  }
  return size;
}

void LaneTitle::draw(ui::Canvas& canvas) {
  const auto first = ui::TextLayout::cached(title_.text, title_.style);
  if (!secondary_) {
    first->draw(canvas, {0, (size().height - first->size().height) / 2});
    return;
  }
  const auto second = ui::TextLayout::cached(secondary_->text, secondary_->style);
  const double top = std::max(first->baseline(), second->baseline());
  const double bottom = std::max(first->size().height - first->baseline(), second->size().height - second->baseline());
  // Centres the combined box vertically: a 16-point box in a 20-point view puts the baseline at 2
  // + 12 = 14, so the two texts are drawn at y 2 and y 4.
  const double baseline = (size().height - (top + bottom)) / 2 + top;
  first->draw(canvas, {0, baseline - first->baseline()});
  second->draw(canvas, {first->size().width + spacing_, baseline - second->baseline()});
}

}  // namespace kep
