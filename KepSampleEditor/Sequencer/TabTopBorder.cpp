/*
 * Starts at the bottom left, and each top corner is a quadratic curve whose control point is the
 * rectangle's corner.
 */
#include "KepSampleEditor/Sequencer/TabTopBorder.h"

namespace kep {

ui::Path TabTopBorder::path(const ui::Rect& r) const {
  ui::Path p;
  p.moveTo({r.minX(), r.maxY()});
  p.lineTo({r.minX(), r.minY() + radius});
  p.quadTo({r.minX(), r.minY()}, {r.minX() + radius, r.minY()});
  p.lineTo({r.maxX() - radius, r.minY()});
  p.quadTo({r.maxX(), r.minY()}, {r.maxX(), r.minY() + radius});
  p.lineTo({r.maxX(), r.maxY()});
  return p;
}

}  // namespace kep
