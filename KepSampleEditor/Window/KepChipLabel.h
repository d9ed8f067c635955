#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <optional>
#include <string>

namespace kep {

// The face of a selector chip of the slot controls: the text centred in small semibold capitals
// on the theme's chip background, inside a thin rounded border. Text and border take the theme's
// chip colours unless the caller gives its own. It fills the chip and takes no input.
class KepChipLabel : public ui::View {
public:
  static constexpr double kCornerRadius = 1.8;

  KepChipLabel();
  void update(std::string text, std::optional<ui::Color> textColor = {}, std::optional<ui::Color> borderColor = {});
  const std::string& text() const { return text_; }
  // The colours drawn now (the theme's when the caller gave none).
  ui::Color shownTextColor() const;
  ui::Color shownBorderColor() const;

  void draw(ui::Canvas& canvas) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }
  void sizeChanged() override;

private:
  std::string text_;
  std::optional<ui::Color> textColor_;
  std::optional<ui::Color> borderColor_;
};

}  // namespace kep
