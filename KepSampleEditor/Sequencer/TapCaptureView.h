#pragma once

#include "KepSampleEditor/Sequencer/MouseCaptureView.h"

#include <functional>

namespace kep {

// Reports a press (start and end) and, when it is released within 14 points of where it went down,
// a tap; the release of the second press of a double click reports the double tap after the tap.
class TapCaptureView : public MouseCaptureView {
public:
  static constexpr double kAllowableMovement = 14;

  std::function<void()> onTap;
  std::function<void()> onPressStart;
  std::function<void()> onPressEnd;
  std::function<void()> onDoubleTap;

  bool isPressActive() const { return pressActive_; }

protected:
  void mouseDown(const ui::PointerEvent& event) override;
  void mouseUp(const ui::PointerEvent& event) override;
  void pressCancelled() override;

private:
  bool pressActive_ = false;
  ui::Point downPoint_;
};

}  // namespace kep
