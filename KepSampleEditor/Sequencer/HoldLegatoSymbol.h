#pragma once

#include "ui/Color.h"
#include "ui/View.h"

namespace kep {

// The slur drawn over legato steps, in the sequencer accent, filling its frame.
class HoldLegatoSymbol : public ui::View {
public:
  HoldLegatoSymbol();

  static void drawSymbol(ui::Canvas& canvas, const ui::Rect& frame, const ui::Color& accent);
  void draw(ui::Canvas& canvas) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }
};

}  // namespace kep
