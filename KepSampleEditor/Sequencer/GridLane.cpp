/*
 * Sets each item's frame left to right, with a width found by applying the item's Width function
 * to one sixteenth of the row width; views get the lane's current height.
 */
#include "KepSampleEditor/Sequencer/GridLane.h"

#include <algorithm>

namespace kep {

GridLane::GridLane(double height) : height_(height) { setHitTestMode(ui::HitTestMode::passThrough); }

void GridLane::addSpace(Width width) {
  items_.push_back({nullptr, std::move(width)});
  setNeedsLayout();
}

std::vector<ui::Rect> GridLane::itemFrames(double rowWidth) const {
  // 0.0625 is 1/16: a 320-point row gives c = 20, so columns(2) gives 40 and fixed(8) gives 8.
  const double c = rowWidth * 0.0625;
  std::vector<ui::Rect> frames;
  double x = 0;
  for (const Item& item : items_) {
    // Negative widths become zero, so they cannot pull later items to the left.
    const double w = std::max(0.0, item.width(c));
    frames.push_back({x, 0, w, height_});
    x += w;
  }
  return frames;
}

ui::Size GridLane::sizeThatFits(const ui::ProposedSize& proposal) {
  return {proposal.width.value_or(0), height_};
}

void GridLane::layout() {
  const std::vector<ui::Rect> frames = itemFrames(size().width);
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].view) {
      ui::Rect f = frames[i];
      // itemFrames uses the height given at construction; here the actual height replaces it.
      f.height = size().height;
      items_[i].view->setFrame(f);
    }
  }
}

}  // namespace kep
