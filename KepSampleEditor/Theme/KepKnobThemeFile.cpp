// The theme file format of KepKnobTheme: a forgiving reader and a writer with a fixed layout.
#include "KepSampleEditor/Theme/KepKnobTheme.h"

#include "platform/Base64.h"
#include "platform/Json.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace kep {
namespace {

using nlohmann::json;

// nullptr means the key is missing; the returned pointer refers into object and is valid only
// while object lives.
const json* member(const json& object, std::string_view key) {
  const auto found = object.find(key);
  return found != object.end() ? &*found : nullptr;
}

std::string_view trimSpacesAndTabs(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  // Text made only of spaces and tabs trims to empty.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Returns -1 for anything that is not a hexadecimal digit, which makes the caller refuse the whole
// string.
int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Unsigned 32-bit reading in base 16 as files written elsewhere expect it: an optional "+", or a
// "-" before an all-zero number, then at least one digit; values that do not fit are refused.
std::optional<uint32_t> readUnsignedHex(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    const int digit = hexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint64_t>(digit);
    // Checked after each digit, so the 64-bit accumulator never overflows; "FFFFFFFF" passes and
    // "100000000" is refused at its last digit.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  // "-0" and "-000000" read as 0; any other negative is refused.
  if (negative && value != 0) return std::nullopt;
  return static_cast<uint32_t>(value);
}

// The hexadecimal part of a colour string: trimmed of spaces and tabs, after its "#".
std::optional<std::string_view> colorDigits(const json* value) {
  if (value == nullptr || !value->is_string()) return std::nullopt;
  std::string_view text = trimSpacesAndTabs(value->get_ref<const std::string&>());
  // The "#" is required after trimming, so " #ff0000 " is accepted and "ff0000" is not.
  if (text.empty() || text.front() != '#') return std::nullopt;
  text.remove_prefix(1);
  return text;
}

// Base64 of a data URI payload: characters outside the alphabet (line breaks, blanks, stray
// punctuation) are skipped, the rest must be well-formed with its padding.
std::optional<std::vector<uint8_t>> decodeLenientBase64(std::string_view payload) {
  std::string kept;
  kept.reserve(payload.size());
  for (char c : payload) {
    // The padding character is kept so the strict decoder can check it; line breaks or blanks
    // inside the payload are dropped.
    const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
    if (alphabet) kept.push_back(c);
  }
  return platform::base64Decode(kept);
}

std::string formatHex(const char* format, uint32_t value) {
  char buffer[16];
  // The longest output, from "#%08x", is nine characters plus the terminator, well inside the
  // buffer.
  std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(value));
  return buffer;
}

std::string formatRadius(double value) {
  // The writer must produce valid JSON even for a theme built in code with a broken number.
  if (!std::isfinite(value)) value = defaultNumber(KepThemeNumber::topbarButtonRadius);
  char buffer[512];
  std::to_chars_result result;
  // Whole numbers are written without a fraction (6.0 gives "6"). Others take the shortest form
  // that reads back to the same double (6.5 gives "6.5"). The buffer fits even the largest double
  // in fixed form, which has 309 digits.
  if (value == std::trunc(value)) {
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
  } else {
    result = std::to_chars(buffer, buffer + sizeof buffer, value);
  }
  std::string text(buffer, result.ptr);
  // Negative zero passes the whole-number branch and would otherwise be written "-0".
  return text == "-0" ? "0" : text;
}

} // namespace

const std::string& KepKnobTheme::ParseError::description() const {
  static const std::string notJSON = "Not valid JSON.";
  static const std::string notAnObject = "Expected a JSON object (or { \"theme\": { ... } }).";
  // Returned by reference from function-local statics, so the pointer that what() hands out
  // outlives the call.
  return kind_ == Kind::notJSON ? notJSON : notAnObject;
}

