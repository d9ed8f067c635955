#include "KepSampleEditor/Sequencer/TapCaptureView.h"

namespace kep {

void TapCaptureView::mouseDown(const ui::PointerEvent& event) {
  downPoint_ = event.position;
  pressActive_ = true;
  if (onPressStart) onPressStart();
}

void TapCaptureView::mouseUp(const ui::PointerEvent& event) {
  if (!pressActive_) return;
  pressActive_ = false;
  if (onPressEnd) onPressEnd();
  if (downPoint_.distanceTo(event.position) <= kAllowableMovement) {
    if (onTap) onTap();
    if (event.clickCount == 2 && onDoubleTap) onDoubleTap();
  }
}

void TapCaptureView::pressCancelled() {
  if (!pressActive_) return;
  pressActive_ = false;
  if (onPressEnd) onPressEnd();
}

}  // namespace kep
