#include "KepSampleEditor/Sequencer/TapCaptureView.h"

namespace kep {

void TapCaptureView::mouseDown(const ui::PointerEvent& event) {
  downPoint_ = event.position;
  pressActive_ = true;
  if (const auto pressStart = onPressStart) pressStart();
}

void TapCaptureView::mouseUp(const ui::PointerEvent& event) {
  if (!pressActive_) return;
  pressActive_ = false;
  // Each callback runs from a copy: it may replace the callbacks while it runs.
  if (const auto pressEnd = onPressEnd) pressEnd();
  if (downPoint_.distanceTo(event.position) <= kAllowableMovement) {
    if (const auto tap = onTap) tap();
    if (event.clickCount == 2)
      if (const auto doubleTap = onDoubleTap) doubleTap();
  }
}

void TapCaptureView::pressCancelled() {
  if (!pressActive_) return;
  pressActive_ = false;
  if (const auto pressEnd = onPressEnd) pressEnd();
}

}  // namespace kep
