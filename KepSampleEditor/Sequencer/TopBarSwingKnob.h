#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace kep {

// A small arc knob with the caption "swing" under it (blank at 50, no swing). Dragging up raises
// it; during a drag it reports the swing percentage on every move and shows the continuous step,
// then reports the end once. It never stores the value: the owner does and hands it back.
class TopBarSwingKnob : public ui::View {
public:
  struct Geometry {
    double size = 28;
    double lineWidth = 2.1;
    double dragSensitivity = 0.45;
    double labelWidth = 36;
    double knobStepCount = 100;
  };

  TopBarSwingKnob(int64_t value, std::function<void(int64_t)> onChange, std::function<void()> onDragEnd);
  TopBarSwingKnob(int64_t value, std::function<void(int64_t)> onChange, std::function<void()> onDragEnd,
                  Geometry geometry);

  void setValue(int64_t value);
  int64_t value() const { return value_; }
  void setOnChange(std::function<void(int64_t)> onChange) { onChange_ = std::move(onChange); }
  void setOnDragEnd(std::function<void()> onDragEnd) { onDragEnd_ = std::move(onDragEnd); }
  const Geometry& geometry() const { return geometry_; }

  // The continuous knob step 0..N of a swing percentage, and back.
  static double stepForSwing(int64_t swing, double stepCount);
  static int64_t swingForStep(double step, double stepCount);
  // The step the dial shows: the drag's while one runs, else the value's; clamped to 0..N.
  double shownStep() const;
  bool isDragging() const { return dragStartStep_.has_value(); }
  std::string caption() const { return value_ == 50 ? " " : "swing"; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerDrag(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  void onPointerCancel() override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  double stepCount() const;
  void dragChanged(double translationY);
  void dragEnded();

  int64_t value_;
  std::function<void(int64_t)> onChange_;
  std::function<void()> onDragEnd_;
  Geometry geometry_;
  std::optional<double> dragStartStep_;
  std::optional<double> dragDisplayStep_;
  ui::Point pressRoot_;
};

}  // namespace kep
