#pragma once

#include "KepSampleEditor/Sequencer/UIRectCorner.h"
#include "ui/Path.h"

namespace kep {

// A rectangle with some corners rounded by quadratic curves (the corner point as control); the
// radius never exceeds half the shorter side.
struct RoundedCorners {
  double radius = 0;
  UIRectCorner corners;

  ui::Path path(const ui::Rect& rect) const;
};

}  // namespace kep
