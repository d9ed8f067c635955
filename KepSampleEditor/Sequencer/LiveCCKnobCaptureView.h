#pragma once

#include "KepSampleEditor/Sequencer/MouseCaptureView.h"

#include <functional>
#include <optional>

namespace kep {

// The live controller knob's capture: a press starts a vertical drag that reports how far the
// pointer is below where it went down (points, downward positive); the release ends it once.
// The wheel reports its vertical delta (positive when turned away from the user) and whether it is
// precise.
class LiveCCKnobCaptureView : public MouseCaptureView {
public:
  std::function<void()> onDragStart;
  std::function<void(double)> onDragMove;
  std::function<void()> onDragEnd;
  std::function<void(double, bool)> onScroll;

  bool isDragging() const { return dragStartY_.has_value(); }

  bool onWheel(const ui::WheelEvent& event) override;

protected:
  void mouseDown(const ui::PointerEvent& event) override;
  void mouseDragged(const ui::PointerEvent& event) override;
  void mouseUp(const ui::PointerEvent& event) override;
  void pressCancelled() override;

private:
  void end();

  std::optional<double> dragStartY_;
};

}  // namespace kep
