/*
 * Relays presses and wheel turns as callbacks. The stored start height both marks a drag in
 * progress and serves as the origin of every reported offset.
 */
#include "KepSampleEditor/Sequencer/LiveCCKnobCaptureView.h"

#include <cmath>

namespace kep {

void LiveCCKnobCaptureView::mouseDown(const ui::PointerEvent& event) {
  dragStartY_ = event.position.y;
  if (onDragStart) onDragStart();
}

void LiveCCKnobCaptureView::mouseDragged(const ui::PointerEvent& event) {
  // Each move reports the total offset from the press point, not the step since the last move.
  if (dragStartY_ && onDragMove) onDragMove(event.position.y - *dragStartY_);
}

void LiveCCKnobCaptureView::mouseUp(const ui::PointerEvent&) { end(); }

void LiveCCKnobCaptureView::pressCancelled() { end(); }

// Release and cancel both end here; clearing the start first makes the end callback fire at most
// once per press.
void LiveCCKnobCaptureView::end() {
  if (!dragStartY_) return;
  dragStartY_.reset();
  if (onDragEnd) onDragEnd();
}

bool LiveCCKnobCaptureView::onWheel(const ui::WheelEvent& event) {
  // Non-finite deltas are consumed without a callback.
  if (!std::isfinite(event.deltaY)) return true;
  if (onScroll) onScroll(event.deltaY, event.precise);
  return true;
}

}  // namespace kep