KepKnobTheme::ParseResult KepKnobTheme::parse(std::string_view text, const KepKnobTheme& base) {
  // With exceptions turned off, a syntax error yields a discarded value instead of throwing.
  json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
  // Only an array or an object is a JSON document here; bare scalars count as not JSON.
  if (document.is_discarded() || !(document.is_object() || document.is_array())) {
    throw ParseError(ParseError::Kind::notJSON);
  }
  if (!document.is_object()) throw ParseError(ParseError::Kind::notAnObject);
  return parseObject(document, base);
}

KepKnobTheme::ParseResult KepKnobTheme::parseObject(const json& object, const KepKnobTheme& base) {
  ParseResult result;
  KepKnobTheme& theme = result.theme;
  // Palettes, slots, colours, numbers, the picture and isUserTheme start as the base's. Name and
  // id do not, so they stay absent unless the text gives them, and sourceFile stays empty.
  theme.bodies = base.bodies;
  theme.dials = base.dials;
  theme.slots = base.slots;
  theme.colors = base.colors;
  theme.numbers = base.numbers;
  theme.backgroundImage = base.backgroundImage;
  theme.isUserTheme = base.isUserTheme;

  static const json emptyObject = json::object();
  // A non-object input reads as empty, so every key is skipped and takes the base value.
  const json* source = object.is_object() ? &object : &emptyObject;
  // When "theme" holds an object, only its members are read and keys beside it are ignored; a
  // "theme" of any other type leaves the outer object in use.
  if (const json* wrapped = member(*source, "theme"); wrapped != nullptr && wrapped->is_object()) {
    source = wrapped;
  }
  const json& members = *source;
  auto skip = [&](std::string key) { result.skippedKeys.push_back(std::move(key)); };

  if (const json* value = member(members, "name"); value != nullptr && value->is_string()) {
    theme.name = value->get<std::string>();
  }
  if (const json* value = member(members, "library_id"); value != nullptr && value->is_string()) {
    theme.id = value->get<std::string>();
  }

  // Keys are visited as color1, dial1, color2, dial2 and so on, which is also their order in
  // skippedKeys.
  for (size_t n = 1; n <= kPaletteSize; ++n) {
    const std::string bodyKey = "color" + std::to_string(n);
    if (auto value = parsePaletteColor(member(members, bodyKey))) {
      theme.bodies[n - 1] = *value;
      ++result.recognizedKeyCount;
    } else {
      skip(bodyKey);
    }
    const std::string dialKey = "dial" + std::to_string(n);
    if (auto value = parsePaletteColor(member(members, dialKey))) {
      theme.dials[n - 1] = *value;
      ++result.recognizedKeyCount;
    } else {
      skip(dialKey);
    }
  }

  for (KepThemedKnob knob : allThemedKnobs()) {
    std::string key = "knob_" + std::string(rawValue(knob));
    if (auto slot = parseKnobSlot(member(members, key))) {
      theme.slots[knob] = *slot;
      ++result.recognizedKeyCount;
    } else {
      skip(std::move(key));
    }
  }

  for (KepThemeColor colorKey : allThemeColors()) {
    const std::string_view key = rawValue(colorKey);
    if (auto value = parseColor(member(members, key))) {
      theme.colors[colorKey] = *value;
      ++result.recognizedKeyCount;
    } else {
      // Unlike palettes and slots, a skipped colour is stored explicitly with the base's effective
      // value. The result therefore holds every colour key, even when the base relied on defaults.
      theme.colors[colorKey] = base.rgba(colorKey);
      skip(std::string(key));
    }
  }

  {
    const KepThemeNumber radiusKey = KepThemeNumber::topbarButtonRadius;
    const json* value = member(members, rawValue(radiusKey));
    std::optional<double> radius;
    if (value != nullptr && value->is_number()) {
      const double number = value->get<double>();
      if (std::isfinite(number)) radius = number;
    }
    if (radius) {
      // Zero or negative gives 0 and anything above 14 gives 14: 20 is stored as 14, -3 as 0 and
      // 7.5 as 7.5.
      theme.numbers[radiusKey] = *radius <= 0.0 ? 0.0 : std::min(14.0, *radius);
      ++result.recognizedKeyCount;
    } else {
      theme.numbers[radiusKey] = base.number(radiusKey);
      skip(std::string(rawValue(radiusKey)));
    }
  }

  // An absent key removes the picture even when the base has one, while a present but invalid
  // value keeps the base's picture.
  if (const json* value = member(members, "background_image"); value == nullptr) {
    theme.backgroundImage.reset();
  } else if (auto image = parseImageDataURI(value)) {
    theme.backgroundImage = std::move(*image);
    ++result.recognizedKeyCount;
  } else {
    skip("background_image");
  }

  // One stderr line lists every defaulted key; a file with nothing skipped logs nothing.
  if (!result.skippedKeys.empty()) {
    std::string joined;
    for (const std::string& key : result.skippedKeys) {
      if (!joined.empty()) joined += ", ";
      joined += key;
    }
    std::cerr << "[KepKnobTheme] defaulted keys: " << joined << std::endl;
  }
  return result;
}

