#pragma once

#include "ui/Color.h"
#include "ui/Path.h"
#include "ui/View.h"

#include <array>
#include <optional>

namespace kep {

// The top bar's save icon: a floppy disk outlined with round caps and joins on a 24 x 24 grid,
// square and fitted into the space offered. It draws in its own colour when given one, else in the
// top bar's text colour of the theme; it takes no input.
class TopBarFloppyDiskIcon : public ui::View {
public:
  TopBarFloppyDiskIcon();
  void setColor(std::optional<ui::Color> color);

  // Body, shutter and label of the icon drawn in a square of `side` points.
  static std::array<ui::Path, 3> paths(double side);

  void draw(ui::Canvas& canvas) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  std::optional<ui::Color> color_;
};

}  // namespace kep
