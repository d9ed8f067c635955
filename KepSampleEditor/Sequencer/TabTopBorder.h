#pragma once

#include "ui/Path.h"

namespace kep {

// The outline of a tab: up the left side, round the two top corners and down the right side,
// left open at the bottom so that a stroked tab joins the content below it.
struct TabTopBorder {
  double radius = 0;

  ui::Path path(const ui::Rect& rect) const;
};

}  // namespace kep
