/*
 * Turns mouse down into onPressStart, and up or cancel into onPressEnd; the pressed_ guard means a
 * single press ends only once.
 */
#include "KepSampleEditor/Sequencer/HoldCaptureView.h"

namespace kep {

void HoldCaptureView::mouseDown(const ui::PointerEvent&) {
  pressed_ = true;
  if (onPressStart) onPressStart();
}

void HoldCaptureView::mouseUp(const ui::PointerEvent&) { end(); }

void HoldCaptureView::pressCancelled() { end(); }

void HoldCaptureView::end() {
  if (!pressed_) return;
  pressed_ = false;
  if (onPressEnd) onPressEnd();
}

}  // namespace kep
