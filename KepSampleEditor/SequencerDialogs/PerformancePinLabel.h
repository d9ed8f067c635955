#pragma once

#include "ui/View.h"

namespace kep {

// The face of the performance dialog's pin control: a pin and the word "pin", on the accent colour
// while the dialog is pinned.
class PerformancePinLabel : public ui::View {
public:
  explicit PerformancePinLabel(bool pinned);

  bool isPinned() const { return pinned_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  bool pinned_;
};

}  // namespace kep
