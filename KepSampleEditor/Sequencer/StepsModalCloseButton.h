#pragma once

#include "ui/View.h"

#include <functional>

namespace kep {

class TapButton;

// A dialog's close button: the "xmark" glyph, optionally with the word "close"; filled with the
// accent while pressed.
class StepsModalCloseButton : public ui::View {
public:
  StepsModalCloseButton(bool allowSecondaryTouches, bool showsLabel, std::function<void()> action);
  bool isPressing() const { return pressing_; }
  TapButton* button() const { return button_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;
  void onPointerWatch(const ui::PointerEvent& event, ui::PointerPhase phase) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  bool showsLabel_;
  TapButton* button_;
  bool pressing_ = false;
};

}  // namespace kep
