/*
 * Reads and writes theme records as JSON. parseThemeJson starts from a base record and reads keys
 * either at the top level or inside a "theme" object. It counts every key that parsed, so a caller
 * can tell a theme file from unrelated JSON; bad colour, knob and radius values keep the base
 * value. writeThemeJson emits the same keys under "theme" with version 1, colours as lowercase
 * "#rrggbb" or "#rrggbbaa" and the picture as a base64 data URI. The remaining helpers build file
 * names and strip numeric prefixes from display names.
 */
#include "vst3/winui/Theme/ThemeJson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/Json.h"
#include "platform/Text.h"
#include "vst3/winui/Document/EditorBase64.h"

namespace kep::vst3::winui {

namespace {

using nlohmann::json;

// The six bytes C isspace accepts in the "C" locale, tested without depending on the current
// locale.
bool isThemeSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The hexadecimal digits of "#..." with every white space removed, when they number `digits`.
std::optional<uint32_t> hexColour(const json& value, size_t digits) {
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        // White space anywhere is dropped, so "# 12 34 56" reads as 0x123456.
        if (!isThemeSpace(static_cast<unsigned char>(c))) kept.push_back(c);
    }
    // Needs '#' followed by exactly `digits` characters, each a hexadecimal digit.
    if (kept.size() != digits + 1 || kept.front() != '#') return std::nullopt;
    uint32_t number = 0;
    for (size_t i = 1; i < kept.size(); ++i) {
        const int digit = platform::hexDigitValue(kept[i]);
        if (digit < 0) return std::nullopt;
        number = number * 16 + static_cast<uint32_t>(digit);
    }
    return number;
}

const json* member(const json& object, std::string_view key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::optional<int32_t> knobPair(const json& value) {
    if (!value.is_number()) return std::nullopt;
    const double number = value.get<double>();
    // Only whole numbers from 1 to kThemePairCount are accepted; 0 and 2.5 are skipped.
    if (number != std::floor(number) || number < 1.0 || number > static_cast<double>(kThemePairCount)) {
        return std::nullopt;
    }
    return static_cast<int32_t>(number);
}

std::string hexText(const char* format, uint32_t value) {
    char buffer[16];
    // 16 bytes hold the longest output, '#' with eight digits and the terminator.
    std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(value));
    return buffer;
}

} // namespace

std::optional<uint32_t> parseHexRgb(const json& value) {
    return hexColour(value, 6);
}

std::optional<uint32_t> parseHexRgba(const json& value) {
    // Six digits are opaque: "#102030" gives 0x102030FF. Otherwise eight digits are read as
    // RRGGBBAA.
    if (auto opaque = hexColour(value, 6)) return *opaque * 256u + 255u;
    return hexColour(value, 8);
}

std::optional<ThemeImage> decodeImageDataUri(std::string_view text) {
    constexpr std::string_view scheme = "data:";
    constexpr std::string_view marker = ";base64";
    // Accepts only "data:image/png;base64," or "data:image/jpeg;base64," followed by the payload.
    // Any other parameter before ";base64" makes the header differ and is refused.
    if (!text.starts_with(scheme)) return std::nullopt;
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    std::string_view header = text.substr(scheme.size(), comma - scheme.size());
    if (!header.ends_with(marker)) return std::nullopt;
    header.remove_suffix(marker.size());
    if (header != "image/png" && header != "image/jpeg") return std::nullopt;
    auto bytes = decodeBase64(text.substr(comma + 1));
    // A payload that decodes to nothing is refused as well.
    if (!bytes || bytes->empty()) return std::nullopt;
    return ThemeImage{std::move(*bytes), std::string(header)};
}

