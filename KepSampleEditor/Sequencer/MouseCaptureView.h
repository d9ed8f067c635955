#pragma once
// Base of the sequencer's pointer capture views: a transparent surface laid over a control's
// visuals that takes every left-button press in it at once (also the first press into a window
// that is not active), reads the click count straight from the event and reports points in its
// own coordinates, origin at the top-left corner. Subclasses keep their callbacks as plain members
// that callers may replace at any time; replacing them never disturbs a press in progress.

#include "ui/View.h"

namespace kep {

class MouseCaptureView : public ui::View {
public:
  MouseCaptureView() = default;

  bool onPointerDown(const ui::PointerEvent& event) final;
  void onPointerDrag(const ui::PointerEvent& event) final;
  void onPointerUp(const ui::PointerEvent& event) final;
  void onPointerCancel() final;

protected:
  virtual void mouseDown(const ui::PointerEvent& event) = 0;
  virtual void mouseDragged(const ui::PointerEvent&) {}
  virtual void mouseUp(const ui::PointerEvent& event) = 0;
  // The press ended without a release (view hidden or removed, window gone): the subclass ends its
  // gesture as a release would, minus any tap, so no edit is left half done.
  virtual void pressCancelled() = 0;
};

}  // namespace kep
