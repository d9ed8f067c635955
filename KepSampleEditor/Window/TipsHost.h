#pragma once

#include "ui/View.h"

namespace kep {

class SampleStore;
class TipsDialog;

// The tips dialog centred over a darker backdrop that ignores taps: the tips close only through
// their buttons (or Escape). The panel is the area's width less 32 points, between 320 and 900.
class TipsHost : public ui::View {
public:
  explicit TipsHost(SampleStore& store);
  TipsDialog* dialog() const { return dialog_; }
  static double panelWidth(double areaWidth);

  void layout() override;
  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent&) override { return true; }
  bool onWheel(const ui::WheelEvent&) override { return true; }

private:
  TipsDialog* dialog_ = nullptr;
};

}  // namespace kep
