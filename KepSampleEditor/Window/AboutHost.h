#pragma once

#include "ui/View.h"

namespace kep {

class SampleStore;
class AboutDialog;

// The About dialog centred over a dimmed window; a tap outside the panel closes it.
class AboutHost : public ui::View {
public:
  explicit AboutHost(SampleStore& store);
  AboutDialog* dialog() const { return dialog_; }

  void layout() override;
  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  bool onWheel(const ui::WheelEvent&) override { return true; }

private:
  SampleStore& store_;
  AboutDialog* dialog_ = nullptr;
};

}  // namespace kep
