#pragma once

#include "ui/Color.h"

#include <optional>

namespace kep {

struct RGBAComponents {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 0;
};

// The colour's red, green, blue and alpha components as the display takes them; nothing for a
// colour that has no such form (components that are not numbers).
std::optional<RGBAComponents> colorDeviceRGBComponents(const ui::Color& color);

// Text colour that reads on a coloured background: black at 0.9 on light backgrounds (luma above
// 0.58, taken on the components as they are), else white at 0.98.
ui::Color contrastingTextColor(const ui::Color& background);

}  // namespace kep
