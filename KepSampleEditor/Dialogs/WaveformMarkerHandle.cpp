/*
 * Fills a 9 x 14 triangle in its color: the start handle's triangle points right, the end handle's
 * points left. The view takes no hits, and setColor redraws only when the color changes.
 */
#include "KepSampleEditor/Dialogs/WaveformMarkerHandle.h"

#include "ui/Canvas.h"

namespace kep {

WaveformMarkerHandle::WaveformMarkerHandle(bool isStart, ui::Color color) : isStart_(isStart), color_(color) {
  setHitTestMode(ui::HitTestMode::none);
}

ui::Path WaveformMarkerHandle::triangle(bool isStart) {
  ui::Path path;
  // The path spans x 0…9 and y 0…14, so the bottom 2 points of the 9 x 16 frame stay empty.
  if (isStart) path.moveTo({0, 0}).lineTo({9, 7}).lineTo({0, 14}).close();
  else path.moveTo({9, 0}).lineTo({0, 7}).lineTo({9, 14}).close();
  return path;
}

void WaveformMarkerHandle::setColor(const ui::Color& color) {
  if (color == color_) return;
  color_ = color;
  setNeedsDisplay();
}

void WaveformMarkerHandle::draw(ui::Canvas& canvas) { canvas.fill(triangle(isStart_), color_); }

}  // namespace kep
