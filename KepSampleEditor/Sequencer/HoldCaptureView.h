#pragma once

#include "KepSampleEditor/Sequencer/MouseCaptureView.h"

#include <functional>

namespace kep {

// Reports how long a press lasts: its start on every press and its end on the first release after it.
class HoldCaptureView : public MouseCaptureView {
public:
  std::function<void()> onPressStart;
  std::function<void()> onPressEnd;

  bool isPressed() const { return pressed_; }

protected:
  void mouseDown(const ui::PointerEvent& event) override;
  void mouseUp(const ui::PointerEvent& event) override;
  void pressCancelled() override;

private:
  void end();

  bool pressed_ = false;
};

}  // namespace kep
