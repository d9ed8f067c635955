/*
 * Chooses black or white text for a background by weighting its red, green and blue components
 * into a luma, once the components are known to be finite numbers.
 */
#include "KepSampleEditor/Sequencer/ContrastingTextColor.h"

#include <cmath>

namespace kep {

std::optional<RGBAComponents> colorDeviceRGBComponents(const ui::Color& color) {
  // Our colours are sRGB already, which is what the display takes.
  if (!std::isfinite(color.red) || !std::isfinite(color.green) || !std::isfinite(color.blue) ||
      !std::isfinite(color.alpha)) {
    return std::nullopt;
  }
  return RGBAComponents{color.red, color.green, color.blue, color.alpha};
}

ui::Color contrastingTextColor(const ui::Color& background) {
  const auto c = colorDeviceRGBComponents(background);
  // NaN or infinite components fall back to black text.
  if (!c) return ui::Color::black(0.9);
  // Example: pure yellow (1, 1, 0) gives 0.2126 + 0.7152 = 0.9278, above 0.58, so black text.
  const double luma = 0.2126 * c->red + 0.7152 * c->green + 0.0722 * c->blue;
  return luma > 0.58 ? ui::Color::black(0.9) : ui::Color::white(0.98);
}

}  // namespace kep
