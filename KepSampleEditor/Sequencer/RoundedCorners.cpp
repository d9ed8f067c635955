/*
 * Builds a closed path around a rectangle in which only the corners flagged in `corners` are
 * rounded.
 */
#include "KepSampleEditor/Sequencer/RoundedCorners.h"

#include <algorithm>

namespace kep {

ui::Path RoundedCorners::path(const ui::Rect& r) const {
  const double limit = std::min(r.width, r.height) * 0.5;
  // The radius is clamped to 0..half the shorter side: a 40×20 rect with radius 15 uses 10, and a
  // negative radius gives square corners.
  const double rr = std::max(0.0, std::min(limit, radius));
  const auto cornerRadius = [&](uint32_t bit) { return (corners.rawValue & bit) != 0 ? rr : 0.0; };
  const double tl = cornerRadius(UIRectCorner::kTopLeft);
  const double tr = cornerRadius(UIRectCorner::kTopRight);
  const double bl = cornerRadius(UIRectCorner::kBottomLeft);
  const double br = cornerRadius(UIRectCorner::kBottomRight);

  // The path runs clockwise from just after the top-left corner; each rounded corner is a
  // quadratic curve whose control point is the sharp corner, and an unflagged corner is a plain
  // line meeting at the corner point.
  ui::Path p;
  p.moveTo({r.minX() + tl, r.minY()});
  p.lineTo({r.maxX() - tr, r.minY()});
  if (tr > 0) p.quadTo({r.maxX(), r.minY()}, {r.maxX(), r.minY() + tr});
  p.lineTo({r.maxX(), r.maxY() - br});
  if (br > 0) p.quadTo({r.maxX(), r.maxY()}, {r.maxX() - br, r.maxY()});
  p.lineTo({r.minX() + bl, r.maxY()});
  if (bl > 0) p.quadTo({r.minX(), r.maxY()}, {r.minX(), r.maxY() - bl});
  p.lineTo({r.minX(), r.minY() + tl});
  if (tl > 0) p.quadTo({r.minX(), r.minY()}, {r.minX() + tl, r.minY()});
  p.close();
  return p;
}

}  // namespace kep
