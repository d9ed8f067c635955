/*
 * Turns pointer and wheel events into tap, long-press and two-finger-pan callbacks. A press arms a
 * one-shot run-loop timer. The press becomes long when that timer fires while the button is still
 * down, or when a drag leaves the allowed radius. The release then reports either a tap or the
 * long press's end.
 */
#include "KepSampleEditor/Sequencer/KeyboardCaptureView.h"

#include <cmath>

namespace kep {

// Each press resets the state and cancels any timer still pending, so a timer from an earlier
// press cannot promote this one.
void KeyboardCaptureView::mouseDown(const ui::PointerEvent& event) {
  mouseIsDown_ = true;
  longPressActive_ = false;
  downPoint_ = event.position;
  lastPoint_ = event.position;
  pressTimer_.cancel();
  if (platform::RunLoop* loop = runLoop()) {
    // The timer holds the view weakly: a view gone by then is simply not told.
    ui::ViewRef self(this);
    // A NaN, infinite, zero or negative duration gives a zero delay.
    const double delay = std::isfinite(minimumPressDuration) && minimumPressDuration > 0 ? minimumPressDuration : 0;
    pressTimer_ = loop->scheduleOnce(delay, [self] {
      if (auto* view = dynamic_cast<KeyboardCaptureView*>(self.get())) view->timerFired();
    });
  }
}

// The long press begins at the latest dragged point, not the down point; nothing happens once the
// press has ended or a drag has already begun the long press.
void KeyboardCaptureView::timerFired() {
  if (mouseIsDown_ && !longPressActive_) beginLongPress(lastPoint_);
}

void KeyboardCaptureView::beginLongPress(ui::Point at) {
  longPressActive_ = true;
  if (onLongPressBegan) onLongPressBegan(at);
}

void KeyboardCaptureView::mouseDragged(const ui::PointerEvent& event) {
  if (!mouseIsDown_) return;
  const ui::Point p = event.position;
  lastPoint_ = p;
  // Moving from (0,0) to (15,12) is about 19.2 points, past 18, so it starts the long press at
  // (15,12); that event sends no separate changed callback.
  if (longPressActive_) {
    if (onLongPressChanged) onLongPressChanged(p);
  } else if (downPoint_.distanceTo(p) > kAllowableMovement) {
    pressTimer_.cancel();
    beginLongPress(p);
  }
}

// The timer is cancelled before the guard, so a release with no matching press still leaves no
// timer armed.
void KeyboardCaptureView::mouseUp(const ui::PointerEvent& event) {
  pressTimer_.cancel();
  if (!mouseIsDown_) return;
  mouseIsDown_ = false;
  if (longPressActive_) {
    longPressActive_ = false;
    if (onLongPressEnded) onLongPressEnded(event.position);
  } else if (onTapAt) {
    onTapAt(event.position);
  }
}

void KeyboardCaptureView::pressCancelled() {
  // A long press that cannot finish still ends, so held notes are released; a short press taps nothing.
  pressTimer_.cancel();
  if (!mouseIsDown_) return;
  mouseIsDown_ = false;
  if (longPressActive_) {
    longPressActive_ = false;
    if (onLongPressEnded) onLongPressEnded(lastPoint_);
  }
}

bool KeyboardCaptureView::onWheel(const ui::WheelEvent& event) {
  switch (event.phase) {
    case ui::WheelPhase::began:
      scrollAccumulatedX_ = 0;
      scrollPanActive_ = true;
      if (onTwoFingerPanBegan) onTwoFingerPanBegan();
      break;
    // Reports the total since began, not each delta: deltas 3, -1 and 5 report 3, 2 and 7.
    // Non-finite deltas and changes outside a began-to-ended span are skipped.
    case ui::WheelPhase::changed:
      if (scrollPanActive_ && std::isfinite(event.deltaX)) {
        scrollAccumulatedX_ += event.deltaX;
        if (onTwoFingerPanChanged) onTwoFingerPanChanged(scrollAccumulatedX_);
      }
      break;
    case ui::WheelPhase::ended:
    case ui::WheelPhase::cancelled:
      if (scrollPanActive_) {
        scrollPanActive_ = false;
        if (onTwoFingerPanEnded) onTwoFingerPanEnded();
      }
      break;
    default:
      break;
  }
  return true;
}

}  // namespace kep
