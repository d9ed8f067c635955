/*
 * A hit-transparent view holding one DrawingView bar that is shown over a single column. update
 * stores the column, column count, colour and opacity, and both update and layout place the bar
 * through layoutBar, so a new size or a new column moves it without redrawing anything else.
 */
#include "KepSampleEditor/Sequencer/StepPlayheadView.h"

#include "ui/Canvas.h"
#include "ui/DrawingView.h"

namespace kep {

StepPlayheadView::StepPlayheadView() {
  setHitTestMode(ui::HitTestMode::none);
  bar_ = emplace<ui::DrawingView>();
  bar_->setHitTestMode(ui::HitTestMode::none);
  bar_->setHidden(true);
}

void StepPlayheadView::update(std::optional<int> column, int columnCount, ui::Color color, double opacity) {
  column_ = column;
  columnCount_ = columnCount;
  color_ = color;
  opacity_ = opacity;
  layoutBar();
}

void StepPlayheadView::layout() { layoutBar(); }

void StepPlayheadView::layoutBar() {
  auto* bar = static_cast<ui::DrawingView*>(bar_);
  const ui::Color color = color_;
  // The draw function is rebuilt on every placement with a copy of the current colour, so a colour
  // change takes effect at the next update.
  bar->setDrawFunction([color](ui::Canvas& canvas, ui::Size size) { canvas.fillRect({0, 0, size.width, size.height}, color); });
  bar->setOpacity(opacity_);
  // No column, or fewer than one column, hides the bar, which also avoids dividing by zero below.
  if (!column_ || columnCount_ < 1) {
    bar->setHidden(true);
    return;
  }
  // With width 320 and 16 columns a column is 20 wide, so column 3 puts the bar at x 60, 20 wide
  // and the full height.
  const double columnWidth = size().width / columnCount_;
  bar->setHidden(false);
  bar->setFrame({*column_ * columnWidth, 0, columnWidth, size().height});
}

}  // namespace kep
