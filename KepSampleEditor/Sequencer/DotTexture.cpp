/*
 * Draws a grid of filled dots in a view that takes no presses. dotCenters lays out the centres
 * from an area size, drawDots shifts them into a canvas rectangle and fills them as one path, and
 * draw passes in the view's bounds and stored settings.
 */
#include "KepSampleEditor/Sequencer/DotTexture.h"

#include "ui/Canvas.h"

#include <cmath>

namespace kep {

DotTexture::DotTexture(ui::Color color, double spacing, double diameter)
    : color_(color), spacing_(spacing), diameter_(diameter) {
  setHitTestMode(ui::HitTestMode::none);
}

void DotTexture::setColor(ui::Color color) {
  // An equal colour skips the redraw.
  if (color == color_) return;
  color_ = color;
  setNeedsDisplay();
}

std::vector<ui::Point> DotTexture::dotCenters(ui::Size area, double spacing, double diameter) {
  std::vector<ui::Point> centers;
  // A grid that would not advance (or nothing to draw) draws no dots at all.
  if (!(spacing > 0) || !(diameter > 0) || !std::isfinite(spacing) || !std::isfinite(area.width) ||
      !std::isfinite(area.height)) {
    return centers;
  }
  const double r = diameter / 2;
  // Example: diameter 4, spacing 10 and height 25 give rows at y 2, 12 and 22. A centre can lie
  // closer to the far edge than a radius, so the last dots may extend past the area.
  for (double y = r; y <= area.height; y += spacing) {
    for (double x = r; x <= area.width; x += spacing) centers.push_back({x, y});
  }
  return centers;
}

void DotTexture::drawDots(ui::Canvas& canvas, const ui::Rect& area, ui::Color color, double spacing, double diameter) {
  const auto centers = dotCenters(area.size(), spacing, diameter);
  if (centers.empty()) return;
  ui::Path dots;
  for (const ui::Point& c : centers) dots.addCircle({area.x + c.x, area.y + c.y}, diameter / 2);
  canvas.fill(dots, color);
}

void DotTexture::draw(ui::Canvas& canvas) { drawDots(canvas, bounds(), color_, spacing_, diameter_); }

}  // namespace kep