std::optional<ThemeParseResult> parseThemeJson(std::string_view text, const ThemeRecord& base) {
    const auto root = platform::json::parse(text);
    if (!root || !root->is_object()) return std::nullopt;
    const json* source = &*root;
    // A "theme" object, when present, is read in place of the root; a non-object "theme" is
    // ignored.
    if (const json* wrapped = member(*root, "theme"); wrapped != nullptr && wrapped->is_object()) source = wrapped;

    ThemeParseResult result{base, 0};
    ThemeRecord& theme = result.theme;
    const json* name = member(*source, "name");
    // name and library_id are always overwritten: a missing or non-string value gives empty, not
    // the base's value. A parsed theme is never marked as a user theme.
    theme.name = name != nullptr && name->is_string() ? name->get<std::string>() : std::string();
    const json* id = member(*source, "library_id");
    theme.library_id = id != nullptr && id->is_string() ? id->get<std::string>() : std::string();
    theme.isUserTheme = false;

    // Keys color1..colorN and dial1..dialN fill indexes 0..N-1, each counted only when it parses.
    for (size_t i = 1; i <= kThemePairCount; ++i) {
        if (const json* value = member(*source, "color" + std::to_string(i))) {
            if (auto colour = parseHexRgb(*value)) {
                theme.colors[i - 1] = *colour;
                ++result.recognisedCount;
            }
        }
        if (const json* value = member(*source, "dial" + std::to_string(i))) {
            if (auto colour = parseHexRgb(*value)) {
                theme.dials[i - 1] = *colour;
                ++result.recognisedCount;
            }
        }
    }
    for (size_t k = 0; k < kThemeKnobCount; ++k) {
        if (const json* value = member(*source, themeKnobKeys()[k].key)) {
            if (auto pair = knobPair(*value)) {
                theme.knobPairs[k] = *pair;
                ++result.recognisedCount;
            }
        }
    }
    for (size_t p = 0; p < kThemePaletteCount; ++p) {
        if (const json* value = member(*source, themePaletteKeys()[p].key)) {
            if (auto colour = parseHexRgba(*value)) {
                theme.palette[p] = *colour;
                ++result.recognisedCount;
            }
        }
    }
    if (const json* value = member(*source, "topbar_button_radius"); value != nullptr && value->is_number()) {
        const double radius = value->get<double>();
        // Negative radii become 0 and radii above 14 become 14, so 20 gives 14. Any number counts
        // as recognised.
        theme.topbarButtonRadius = radius < 0 ? 0.0 : std::min(radius, 14.0);
        ++result.recognisedCount;
    }
    // A missing key removes the base's picture. A value that is not a string, or does not decode,
    // keeps the base's picture and is not counted.
    if (const json* value = member(*source, "background_image"); value == nullptr) {
        theme.backgroundImage.reset();
    } else if (value->is_string()) {
        if (auto image = decodeImageDataUri(value->get_ref<const std::string&>())) {
            theme.backgroundImage = std::move(*image);
            ++result.recognisedCount;
        }
    }
    return result;
}

std::string writeThemeJson(const ThemeRecord& theme) {
    json object = json::object();
    object["version"] = 1;
    if (!theme.name.empty()) object["name"] = theme.name;
    if (!theme.library_id.empty()) object["library_id"] = theme.library_id;
    for (size_t i = 1; i <= kThemePairCount; ++i) {
        // Masked to 24 bits, so any upper byte never reaches the file.
        object["color" + std::to_string(i)] = hexText("#%06x", theme.colors[i - 1] & 0xFFFFFFu);
        object["dial" + std::to_string(i)] = hexText("#%06x", theme.dials[i - 1] & 0xFFFFFFu);
    }
    for (size_t k = 0; k < kThemeKnobCount; ++k) object[std::string(themeKnobKeys()[k].key)] = theme.knobPairs[k];
    for (size_t p = 0; p < kThemePaletteCount; ++p) {
        const uint32_t value = theme.palette[p];
        object[std::string(themePaletteKeys()[p].key)] =
            (value & 0xFFu) == 0xFFu ? hexText("#%06x", value >> 8) : hexText("#%08x", value);
    }
    // A radius set from code could be out of range or not a number; files carry a valid one.
    const double radius = std::isfinite(theme.topbarButtonRadius) ? theme.topbarButtonRadius : 2.0;
    object["topbar_button_radius"] = radius;
    if (theme.backgroundImage) {
        object["background_image"] =
            "data:" + theme.backgroundImage->mimeType + ";base64," + encodeBase64(theme.backgroundImage->bytes);
    }
    // Written under a "theme" key, indented by two spaces.
    return platform::json::write(json{{"theme", std::move(object)}}, platform::json::WriteStyle::indented(2));
}

std::string sanitizeThemeFileName(std::string_view text) {
    // Control bytes below 0x20 and these characters are removed before trimming.
    constexpr std::string_view dropped = "\"*/:<>?\\|";
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || dropped.find(c) != std::string_view::npos) continue;
        kept.push_back(c);
    }
    size_t first = 0;
    size_t last = kept.size();
    while (first < last && isThemeSpace(static_cast<unsigned char>(kept[first]))) ++first;
    while (last > first && isThemeSpace(static_cast<unsigned char>(kept[last - 1]))) --last;
    while (first < last && kept[first] == '.') ++first;
    const std::string_view core(kept.data() + first, last - first);
    // A name with nothing left becomes "theme".
    if (core.empty()) return "theme";
    if (core.size() <= 120) return std::string(core);
    // Longer names are cut to 120 bytes, and an empty cut also falls back to "theme".
    std::string cut = platform::truncateUtf8Bytes(core, 120);
    return cut.empty() ? "theme" : cut;
}

DisplayName stripNumericPrefix(std::string_view name) {
    const size_t dot = name.find('.');
    // A prefix needs at least one digit before the first dot and something after it. "01.Dark"
    // gives "Dark", while ".Dark", "01." and "A1.Dark" come back unchanged with false.
    if (dot == std::string_view::npos || dot < 1 || dot + 1 >= name.size()) return {std::string(name), false};
    for (size_t i = 0; i < dot; ++i) {
        if (name[i] < '0' || name[i] > '9') return {std::string(name), false};
    }
    return {std::string(name.substr(dot + 1)), true};
}

} // namespace kep::vst3::winui
