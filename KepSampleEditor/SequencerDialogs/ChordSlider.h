#pragma once

#include "ui/Color.h"
#include "ui/DragGesture.h"
#include "ui/View.h"

#include <cstdint>
#include <functional>

namespace kep {

// One interval of the chord memory: a vertical slider from lo (bottom) to hi (top) with 0 in the
// middle, the value written above it. A press or drag anywhere on the body sets the value from the
// pointer's height and commits, every time the pointer moves.
class ChordSlider : public ui::View {
public:
  ChordSlider(int64_t value, ui::Color accent, std::function<void(int64_t)> onCommit, int64_t lo = -12, int64_t hi = 12);

  int64_t value() const { return value_; }
  void setValue(int64_t value);
  // The label text: "+7", "0", "-3".
  static std::string labelText(int64_t value);
  // The value for a point y of a body h high (0 at its top).
  int64_t valueAt(double y, double height) const;
  // The body, below the label, in the slider's coordinates.
  ui::Rect bodyRect() const;

  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerDrag(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  void onPointerCancel() override { drag_.cancel(); }

private:
  void dragTo(ui::Point location);

  int64_t value_;
  ui::Color accent_;
  std::function<void(int64_t)> onCommit_;
  int64_t lo_;
  int64_t hi_;
  ui::DragGesture drag_{0};
};

}  // namespace kep
