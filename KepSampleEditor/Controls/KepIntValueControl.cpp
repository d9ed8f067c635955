/*
 * Edits one integer shared by the knobs. A left press starts a drag, measured from the value at
 * the press, through dragChanged. The wheel monitor's handler feeds wheel, which carries fractions
 * of a step in wheelRemainder_. Both paths end in commit, which stores the value, redraws and
 * calls the caller's callbacks. setValue and setRange only store and redraw, so a caller echoing a
 * value back never triggers callbacks. The monitor is installed when the control reaches a root
 * and removed on detach and in the destructor.
 */
#include "KepSampleEditor/Controls/KepIntValueControl.h"

#include "ui/ClickCounter.h"

#include <cmath>

namespace kep {

KepIntValueControl::KepIntValueControl() : wheelMonitor_(KepMouseWheelMonitor::make()) {
  // The handler captures this, so the destructor calls removeMonitor before the control goes away.
  wheelMonitor_->setHandler([this](const ui::WheelEvent& event) { return wheel(event.deltaY, event.modifiers.has(ui::kShift)); });
}

KepIntValueControl::~KepIntValueControl() { wheelMonitor_->removeMonitor(); }

void KepIntValueControl::setValue(int value) {
  // Equal values are ignored, so no redraw happens and no callback is ever called from here.
  if (value == value_) return;
  value_ = value;
  valueDidChange();
}

void KepIntValueControl::setRange(KepIntRange range) {
  if (range == range_) return;
  range_ = range;
  valueDidChange();
}

void KepIntValueControl::began() {
  if (auto began = callbacks_.onInteractionBegan) began();
}

void KepIntValueControl::commit(int newValue) {
  if (newValue == value_) return;
  value_ = newValue;
  valueDidChange();
  // The callbacks may update or replace this control: copy them and stop once it is gone.
  const Callbacks callbacks = callbacks_;
  ui::ViewRef alive(this);
  // valueSetter is called even if an earlier step replaced the control, but onValueChanged runs
  // only while the control is still alive.
  if (callbacks.valueSetter) callbacks.valueSetter(newValue);
  if (alive && callbacks.onValueChanged) callbacks.onValueChanged(newValue);
}

void KepIntValueControl::dragChanged(ui::Point translation, bool shift) {
  // Only the first call of a gesture (from onPointerDown, with zero translation) records the start
  // value and calls began. Later calls measure from that start, so rounding never accumulates.
  // Example: range 0...100, start 40, dragged 6 points up gives 2.5 steps, which rounds to 3, so
  // 43 is committed.
  if (!dragStartValue_) {
    dragStartValue_ = value_;
    ui::ViewRef alive(this);
    began();
    if (!alive) return;
  }
  double steps = std::round(dragSteps(translation, shift));  // halves away from zero
  // A non-finite step count commits the drag's start value instead.
  if (!std::isfinite(steps)) steps = 0;
  commit(range_.clamp(static_cast<double>(*dragStartValue_) + steps));
}

void KepIntValueControl::dragEnded() { dragStartValue_.reset(); }

bool KepIntValueControl::wheel(double deltaY, bool shift) {
  // Example: range 0...100, deltaY 3 without Shift gives about 0.21 steps. That fraction is added
  // to the carry until wholeSteps yields 1. A total of 2.3 commits 2 and keeps 0.3; a total of
  // -1.7 commits -1 and keeps -0.7.
  const double total = wheelSteps(deltaY, shift) + wheelRemainder_;
  if (!std::isfinite(total)) {
    // A non-finite sum drops the carry, so the next event starts fresh.
    wheelRemainder_ = 0;
    return true;
  }
  const double whole = KepMouseWheelMonitor::wholeSteps(total);
  wheelRemainder_ = total - whole;
  // An event that only adds to the fraction still counts as used, but it neither begins an
  // interaction nor commits.
  if (whole == 0) return true;
  ui::ViewRef alive(this);
  began();
  if (!alive) return true;
  // Wheel steps add to the current value, not to a drag's start value.
  commit(range_.clamp(static_cast<double>(value_) + whole));
  return true;
}

void KepIntValueControl::doubleTapped() {
  // Copied for the same reason as in commit. onDoubleTap runs only if the begin callback left the
  // control alive.
  const Callbacks callbacks = callbacks_;
  ui::ViewRef alive(this);
  if (callbacks.onInteractionBegan) callbacks.onInteractionBegan();
  if (alive && callbacks.onDoubleTap) callbacks.onDoubleTap();
}

bool KepIntValueControl::onPointerDown(const ui::PointerEvent& event) {
  // Other buttons are not taken, so they reach other handlers.
  if (event.button != ui::PointerButton::left) return false;
  pressed_ = true;
  pressStart_ = event.position;
  pressClicks_ = event.clickCount;
  // The drag begins with the press itself.
  dragChanged({0, 0}, event.modifiers.has(ui::kShift));
  return true;
}

void KepIntValueControl::onPointerDrag(const ui::PointerEvent& event) {
  // Drags without an accepted left press are ignored.
  if (!pressed_) return;
  dragChanged(event.position - pressStart_, event.modifiers.has(ui::kShift));
}

void KepIntValueControl::onPointerUp(const ui::PointerEvent& event) {
  if (!pressed_) return;
  pressed_ = false;
  // Clearing the start value makes the next press begin a new gesture with its own began call.
  dragEnded();
  // The second click of a double click that stayed in place.
  if (pressClicks_ == 2 && event.position.distanceTo(pressStart_) <= ui::ClickCounter::kDefaultDistance) doubleTapped();
}

// A cancel ends the drag without a double tap. Values already committed stay.
void KepIntValueControl::onPointerCancel() {
  pressed_ = false;
  dragEnded();
}

void KepIntValueControl::updateWheelArea() { wheelMonitor_->setProbe(this, wheelArea()); }

void KepIntValueControl::attachedToRoot() {
  // The probe is set first because installMonitor finds the root through the probe's view. Without
  // a probe, installing does nothing.
  updateWheelArea();
  wheelMonitor_->installMonitor();
}

void KepIntValueControl::detachedFromRoot() { wheelMonitor_->removeMonitor(); }

}  // namespace kep
