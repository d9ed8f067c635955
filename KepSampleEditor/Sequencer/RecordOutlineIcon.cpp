/*
 * A hit-transparent filled circle whose colour and opacity can be replaced together; the opacity
 * is clamped before drawing.
 */
#include "KepSampleEditor/Sequencer/RecordOutlineIcon.h"

#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace kep {

RecordOutlineIcon::RecordOutlineIcon(ui::Color color, double opacity) : color_(color), opacity_(opacity) {
  // Taps pass through the dot to the button that holds it.
  setHitTestMode(ui::HitTestMode::none);
}

void RecordOutlineIcon::set(ui::Color color, double opacity) {
  color_ = color;
  opacity_ = opacity;
  setNeedsDisplay();
}

ui::Color RecordOutlineIcon::drawnColor() const {
  // A NaN or infinite opacity draws nothing; 1.4 draws at 1 and -0.2 at 0.
  const double o = std::isfinite(opacity_) ? std::clamp(opacity_, 0.0, 1.0) : 0.0;
  return color_.opacity(o);
}

void RecordOutlineIcon::draw(ui::Canvas& canvas) { canvas.fillEllipse(bounds(), drawnColor()); }

}  // namespace kep
