/*
 * Tests how KepKnobTheme reads and writes JSON. exportJSON's exact layout is checked against a
 * golden file and the shipped resource, followed by round trips and parse errors. The single-value
 * readers are covered for palette colours, RGBA colours, knob slots, the button radius and
 * background image data URIs, along with jsonStringLiteral. Test parses go through quietly, which
 * captures stderr so the reader's defaulted-key report stays out of the output. Each parse lays a
 * document over a base theme: a missing or invalid key keeps the base's value and is listed in
 * skippedKeys, and a valid one adds to recognizedKeyCount. The exception is a missing
 * background_image, which drops the picture.
 */
#include "KepSampleEditor/Theme/KepKnobTheme.h"

#include "platform/Base64.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include "tests/support/TestPaths.h"

namespace kep {
namespace {

using nlohmann::json;

// The built-in default serves as the base theme for most parses.
const KepKnobTheme& base() { return KepKnobTheme::builtInDefault(); }

// Parses without letting the reader's report of defaulted keys fill the test output.
template <typename Parse>
auto quietly(Parse parse) {
  // The capture is ended on both paths, so a ParseError that reaches the test does not leave
  // stderr redirected.
  testing::internal::CaptureStderr();
  try {
    auto result = parse();
    testing::internal::GetCapturedStderr();
    return result;
  } catch (...) {
    testing::internal::GetCapturedStderr();
    throw;
  }
}

KepKnobTheme::ParseResult parseText(const std::string& text) {
  return quietly([&] { return KepKnobTheme::parse(text, base()); });
}

KepKnobTheme::ParseResult parseJSON(const json& document) {
  return quietly([&] { return KepKnobTheme::parseObject(document, base()); });
}

KepKnobTheme::ParseResult parseOver(const json& document, const KepKnobTheme& over) {
  return quietly([&] { return KepKnobTheme::parseObject(document, over); });
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

size_t countLines(const std::string& text) {
  // Counts newlines plus one, so text without a trailing newline counts its last line; "a\nb"
  // gives 2.
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

TEST(ThemeFile, DefaultThemeMatchesTheGoldenFile) {
  const std::string text = KepKnobTheme::exportJSON(base());
  // Any change to key order, spacing or values of the default theme must also update the golden
  // file.
  EXPECT_EQ(text, readFile(kep::test::testDataDir() + "/KepSampleEditor/default-theme.json"));
  // The shipped built-in theme is the same text.
  EXPECT_EQ(text, readFile(kep::test::sourceDir() + "/resources/01.Default.json"));
}

TEST(ThemeFile, WrittenDefaultThemeReadsBack) {
  const std::string text = KepKnobTheme::exportJSON(base());
  const auto result = parseText(text);
  // The default theme fills 134 recognised keys; version and name are read but not counted.
  EXPECT_EQ(result.recognizedKeyCount, 134);
  EXPECT_TRUE(result.skippedKeys.empty());
  EXPECT_EQ(result.theme.name, "Default");
  // The exported default carries no library_id, so the theme read back has no id.
  EXPECT_FALSE(result.theme.id);
  EXPECT_TRUE(result.theme.hasSameLook(base()));
  // Reading stores every colour explicitly, so the theme read is the fixed point of writing and
  // reading: the same text again, and an exactly equal theme after another round.
  EXPECT_EQ(KepKnobTheme::exportJSON(result.theme), text);
  // After a second round the theme is exactly equal, not just the same look, because reading
  // stored every colour.
  EXPECT_EQ(parseText(KepKnobTheme::exportJSON(result.theme)).theme, result.theme);
}

TEST(ThemeFile, RoundTripKeepsEveryField) {
  KepKnobTheme theme = base();
  // The name mixes a quote, a slash, a backslash, a newline and non-ASCII letters to exercise
  // escaping in both directions.
  theme.name = "Quote \" / back\\slash \n ünï";
  theme.id = "07.Odd";
  theme.bodies[2] = 0x0A0B0C;
  theme.dials[7] = 0xFFFFFF;
  theme.slots[KepThemedKnob::pan] = 10;
  theme.colors[KepThemeColor::bg] = 0x01020304;
  theme.colors[KepThemeColor::topbarBg] = 0x00000000;
  theme.numbers[KepThemeNumber::topbarButtonRadius] = 0.1;
  theme.backgroundImage = KepThemeImage{{0x89, 'P', 'N', 'G', 0, 255}, "image/png"};

  const std::string text = KepKnobTheme::exportJSON(theme);
  // The 4 wrapper lines plus 138 members: version, the 134 look keys, name, library_id and
  // background_image.
  EXPECT_EQ(countLines(text), 4 + 138u);
  EXPECT_NE(text.find("\"bg\": \"#01020304\","), std::string::npos);
  EXPECT_NE(text.find("\"topbar_bg\": \"#00000000\","), std::string::npos);
  EXPECT_NE(text.find("\"topbar_button_radius\": 0.1,"), std::string::npos);
  EXPECT_NE(text.find("\"background_image\": \"data:image/png;base64,iVBORwD/\"\n  }\n}"),
            std::string::npos);

  const auto result = parseText(text);
  // 134 look keys plus background_image; name and id are not counted.
  EXPECT_EQ(result.recognizedKeyCount, 135);
  EXPECT_EQ(result.theme.name, theme.name);
  EXPECT_EQ(result.theme.id, theme.id);
  EXPECT_TRUE(result.theme.hasSameLook(theme));
  EXPECT_EQ(result.theme.backgroundImage, theme.backgroundImage);
  EXPECT_EQ(result.theme.rgba(KepThemeColor::bg), 0x01020304u);
}

TEST(ThemeFile, WriterLayout) {
  // The 135 members are version plus the 134 look keys, so keys missing from the maps are still
  // written.
  KepKnobTheme theme;  // no name, no id, empty maps: every key still written
  theme.numbers[KepThemeNumber::topbarButtonRadius] = 14;
  const std::string text = KepKnobTheme::exportJSON(theme);
  EXPECT_EQ(countLines(text), 4 + 135u);
  EXPECT_TRUE(text.starts_with("{\n  \"theme\": {\n    \"version\": 1,\n    \"color1\": \"#000000\",\n"));
  EXPECT_TRUE(text.ends_with(",\n    \"topbar_button_radius\": 14\n  }\n}"));
  EXPECT_NE(text.find("\"knob_input\": 1,"), std::string::npos);
  EXPECT_NE(text.find("\"panel_border\": \"#8a8f981f\","), std::string::npos);
  EXPECT_TRUE(json::parse(text).is_object());

  // Radius texts: integers plain, others the shortest round-trip form.
  const std::pair<double, const char*> radii[] = {{2, "2"}, {2.5, "2.5"}, {0, "0"}, {1.0 / 3, "0.3333333333333333"}};
  for (const auto& [value, written] : radii) {
    theme.numbers[KepThemeNumber::topbarButtonRadius] = value;
    const std::string line = std::string("\"topbar_button_radius\": ") + written + "\n";
    EXPECT_NE(KepKnobTheme::exportJSON(theme).find(line), std::string::npos) << written;
  }
}

TEST(ThemeFile, ParseErrors) {
  struct Case {
    const char* text;
    KepKnobTheme::ParseError::Kind kind;
  };
  // Empty or broken text, invalid UTF-8 and scalar top-level values all count as notJSON; only an
  // array gives notAnObject.
  const Case cases[] = {
      {"", KepKnobTheme::ParseError::Kind::notJSON},
      {"{", KepKnobTheme::ParseError::Kind::notJSON},
      {"{\"bg\": \"#000000\",}", KepKnobTheme::ParseError::Kind::notJSON},
      {"3", KepKnobTheme::ParseError::Kind::notJSON},
      {"\"theme\"", KepKnobTheme::ParseError::Kind::notJSON},
      {"null", KepKnobTheme::ParseError::Kind::notJSON},
      {"{\"name\": \"\xff\"}", KepKnobTheme::ParseError::Kind::notJSON},
      {"[]", KepKnobTheme::ParseError::Kind::notAnObject},
      {"[{\"theme\": {}}]", KepKnobTheme::ParseError::Kind::notAnObject},
  };
  for (const Case& c : cases) {
    try {
      parseText(c.text);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const KepKnobTheme::ParseError& error) {
      EXPECT_EQ(error.kind(), c.kind) << c.text;
    }
  }
  EXPECT_STREQ(KepKnobTheme::ParseError(KepKnobTheme::ParseError::Kind::notJSON).what(),
               "Not valid JSON.");
  EXPECT_STREQ(KepKnobTheme::ParseError(KepKnobTheme::ParseError::Kind::notAnObject).what(),
               "Expected a JSON object (or { \"theme\": { ... } }).");
}

TEST(ThemeFile, EmptyObjectReportsEveryKey) {
  testing::internal::CaptureStderr();
  KepKnobTheme withImage = base();
  withImage.backgroundImage = KepThemeImage{{1, 2, 3}, "image/png"};
  withImage.colors[KepThemeColor::bg] = 0xABCDEF01;
  withImage.numbers[KepThemeNumber::topbarButtonRadius] = 5;
  // This parse skips quietly so that the defaulted-keys log can be checked.
  const auto result = KepKnobTheme::parse("{}", withImage);
  const std::string log = testing::internal::GetCapturedStderr();

  EXPECT_EQ(result.recognizedKeyCount, 0);
  // The order is the writer's: palette and dial pairs first, knob_input at 20, colours from bg at
  // 36, and topbar_button_radius last.
  ASSERT_EQ(result.skippedKeys.size(), 134u);
  EXPECT_EQ(result.skippedKeys[0], "color1");
  EXPECT_EQ(result.skippedKeys[1], "dial1");
  EXPECT_EQ(result.skippedKeys[2], "color2");
  EXPECT_EQ(result.skippedKeys[20], "knob_input");
  EXPECT_EQ(result.skippedKeys[36], "bg");
  EXPECT_EQ(result.skippedKeys[132], "scene_active_text");
  EXPECT_EQ(result.skippedKeys[133], "topbar_button_radius");
  EXPECT_FALSE(result.theme.name);
  EXPECT_FALSE(result.theme.id);
  EXPECT_FALSE(result.theme.backgroundImage);  // a missing member means no picture
  // All 97 colour keys are stored even though none was in the document.
  EXPECT_EQ(result.theme.colors.size(), 97u);   // defaulted keys are stored explicitly
  // A defaulted key takes the base's value, here a custom bg and radius, not the built-in one.
  EXPECT_EQ(result.theme.rgba(KepThemeColor::bg), 0xABCDEF01u);
  EXPECT_EQ(result.theme.number(KepThemeNumber::topbarButtonRadius), 5.0);
  EXPECT_EQ(result.theme.bodies, withImage.bodies);
  EXPECT_EQ(result.theme.slots, withImage.slots);
  EXPECT_EQ(log.rfind("[KepKnobTheme] defaulted keys: color1, dial1, color2, ", 0), 0u) << log;
  EXPECT_NE(log.find(", scene_active_text, topbar_button_radius\n"), std::string::npos);
}

TEST(ThemeFile, ThemeWrapper) {
  const auto wrapped = parseJSON({{"theme", {{"bg", "#000000"}}}});
  const auto bare = parseJSON({{"bg", "#000000"}});
  EXPECT_EQ(wrapped.theme, bare.theme);
  EXPECT_EQ(wrapped.recognizedKeyCount, 1);
  // A six-digit colour is stored with full alpha FF in the low byte.
  EXPECT_EQ(wrapped.theme.rgba(KepThemeColor::bg), 0x000000FFu);

  // A "theme" member that is no object leaves the top-level members in charge.
  const auto notObject = parseJSON({{"theme", 5}, {"bg", "#000000"}});
  EXPECT_EQ(notObject.theme, bare.theme);
  // With a wrapper, top-level keys beside it are not read.
  const auto beside = parseJSON({{"theme", json::object()}, {"bg", "#000000"}});
  // With an object wrapper present, the top-level bg is ignored and nothing is recognised.
  EXPECT_EQ(beside.recognizedKeyCount, 0);

  // name, library_id and version are read but never counted; any version number is accepted.
  const auto named = parseJSON({{"theme", {{"name", "Night"}, {"library_id", "05.Night"}, {"version", 9}}}});
  EXPECT_EQ(named.theme.name, "Night");
  EXPECT_EQ(named.theme.id, "05.Night");
  EXPECT_EQ(named.recognizedKeyCount, 0);
  // name and library_id of the wrong JSON type leave the fields unset instead of failing the
  // parse.
  const auto wrongTypes = parseJSON({{"name", 3}, {"library_id", nullptr}});
  EXPECT_FALSE(wrongTypes.theme.name);
  EXPECT_FALSE(wrongTypes.theme.id);
}

TEST(ThemeFile, PaletteColors) {
  // Palette colours need '#' and exactly six hex digits in either case, with surrounding spaces or
  // tabs allowed. Alpha, a missing '#', wrong lengths, a leading newline and non-string values are
  // refused.
  const std::pair<json, std::optional<uint32_t>> cases[] = {
      {"#E0A15E", 0xE0A15E},    {" #E0A15E\t", 0xE0A15E}, {"#e0a15e", 0xE0A15E},
      {"#000000", 0x000000},    {"#+abcde", 0x0ABCDE},    {"#-00000", 0},
      {"#e0a15eff", std::nullopt}, {"e0a15e", std::nullopt}, {"#e0a15", std::nullopt},
      {"#e0a15e0", std::nullopt},  {"#gggggg", std::nullopt}, {"\n#e0a15e", std::nullopt},
      {"#-00001", std::nullopt},   {"# e0a15", std::nullopt}, {"", std::nullopt},
      {0xE0A15E, std::nullopt},    {nullptr, std::nullopt},   {json::array({"#e0a15e"}), std::nullopt},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(KepKnobTheme::parsePaletteColor(&value), expected) << value.dump();
  }
  EXPECT_FALSE(KepKnobTheme::parsePaletteColor(nullptr));

  // dial4's invalid value keeps the base's dial, so only two keys count.
  const auto result = parseJSON({{"color3", "#123456"}, {"dial3", "#654321"}, {"dial4", "bad"}});
  EXPECT_EQ(result.theme.bodies[2], 0x123456u);
  EXPECT_EQ(result.theme.dials[2], 0x654321u);
  EXPECT_EQ(result.theme.dials[3], base().dials[3]);
  EXPECT_EQ(result.recognizedKeyCount, 2);
}

TEST(ThemeFile, Colors) {
  // General colours take six or eight hex digits; six digits get alpha FF.
  const std::pair<json, std::optional<uint32_t>> cases[] = {
      {"#abcdef", 0xABCDEFFF},      {"#abcdef80", 0xABCDEF80},   {" #ABCDEF80 ", 0xABCDEF80},
      {"#00000000", 0x00000000},    {"#+bcdef", 0x0BCDEFFF},     {"#abcdef8", std::nullopt},
      {"#abcdef801", std::nullopt}, {"#abcd", std::nullopt},     {"abcdef", std::nullopt},
      {"#", std::nullopt},          {"#abcdeg", std::nullopt},   {16777215, std::nullopt},
      {true, std::nullopt},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(KepKnobTheme::parseColor(&value), expected) << value.dump();
  }

  KepKnobTheme customBase = base();
  customBase.colors[KepThemeColor::meterRed] = 0x11111111;
  // meter_red has seven digits and is refused, so the custom base's value survives and the key is
  // reported as skipped.
  const auto result = parseOver({{"bg", "#abcdef80"}, {"meter_red", "#1234567"}}, customBase);
  EXPECT_EQ(result.theme.colors.at(KepThemeColor::bg), 0xABCDEF80u);
  EXPECT_EQ(result.theme.colors.at(KepThemeColor::meterRed), 0x11111111u);  // base's value kept
  EXPECT_EQ(result.theme.colors.at(KepThemeColor::chipLit), 0x64A5B6FFu);   // base's default stored
  EXPECT_NE(std::find(result.skippedKeys.begin(), result.skippedKeys.end(), "meter_red"),
            result.skippedKeys.end());
}

TEST(ThemeFile, KnobSlots) {
  // Slots are integers from 1 to 10; integral doubles such as 3.0 are accepted, while fractions,
  // out-of-range numbers, huge values, strings, booleans and null are refused.
  const std::pair<json, std::optional<int>> cases[] = {
      {3, 3},           {3.0, 3},          {1, 1},           {10, 10},         {10.0, 10},
      {3.5, std::nullopt}, {0, std::nullopt}, {11, std::nullopt}, {-1, std::nullopt},
      {"3", std::nullopt}, {1e300, std::nullopt}, {-1e300, std::nullopt},
      {json::parse("18446744073709551615"), std::nullopt}, {json::parse("-9223372036854775808"), std::nullopt},
      {true, std::nullopt}, {nullptr, std::nullopt},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(KepKnobTheme::parseKnobSlot(&value), expected) << value.dump();
  }
  const auto result = parseJSON({{"knob_lpf", 9}, {"knob_pan", 0}});
  EXPECT_EQ(result.theme.slots.at(KepThemedKnob::lpf), 9);
  // knob_pan 0 is out of range, so the base's slot stays.
  EXPECT_EQ(result.theme.slots.at(KepThemedKnob::pan), base().slots.at(KepThemedKnob::pan));
}

TEST(ThemeFile, ButtonRadius) {
  // Numbers are clamped to 0–14 (−3 gives 0, 40 gives 14), and −0.0 becomes +0. Non-numbers are
  // skipped and leave the base's radius.
  const std::pair<json, std::optional<double>> cases[] = {
      {-3, 0.0}, {40, 14.0}, {2.5, 2.5}, {0, 0.0}, {14, 14.0}, {-0.0, 0.0},
      {json::parse("1e308"), 14.0}, {json::parse("18446744073709551615"), 14.0},
      {"2", std::nullopt}, {nullptr, std::nullopt}, {false, std::nullopt},
  };
  for (const auto& [value, expected] : cases) {
    const auto result = parseJSON({{"topbar_button_radius", value}});
    const double radius = result.theme.numbers.at(KepThemeNumber::topbarButtonRadius);
    if (expected) {
      EXPECT_EQ(radius, *expected) << value.dump();
      EXPECT_FALSE(std::signbit(radius)) << value.dump();
      EXPECT_EQ(result.recognizedKeyCount, 1) << value.dump();
    } else {
      // The built-in default's radius is 2.
      EXPECT_EQ(radius, 2.0) << value.dump();
      EXPECT_EQ(result.skippedKeys.back(), "topbar_button_radius") << value.dump();
    }
  }
  // Numbers too large for a double do not make it into a theme.
  EXPECT_THROW(parseText("{\"topbar_button_radius\": 1e999}"), KepKnobTheme::ParseError);
}

TEST(ThemeFile, BackgroundImageDataURIs) {
  const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const std::string payload = platform::base64Encode(png);  // iVBORw0KGgo=
  struct Case {
    std::string uri;
    std::optional<std::string> mime;
  };
  // Only lowercase data:image/png or image/jpeg with ;base64 is accepted. Whitespace and stray
  // symbols inside the payload are ignored, but a comma, missing padding, an empty or all-symbol
  // payload, or a space before "data:" refuses the URI.
  const Case cases[] = {
      {"data:image/png;base64," + payload, "image/png"},
      {"data:image/jpeg;base64," + payload, "image/jpeg"},
      {"data:image/png;base64,iVBO\nRw0K\r\nGgo=", "image/png"},
      {"data:image/png;base64, iVBO Rw0K\tGgo= ", "image/png"},
      {"data:image/png;base64,iVBO*Rw0K!Ggo=", "image/png"},
      {"data:image/png;base64,iVBORw0KGgo=,extra", std::nullopt},  // a comma is no Base64
      {"data:image/gif;base64," + payload, std::nullopt},
      {"data:image/png," + payload, std::nullopt},
      {"data:image/PNG;base64," + payload, std::nullopt},
      {"Data:image/png;base64," + payload, std::nullopt},
      {"data:image/png;base64", std::nullopt},
      {"data:image/png;base64,", std::nullopt},
      {"data:image/png;base64,!!!!", std::nullopt},
      {"data:image/png;base64,iVBORw0KGgo", std::nullopt},  // unpadded
      {" data:image/png;base64," + payload, std::nullopt},
  };
  for (const Case& c : cases) {
    const json value = c.uri;
    const auto image = KepKnobTheme::parseImageDataURI(&value);
    ASSERT_EQ(image.has_value(), c.mime.has_value()) << c.uri;
    if (image) {
      EXPECT_EQ(image->mimeType, *c.mime) << c.uri;
      EXPECT_EQ(image->data, png) << c.uri;
    }
  }
  const json number = 5;
  EXPECT_FALSE(KepKnobTheme::parseImageDataURI(&number));

  KepKnobTheme withImage = base();
  withImage.backgroundImage = KepThemeImage{{9, 9}, "image/jpeg"};
  // An invalid URI keeps the base's picture and reports the key, a valid one replaces it, and a
  // missing member removes it.
  const auto kept = parseOver({{"background_image", "data:image/gif;base64,R0lG"}}, withImage);
  EXPECT_EQ(kept.theme.backgroundImage, withImage.backgroundImage);
  EXPECT_EQ(kept.skippedKeys.back(), "background_image");
  const auto replaced = parseOver({{"background_image", "data:image/png;base64," + payload}}, withImage);
  EXPECT_EQ(replaced.theme.backgroundImage, (KepThemeImage{png, "image/png"}));
  EXPECT_EQ(replaced.recognizedKeyCount, 1);
  const auto removed = parseOver(json::object(), withImage);
  EXPECT_FALSE(removed.theme.backgroundImage);
}

TEST(ThemeFile, OtherMembersAreIgnoredAndOriginIsKept) {
  KepKnobTheme userBase = base();
  userBase.isUserTheme = true;
  // Keys are case-sensitive and unknown members are ignored, so only bg counts; isUserTheme comes
  // from the base.
  const auto result = parseOver({{"unknown", 1}, {"bg", "#010203"}, {"Bg", "#ffffff"}}, userBase);
  EXPECT_EQ(result.recognizedKeyCount, 1);
  EXPECT_TRUE(result.theme.isUserTheme);
  EXPECT_EQ(result.theme.rgba(KepThemeColor::bg), 0x010203FFu);
}

TEST(ThemeFile, DeeplyNestedDocumentsDoNotCrash) {
  // The 200000-deep array under theme returns an empty result, with no recognised keys and no
  // crash.
  const std::string deep = "{\"theme\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
  EXPECT_EQ(parseText(deep).recognizedKeyCount, 0);
}

TEST(ThemeFile, JsonStringLiteral) {
  EXPECT_EQ(jsonStringLiteral("Night"), "\"Night\"");
  EXPECT_EQ(jsonStringLiteral("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(jsonStringLiteral("line\nbreak\x01"), "\"line\\nbreak\\u0001\"");
  EXPECT_EQ(jsonStringLiteral("ünï"), "\"ünï\"");
  EXPECT_EQ(jsonStringLiteral("a/b"), "\"a\\/b\"");
  // Whatever the escaping, the literal reads back as the text.
  for (std::string text : {"a/b", "tab\there", "", "日本"}) {
    EXPECT_EQ(json::parse(jsonStringLiteral(text)).get<std::string>(), text);
  }
  // Invalid UTF-8 is replaced, never written raw.
  EXPECT_TRUE(json::accept(jsonStringLiteral("bad \xff byte")));
}

} // namespace
} // namespace kep