std::optional<uint32_t> KepKnobTheme::parsePaletteColor(const json* value) {
  const auto digits = colorDigits(value);
  // Exactly six digits are required: "#1a2b3c" gives 0x1A2B3C, and short forms or forms with alpha
  // are refused.
  if (!digits || digits->size() != 6) return std::nullopt;
  return readUnsignedHex(*digits);
}

std::optional<int> KepKnobTheme::parseKnobSlot(const json* value) {
  if (value == nullptr) return std::nullopt;
  if (value->is_number_integer()) {
    // Unsigned and signed integers alike; anything outside 1..10 is refused before narrowing.
    if (value->is_number_unsigned()) {
      const auto slot = value->get<uint64_t>();
      if (slot >= 1 && slot <= kPaletteSize) return static_cast<int>(slot);
      return std::nullopt;
    }
    const auto slot = value->get<int64_t>();
    if (slot >= 1 && slot <= static_cast<int64_t>(kPaletteSize)) return static_cast<int>(slot);
    return std::nullopt;
  }
  if (value->is_number_float()) {
    const double number = value->get<double>();
    // A float is accepted only when it is whole and inside the range, so 3.0 gives 3 while 3.5 or
    // 1e300 is refused.
    if (std::isfinite(number) && number == std::round(number) && number >= 1.0 &&
        number <= static_cast<double>(kPaletteSize)) {
      return static_cast<int>(number);
    }
  }
  return std::nullopt;
}

std::optional<uint32_t> KepKnobTheme::parseColor(const json* value) {
  const auto digits = colorDigits(value);
  if (!digits) return std::nullopt;
  const auto number = readUnsignedHex(*digits);
  if (!number) return std::nullopt;
  if (digits->size() == 8) return *number;
  // Six digits get an opaque alpha byte, so "#102030" gives 0x102030FF; eight digits are taken as
  // RRGGBBAA, and other lengths are refused.
  if (digits->size() == 6) return *number * 256u + 255u;
  return std::nullopt;
}

std::optional<KepThemeImage> KepKnobTheme::parseImageDataURI(const json* value) {
  if (value == nullptr || !value->is_string()) return std::nullopt;
  std::string_view text = value->get_ref<const std::string&>();
  constexpr std::string_view scheme = "data:";
  constexpr std::string_view base64Marker = ";base64";
  if (!text.starts_with(scheme)) return std::nullopt;
  text.remove_prefix(scheme.size());
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::string_view header = text.substr(0, comma);
  // The header must be exactly the MIME type followed by ";base64", so a header with extra
  // parameters, such as a charset, is refused.
  if (!header.ends_with(base64Marker)) return std::nullopt;
  header.remove_suffix(base64Marker.size());
  if (header != "image/png" && header != "image/jpeg") return std::nullopt;
  auto bytes = decodeLenientBase64(text.substr(comma + 1));
  // A payload that decodes to no bytes is refused as well.
  if (!bytes || bytes->empty()) return std::nullopt;
  return KepThemeImage{std::move(*bytes), std::string(header)};
}

