#pragma once

#include "ui/View.h"

namespace kep {

// One step of the gate or hold/legato lane: dots in the accent inside an outline when lit, a slur
// over legato steps, dimmed to half when the step's gate is off. Colours come from the
// environment (accent and theme), so the cell follows them without being rebuilt.
class ToggleCell : public ui::View {
public:
  static constexpr double kInset = 2;
  static constexpr double kCornerRadius = 2;

  // shownValue: 0 off, 1 on (or hold), 2 legato.
  ToggleCell(int shownValue, bool tieLane, bool gatedOff);

  int shownValue() const { return shownValue_; }
  bool gatedOff() const { return gatedOff_; }
  bool showsLegatoSymbol() const { return tieLane_ && shownValue_ == 2; }

  void draw(ui::Canvas& canvas) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  int shownValue_;
  bool tieLane_;
  bool gatedOff_;
};

}  // namespace kep
