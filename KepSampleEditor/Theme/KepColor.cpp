/*
 * Converts packed integer colours to the UI colour type's fractions and scales single channels of
 * a packed value; the functions are independent of each other.
 */
#include "KepSampleEditor/Theme/KepColor.h"

#include <algorithm>
#include <cmath>

namespace kep {

KepColor colorFromRGBA(uint32_t packed) {
  return KepColor{
      static_cast<double>((packed >> 24) & 0xFFu) / 255.0,
      static_cast<double>((packed >> 16) & 0xFFu) / 255.0,
      static_cast<double>((packed >> 8) & 0xFFu) / 255.0,
      static_cast<double>(packed & 0xFFu) / 255.0,
  };
}

KepColor colorFromHex(int64_t hex) {
  const auto value = static_cast<uint32_t>(std::clamp<int64_t>(hex, 0, 0xFFFFFF));
  return makeOpaqueColor(static_cast<double>((value >> 16) & 0xFFu) / 255.0,
                         static_cast<double>((value >> 8) & 0xFFu) / 255.0,
                         static_cast<double>(value & 0xFFu) / 255.0);
}

KepColor makeOpaqueColor(double red, double green, double blue) {
  return KepColor{red, green, blue, 1.0};
}

uint32_t scaleColorChannel(int shift, uint32_t packed, double factor) {
  // Shifts outside 0..31 would be undefined on a 32-bit value, so they give 0.
  if (shift < 0 || shift >= 32) return 0;
  const uint32_t channel = (packed >> shift) & 0xFFu;
  // A NaN or negative factor would make the conversion below undefined; treat it as black.
  if (!(factor > 0.0)) return 0;
  const double scaled = std::min(static_cast<double>(channel) * factor, 255.0);
  // The cast truncates and the result goes back to its shift: channel 64 times 1.5 is 96, so shift
  // 16 yields 0x600000; 128 times 3 is capped at 255.
  return static_cast<uint32_t>(scaled) << shift;
}

} // namespace kep
