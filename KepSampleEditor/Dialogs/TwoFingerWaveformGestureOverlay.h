#pragma once

#include "ui/View.h"

#include <functional>

namespace kep {

// A transparent layer over the waveform band that turns pointer and wheel input into the
// viewport's callbacks: a press and drag pans (always one touch), a double click resets, the
// wheel zooms. Wheel notches count as 16 points of scrolling; touchpads report points. The
// desktop's pointer events carry no pinch, so onPinchChanged and onPinchEnded are kept for hosts
// that deliver one.
class TwoFingerWaveformGestureOverlay : public ui::View {
public:
  static constexpr double kPointsPerWheelLine = 16;

  struct Callbacks {
    std::function<void(double scale, double x)> onPinchChanged;
    std::function<void()> onPinchEnded;
    std::function<void(int touchCount, double x, double y)> onPanChanged;
    std::function<void()> onPanEnded;
    std::function<void()> onDoubleTap;
    std::function<void(double deltaY, double x)> onWheelZoom;
  };

  TwoFingerWaveformGestureOverlay();
  void setCallbacks(Callbacks callbacks) { callbacks_ = std::move(callbacks); }
  bool dragActive() const { return dragActive_; }

  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerDrag(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  void onPointerCancel() override;
  bool onWheel(const ui::WheelEvent& event) override;

private:
  Callbacks callbacks_;
  bool dragActive_ = false;
};

}  // namespace kep
