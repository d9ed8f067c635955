/*
 * Snaps rectangles to device pixels by rounding their edges rather than their sizes, so shared
 * edges stay shared.
 */
#include "KepSampleEditor/Controls/KepRect.h"

#include <cmath>

namespace kep {

KepRect snapToPixelGrid(double scale, double x, double y, double w, double h) {
  if (!(scale > 0)) return {x, y, w, h};
  // std::round takes halves away from zero.
  const double sx = std::round(x * scale) / scale;
  const double sy = std::round(y * scale) / scale;
  // The width comes from the rounded right edge. With scale 2, x 0.3 and w 1.0: sx = round(0.6) /
  // 2 = 0.5, and the right edge is round(2.6) / 2 = 1.5, so the width is 1.0.
  double sw = std::round((x + w) * scale) / scale - sx;
  double sh = std::round((y + h) * scale) / scale - sy;
  const double pixel = 1 / scale;
  if (sw <= pixel) sw = pixel;
  if (sh <= pixel) sh = pixel;
  return {sx, sy, sw, sh};
}

}  // namespace kep
