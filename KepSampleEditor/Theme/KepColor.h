#pragma once

#include "ui/Color.h"

#include <cstdint>

namespace kep {

// Theme colours are the UI layer's sRGB colours with straight alpha.
using KepColor = ui::Color;

// The colour of a packed 0xRRGGBBAA value (theme colours).
KepColor colorFromRGBA(uint32_t packed);

// The opaque colour of a packed 0xRRGGBB value (sequencer colours); clamped to 0..0xFFFFFF first,
// so negative values give black and larger ones white.
KepColor colorFromHex(int64_t hex);

// An opaque colour from fractions 0 to 1.
KepColor makeOpaqueColor(double red, double green, double blue);

// One channel of a packed colour scaled by factor (capped at 255), left in its place. Views shade
// a colour by OR-ing the results for shifts 24, 16 and 8 with the unchanged alpha byte.
uint32_t scaleColorChannel(int shift, uint32_t packed, double factor);

} // namespace kep
