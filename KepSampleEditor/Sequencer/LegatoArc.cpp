#include "KepSampleEditor/Sequencer/LegatoArc.h"

namespace kep {

// The control point at 0.08 h pulls the curve's midpoint to 0.4 h: a quarter of each end plus half
// of the control height, 0.36 + 0.04.
ui::Path legatoArcPath(ui::Size size) {
  const double w = size.width;
  const double h = size.height;
  return ui::Path().moveTo({0, 0.72 * h}).quadTo({0.5 * w, 0.08 * h}, {w, 0.72 * h});
}

}  // namespace kep
