#pragma once

#include "KepSampleEditor/Sequencer/MouseCaptureView.h"
#include "platform/RunLoop.h"

#include <functional>

namespace kep {

// The note keyboards' capture: a short press is a tap at its release point; a press held still for
// `minimumPressDuration`, or moved more than 18 points, becomes a long press that reports its
// start, every move and its end. A touchpad scroll reports the horizontal distance travelled since
// it began; wheels and momentum do nothing here, and no scroll passes on to the views below.
class KeyboardCaptureView : public MouseCaptureView {
public:
  static constexpr double kDefaultMinimumPressDuration = 0.28;
  static constexpr double kAllowableMovement = 18;

  double minimumPressDuration = kDefaultMinimumPressDuration;
  std::function<void(ui::Point)> onTapAt;
  std::function<void(ui::Point)> onLongPressBegan;
  std::function<void(ui::Point)> onLongPressChanged;
  std::function<void(ui::Point)> onLongPressEnded;
  std::function<void()> onLongPressCancelled;  // kept for callers; no event of this view calls it
  std::function<void()> onTwoFingerPanBegan;
  std::function<void(double)> onTwoFingerPanChanged;
  std::function<void()> onTwoFingerPanEnded;

  bool isMouseDown() const { return mouseIsDown_; }
  bool isLongPressActive() const { return longPressActive_; }
  bool isPanning() const { return scrollPanActive_; }

  bool onWheel(const ui::WheelEvent& event) override;

protected:
  void mouseDown(const ui::PointerEvent& event) override;
  void mouseDragged(const ui::PointerEvent& event) override;
  void mouseUp(const ui::PointerEvent& event) override;
  void pressCancelled() override;

private:
  void timerFired();
  void beginLongPress(ui::Point at);

  platform::RunLoopHandle pressTimer_;
  bool mouseIsDown_ = false;
  bool longPressActive_ = false;
  ui::Point downPoint_;
  ui::Point lastPoint_;
  double scrollAccumulatedX_ = 0;
  bool scrollPanActive_ = false;
};

}  // namespace kep
