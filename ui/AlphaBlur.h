#pragma once
// Blurs an 8-bit alpha mask in place: three box passes in each direction, close to a Gaussian.

#include <cstdint>

namespace kep::ui {

// sigma in pixels; does nothing when it is below a tenth of a pixel.
void blurAlphaMask(uint8_t* data, int width, int height, int stride, double sigma);

} // namespace kep::ui
