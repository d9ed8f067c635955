/*
 * Draws a floppy-disk icon as three stroked outlines defined on a 24-unit grid and scaled to the
 * smaller side of the bounds. setColor replaces the theme colour and asks for a redraw.
 */
#include "KepSampleEditor/Window/TopBarFloppyDiskIcon.h"

#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"

#include <algorithm>

namespace kep {

TopBarFloppyDiskIcon::TopBarFloppyDiskIcon() {
  setIdentifier("floppy");
  setHitTestMode(ui::HitTestMode::none);
}

void TopBarFloppyDiskIcon::setColor(std::optional<ui::Color> color) {
  color_ = color;
  setNeedsDisplay();
}

std::array<ui::Path, 3> TopBarFloppyDiskIcon::paths(double side) {
  // k maps grid units to points: a 48-point side gives k = 2, so the corner (19, 21) lands at (38,
  // 42).
  const double k = side / 24;
  auto p = [k](double x, double y) { return ui::Point{x * k, y * k}; };
  ui::Path body;
  body.moveTo(p(5, 3)).lineTo(p(16, 3)).lineTo(p(19, 6)).lineTo(p(19, 19)).quadTo(p(19, 21), p(17, 21));
  body.lineTo(p(5, 21)).quadTo(p(3, 21), p(3, 19)).lineTo(p(3, 5)).quadTo(p(3, 3), p(5, 3)).close();
  ui::Path shutter;
  shutter.moveTo(p(8, 3)).lineTo(p(8, 9)).lineTo(p(15, 9)).lineTo(p(15, 3));
  ui::Path label;
  label.moveTo(p(7, 21)).lineTo(p(7, 14)).lineTo(p(17, 14)).lineTo(p(17, 21));
  return {body, shutter, label};
}

void TopBarFloppyDiskIcon::draw(ui::Canvas& canvas) {
  const ui::Rect b = bounds();
  const double side = std::min(b.width, b.height);
  // The negated comparison also returns on NaN, not only on zero or negative sides.
  if (!(side > 0)) return;
  const ui::Color color = color_ ? *color_ : environment(KepThemeKey).color(KepThemeColor::topbarText);
  ui::Canvas::Scope scope(canvas);
  // Moves the origin so the square of `side` points is centred in the bounds, where the paths are
  // drawn from (0, 0).
  canvas.translate(b.midX() - side / 2, b.midY() - side / 2);
  // Line width is 2 grid units scaled the same way: 2 points at side 24.
  const ui::StrokeStyle style = ui::StrokeStyle::centered(2 * side / 24, ui::LineCap::round, ui::LineJoin::round);
  for (const ui::Path& path : paths(side)) canvas.stroke(path, color, style);
}

}  // namespace kep
