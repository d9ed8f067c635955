/*
 * Maps each theme number to its theme-file key and back, and supplies its default; a new enum case
 * needs an entry in each of the three functions.
 */
#include "KepSampleEditor/Theme/KepThemeNumber.h"

namespace kep {

std::string_view rawValue(KepThemeNumber number) {
  switch (number) {
    case KepThemeNumber::topbarButtonRadius: return "topbar_button_radius";
  }
  return {};
}

std::optional<KepThemeNumber> themeNumberFromRawValue(std::string_view text) {
  if (text == "topbar_button_radius") return KepThemeNumber::topbarButtonRadius;
  return std::nullopt;
}

double defaultNumber(KepThemeNumber number) {
  switch (number) {
    case KepThemeNumber::topbarButtonRadius: return 2.0;
  }
  return 0.0;
}

} // namespace kep