std::string KepKnobTheme::exportJSON(const KepKnobTheme& theme) {
  std::vector<std::string> lines;
  lines.reserve(140);
  auto add = [&](std::string_view key, std::string value) {
    std::string line = "    \"";
    line += key;
    line += "\": ";
    line += value;
    lines.push_back(std::move(line));
  };
  // Used only for values that need no escaping, such as the hex colour strings.
  auto quoted = [](std::string text) { return "\"" + text + "\""; };

  add("version", "1");
  if (theme.name) add("name", jsonStringLiteral(*theme.name));
  if (theme.id) add("library_id", jsonStringLiteral(*theme.id));
  for (size_t n = 1; n <= kPaletteSize; ++n) {
    add("color" + std::to_string(n), quoted(formatHex("#%06x", theme.bodies[n - 1] & 0xFFFFFFu)));
    add("dial" + std::to_string(n), quoted(formatHex("#%06x", theme.dials[n - 1] & 0xFFFFFFu)));
  }
  for (KepThemedKnob knob : allThemedKnobs()) {
    const auto found = theme.slots.find(knob);
    // An absent knob is written as slot 1, the slot slotIndex uses for it, so rereading the file
    // shows the same knob.
    const int slot = found != theme.slots.end() ? found->second : 1;
    add("knob_" + std::string(rawValue(knob)), std::to_string(slot));
  }
  for (KepThemeColor key : allThemeColors()) {
    const uint32_t value = theme.rgba(key);
    // Opaque colours drop the alpha byte: 0x102030FF is written "#102030" and 0x10203080 as
    // "#10203080", and parseColor reads both back to the same value.
    add(rawValue(key), quoted((value & 0xFFu) == 0xFFu ? formatHex("#%06x", value >> 8)
                                                        : formatHex("#%08x", value)));
  }
  add(rawValue(KepThemeNumber::topbarButtonRadius),
      formatRadius(theme.number(KepThemeNumber::topbarButtonRadius)));
  if (theme.backgroundImage) {
    const KepThemeImage& image = *theme.backgroundImage;
    // Base64 needs no escaping; only a MIME type set from code could.
    const std::string mime = json(image.mimeType).dump(-1, ' ', false, json::error_handler_t::replace);
    add("background_image", "\"data:" + mime.substr(1, mime.size() - 2) + ";base64," +
                                platform::base64Encode(image.data) + "\"");
  }

  // Every line but the last gets a trailing comma; members are indented four spaces inside a
  // two-space "theme" wrapper.
  std::string text = "{\n  \"theme\": {\n";
  for (size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    if (i + 1 < lines.size()) text += ',';
    text += '\n';
  }
  text += "  }\n}";
  return text;
}

std::string jsonStringLiteral(std::string_view text) {
  // Written as the one element of an array by the shared JSON writer (solidus escaped, invalid
  // UTF-8 replaced), then unwrapped.
  platform::json::WriteStyle style = platform::json::WriteStyle::compactSorted();
  style.escapeSlashes = true;
  try {
    const std::string array = platform::json::write(json::array({std::string(text)}), style);
    // For "a/b" the writer gives ["a\/b"], and removing the brackets leaves "a\/b" with its
    // quotation marks.
    if (array.size() >= 4 && array.front() == '[' && array.back() == ']') {
      return array.substr(1, array.size() - 2);
    }
  } catch (...) {
  }
  // Any exception or unexpected shape yields an empty string literal, so the caller always gets
  // valid JSON.
  return "\"\"";
}

} // namespace kep
