/*
 * Turns mouse events into drag callbacks. dragging_ makes a release or a cancelled press report
 * the end only once per press.
 */
#include "KepSampleEditor/Sequencer/DragCaptureView.h"

namespace kep {

void DragCaptureView::mouseDown(const ui::PointerEvent& event) {
  dragging_ = true;
  if (onStart) onStart(event.position);
  // onStart fires before the tap callbacks, even on the second or third click.
  if (event.clickCount == 2) {
    if (onDoubleTap) onDoubleTap(event.position);
  } else if (event.clickCount == 3) {
    if (onTripleTap) onTripleTap(event.position);
  }
}

void DragCaptureView::mouseDragged(const ui::PointerEvent& event) {
  if (dragging_ && onMove) onMove(event.position);
}

void DragCaptureView::mouseUp(const ui::PointerEvent&) { end(); }

void DragCaptureView::pressCancelled() { end(); }

void DragCaptureView::end() {
  if (!dragging_) return;
  dragging_ = false;
  if (onEnd) onEnd();
}

}  // namespace kep
