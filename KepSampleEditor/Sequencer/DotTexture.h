#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <vector>

namespace kep {

// A grid of round dots, the lit look of buttons, keys and lane cells: dots of `diameter` every
// `spacing` points both ways, the first touching the top-left corner, rows filled while the
// centre stays within the area.
class DotTexture : public ui::View {
public:
  DotTexture(ui::Color color, double spacing, double diameter);

  void setColor(ui::Color color);
  ui::Color color() const { return color_; }

  // The dot centres for an area (rows top to bottom, dots left to right).
  static std::vector<ui::Point> dotCenters(ui::Size area, double spacing, double diameter);
  // Draws the grid into a rectangle of the canvas.
  static void drawDots(ui::Canvas& canvas, const ui::Rect& area, ui::Color color, double spacing, double diameter);

  void draw(ui::Canvas& canvas) override;

private:
  ui::Color color_;
  double spacing_;
  double diameter_;
};

}  // namespace kep
