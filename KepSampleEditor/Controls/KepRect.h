#pragma once

#include "ui/Geometry.h"

namespace kep {

// A rectangle on the design canvas, in points; (x, y) is the top-left corner and y grows downward.
struct KepRect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;

  bool operator==(const KepRect&) const = default;
  ui::Rect uiRect() const { return {x, y, w, h}; }
};

// The rectangle snapped to a grid of `scale` device pixels per point. Left and right (top and
// bottom) edges snap on their own, so rectangles sharing an edge keep sharing it; nothing shrinks
// below one device pixel. A scale that is not greater than 0 leaves the rectangle unchanged.
KepRect snapToPixelGrid(double scale, double x, double y, double w, double h);
inline KepRect snapToPixelGrid(double scale, const KepRect& r) { return snapToPixelGrid(scale, r.x, r.y, r.w, r.h); }

}  // namespace kep
