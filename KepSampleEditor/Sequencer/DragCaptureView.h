#pragma once

#include "KepSampleEditor/Sequencer/MouseCaptureView.h"

#include <functional>

namespace kep {

// Reports a press as a drag: every press starts one (the second press of a double click then
// reports the double tap, the third of a triple click the triple tap), every movement while it
// lasts is a move, with no threshold, and the release ends it once.
class DragCaptureView : public MouseCaptureView {
public:
  std::function<void(ui::Point)> onStart;
  std::function<void(ui::Point)> onMove;
  std::function<void()> onEnd;
  std::function<void(ui::Point)> onDoubleTap;
  std::function<void(ui::Point)> onTripleTap;

  bool isDragging() const { return dragging_; }

protected:
  void mouseDown(const ui::PointerEvent& event) override;
  void mouseDragged(const ui::PointerEvent& event) override;
  void mouseUp(const ui::PointerEvent& event) override;
  void pressCancelled() override;

private:
  void end();

  bool dragging_ = false;
};

}  // namespace kep
