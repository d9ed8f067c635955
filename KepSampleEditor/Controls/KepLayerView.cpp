/*
 * Holds one shape layer that the owner's closure fills in. runConfigure reruns the closure when
 * the closure is replaced and when the view is resized. draw renders the layer's background, fill
 * and stroke in the layer's own frame.
 */
#include "KepSampleEditor/Controls/KepLayerView.h"

#include "ui/Canvas.h"

namespace kep {

KepLayerView::KepLayerView(Configure configure) {
  setHitTestMode(ui::HitTestMode::none);
  setConfigure(std::move(configure));
}

void KepLayerView::setConfigure(Configure configure) {
  configure_ = std::move(configure);
  runConfigure();
}

void KepLayerView::runConfigure() {
  // Without a closure, the shape keeps its last state and nothing is redrawn.
  if (!configure_) return;
  configure_(shape_, size());
  setNeedsDisplay();
}

void KepLayerView::draw(ui::Canvas& canvas) {
  const KepShapeLayer& s = shape_;
  // A hidden or fully transparent layer draws nothing.
  if (s.hidden || s.opacity <= 0) return;
  ui::Canvas::Scope scope(canvas);
  canvas.translate(s.frame.x, s.frame.y);
  // Partial opacity is applied to the group as a whole, so the background, fill and stroke fade
  // together.
  const bool group = s.opacity < 1;
  if (group) canvas.beginGroup();
  const ui::Rect local{0, 0, s.frame.width, s.frame.height};
  if (!s.backgroundColor.isClear() && !local.isEmpty()) {
    canvas.fillRoundedRect(local, s.cornerRadius, s.backgroundColor);
  }
  // A missing or empty path leaves only the background.
  if (s.path && !s.path->isEmpty()) {
    if (!s.fillColor.isClear()) canvas.fill(*s.path, s.fillColor);
    if (!s.strokeColor.isClear() && s.lineWidth > 0) {
      canvas.stroke(*s.path, s.strokeColor, ui::StrokeStyle::centered(s.lineWidth, s.lineCap));
    }
  }
  if (group) canvas.endGroup(s.opacity);
}

}  // namespace kep
