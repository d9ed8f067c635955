#pragma once

#include "ui/View.h"

#include <functional>
#include <string>

namespace kep {

class TapButton;

// The closed look of the pages row's two menus: the resolution (its label centred in a square
// cell) and the direction (its glyph with a chevron in a rounded cell). The cell carries the
// menu's anchor id and runs `open` on a tap.
class PagesRowMenuCell : public ui::View {
public:
  enum class Style { resolution, direction };

  PagesRowMenuCell(Style style, std::string anchorID, std::function<void()> open);
  void setText(std::string text);
  const std::string& text() const { return text_; }
  TapButton* button() const { return button_; }

  void layout() override;
  void draw(ui::Canvas& canvas) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  Style style_;
  std::string text_;
  TapButton* button_;
};

}  // namespace kep
