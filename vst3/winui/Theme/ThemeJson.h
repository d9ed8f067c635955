#pragma once
// The theme JSON text as the drawn editor reads and writes it: {"theme": {...}} or a bare object
// of "color1".."color10", "dial1".."dial10", the "knob_" pairs, the palette keys,
// "topbar_button_radius" and "background_image" (a PNG or JPEG data URI). The reader never throws
// and skips bad members one by one; the writer always succeeds. Also the two name rules used
// when themes are stored as files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "vst3/winui/Theme/ThemeRecord.h"

namespace kep::vst3::winui {

struct ThemeParseResult {
    ThemeRecord theme;
    // Members read into the theme; name and library id do not count. A JSON file that is no
    // theme has a count of 0.
    int recognisedCount = 0;
};

// Nothing for invalid JSON or a root that is not an object. Values that are absent or not
// accepted keep the base's, except the background picture, which an absent member removes.
// The name and library id come from the text (empty when absent); isUserTheme is false.
std::optional<ThemeParseResult> parseThemeJson(std::string_view text, const ThemeRecord& base);

// {"theme": {...}} indented by 2 with sorted keys, hexadecimal in lower case, non-ASCII text as
// UTF-8. Name and library id only when not empty.
std::string writeThemeJson(const ThemeRecord& theme);

// "#rrggbb" (white space anywhere ignored): 0xRRGGBB.
std::optional<uint32_t> parseHexRgb(const nlohmann::json& value);
// "#rrggbb" (opaque) or "#rrggbbaa": 0xRRGGBBAA.
std::optional<uint32_t> parseHexRgba(const nlohmann::json& value);
// "data:image/png;base64,..." or "data:image/jpeg;base64,..." with at least one byte.
std::optional<ThemeImage> decodeImageDataUri(std::string_view text);

// A file stem from a theme's name: control characters and " * / : < > ? \ | dropped, white space
// trimmed, leading dots removed, at most 120 bytes without splitting a character; "theme" when
// nothing is left.
std::string sanitizeThemeFileName(std::string_view text);

struct DisplayName {
    std::string name;
    bool hadPrefix = false;
};
// "01.Dark" shows as "Dark": a run of digits and a dot in front of at least one more character.
DisplayName stripNumericPrefix(std::string_view name);

} // namespace kep::vst3::winui
