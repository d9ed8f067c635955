#pragma once

#include "ui/View.h"

#include <functional>

namespace kep {

// Black at opacity 0.8 over the whole dialog layer, under a file dialog's panel; a single tap on
// it runs the dismiss action.
class KepDimmedBackdrop : public ui::View {
public:
  explicit KepDimmedBackdrop(std::function<void()> onDismiss);

  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;

private:
  std::function<void()> onDismiss_;
};

}  // namespace kep
