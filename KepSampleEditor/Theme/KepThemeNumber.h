#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kep {

// The numbers a theme can set.
enum class KepThemeNumber : uint8_t {
  topbarButtonRadius,
};

// The key in theme files ("topbar_button_radius").
std::string_view rawValue(KepThemeNumber number);

std::optional<KepThemeNumber> themeNumberFromRawValue(std::string_view text);

// The value a theme shows when it stores no override (2 points for the button radius).
double defaultNumber(KepThemeNumber number);

} // namespace kep
