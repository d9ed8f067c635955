/*
 * Maps left-button input to viewport callbacks. A double click fires onDoubleTap, and a single
 * press begins a one-touch pan that drags continue. Release or cancel ends the pan once. Wheel
 * line deltas are scaled to points.
 */
#include "KepSampleEditor/Dialogs/TwoFingerWaveformGestureOverlay.h"

namespace kep {

TwoFingerWaveformGestureOverlay::TwoFingerWaveformGestureOverlay() { setIdentifier("gestures"); }

bool TwoFingerWaveformGestureOverlay::onPointerDown(const ui::PointerEvent& event) {
  if (event.button != ui::PointerButton::left) return false;
  // The double click's second press is consumed without starting a pan.
  if (event.clickCount == 2) {
    if (callbacks_.onDoubleTap) callbacks_.onDoubleTap();
    return true;
  }
  dragActive_ = true;
  if (callbacks_.onPanChanged) callbacks_.onPanChanged(1, event.position.x, event.position.y);
  return true;
}

void TwoFingerWaveformGestureOverlay::onPointerDrag(const ui::PointerEvent& event) {
  if (dragActive_ && callbacks_.onPanChanged) callbacks_.onPanChanged(1, event.position.x, event.position.y);
}

void TwoFingerWaveformGestureOverlay::onPointerUp(const ui::PointerEvent&) { onPointerCancel(); }

void TwoFingerWaveformGestureOverlay::onPointerCancel() {
  // Guard so onPanEnded fires once per pan and never for a press that started none.
  if (!dragActive_) return;
  dragActive_ = false;
  if (callbacks_.onPanEnded) callbacks_.onPanEnded();
}

bool TwoFingerWaveformGestureOverlay::onWheel(const ui::WheelEvent& event) {
  const double deltaY = event.precise ? event.deltaY : event.deltaY * kPointsPerWheelLine;
  if (callbacks_.onWheelZoom) callbacks_.onWheelZoom(deltaY, event.position.x);
  return true;
}

}  // namespace kep
