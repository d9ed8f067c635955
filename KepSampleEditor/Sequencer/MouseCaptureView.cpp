/*
 * Routes the base view's pointer callbacks to the subclass hooks; only a left-button press is
 * claimed, and any other button is declined by returning false.
 */
#include "KepSampleEditor/Sequencer/MouseCaptureView.h"

namespace kep {

bool MouseCaptureView::onPointerDown(const ui::PointerEvent& event) {
  if (event.button != ui::PointerButton::left) return false;
  mouseDown(event);
  return true;
}

void MouseCaptureView::onPointerDrag(const ui::PointerEvent& event) { mouseDragged(event); }

void MouseCaptureView::onPointerUp(const ui::PointerEvent& event) { mouseUp(event); }

void MouseCaptureView::onPointerCancel() { pressCancelled(); }

}  // namespace kep
