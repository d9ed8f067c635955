/*
 * Builds the built-in theme once and answers lookups on any theme. Stored colours and numbers win
 * over the per-key defaults. A knob's stored slot picks its entry in both the body and dial
 * palettes. The two comparisons differ in whether defaults are filled in before comparing.
 */
#include "KepSampleEditor/Theme/KepKnobTheme.h"

#include <algorithm>

namespace kep {
namespace {

KepColor opaquePaletteColor(uint32_t packed) {
  // The top byte of a palette entry is ignored, and the colour is always opaque.
  return makeOpaqueColor(static_cast<double>((packed >> 16) & 0xFFu) / 255.0,
                         static_cast<double>((packed >> 8) & 0xFFu) / 255.0,
                         static_cast<double>(packed & 0xFFu) / 255.0);
}

KepKnobTheme makeBuiltInDefault() {
  KepKnobTheme theme;
  theme.name = "Default";
  theme.bodies = {0xE0A15E, 0xBCB6A3, 0x8C79A7, 0x6E7179, 0x64A5B6,
                  0x429984, 0x8DCFD8, 0xC96B6B, 0xD4C26A, 0xE8E6DF};
  // Every dial slot shares one colour; each knob gets its slot from defaultKnobSlot.
  theme.dials.fill(0x101012);
  for (KepThemedKnob knob : allThemedKnobs()) theme.slots[knob] = defaultKnobSlot(knob);
  return theme;
}

} // namespace

const KepKnobTheme& KepKnobTheme::builtInDefault() {
  static const KepKnobTheme theme = makeBuiltInDefault();
  return theme;
}

uint32_t KepKnobTheme::rgba(KepThemeColor key) const {
  const auto found = colors.find(key);
  return found != colors.end() ? found->second : defaultRGBA(key);
}

double KepKnobTheme::number(KepThemeNumber key) const {
  const auto found = numbers.find(key);
  return found != numbers.end() ? found->second : defaultNumber(key);
}

int KepKnobTheme::slotIndex(KepThemedKnob knob) const {
  const auto found = slots.find(knob);
  const int slot = found != slots.end() ? found->second : 1;
  // Stored slots come from code as well as files: keep the index inside the palette.
  return std::clamp(slot, 1, static_cast<int>(kPaletteSize)) - 1;
}

KepColor KepKnobTheme::bodyColor(KepThemedKnob knob) const {
  return opaquePaletteColor(bodies[static_cast<size_t>(slotIndex(knob))]);
}

KepColor KepKnobTheme::dialColor(KepThemedKnob knob) const {
  return opaquePaletteColor(dials[static_cast<size_t>(slotIndex(knob))]);
}

bool KepKnobTheme::equals(const KepKnobTheme& other) const {
  return name == other.name && id == other.id && isUserTheme == other.isUserTheme &&
         backgroundImage == other.backgroundImage && bodies == other.bodies &&
         dials == other.dials && slots == other.slots && colors == other.colors &&
         numbers == other.numbers;
}

bool KepKnobTheme::hasSameLook(const KepKnobTheme& other) const {
  // Slots are compared as stored maps, so a missing knob and one stored at slot 1 differ here even
  // though both show slot 1.
  if (bodies != other.bodies || dials != other.dials || slots != other.slots) return false;
  if (backgroundImage != other.backgroundImage) return false;
  if (number(KepThemeNumber::topbarButtonRadius) !=
      other.number(KepThemeNumber::topbarButtonRadius)) {
    return false;
  }
  // Colours are compared after defaults are filled in, so an absent key equals a stored copy of
  // its default.
  for (KepThemeColor key : allThemeColors()) {
    if (rgba(key) != other.rgba(key)) return false;
  }
  return true;
}

} // namespace kep
