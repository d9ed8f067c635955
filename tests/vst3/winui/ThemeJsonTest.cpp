// The drawn editor's theme record and theme JSON, and reading the same files as the sampler side.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "KepSampleEditor/Theme/KepKnobTheme.h"
#include "vst3/winui/Theme/ThemeJson.h"
#include "tests/support/TestPaths.h"

namespace kep::vst3::winui {
namespace {

using nlohmann::json;

// Returns a file's bytes as a string. Written JSON is compared against stored files byte for byte,
// so the file is read in binary mode.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A 1 x 1 PNG.
const std::vector<uint8_t> kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                   0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0, 0x1F, 0x15, 0xC4, 0x89};
// BackgroundImages checks that decodeImageDataUri turns this URI into exactly kPng with the
// image/png type.
const std::string kPngUri = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJ";

// Parses text on top of base and records a test failure if parsing is refused. On refusal it
// returns an empty ThemeParseResult so the caller's later checks still run.
ThemeParseResult parsed(const std::string& text, const ThemeRecord& base = ThemeRecord{}) {
    auto result = parseThemeJson(text, base);
    EXPECT_TRUE(result) << text;
    return result ? *result : ThemeParseResult{};
}

TEST(ThemeJson, DefaultThemeIsWrittenExactly) {
    // The default record must serialise to exactly the stored default_theme.json.
    EXPECT_EQ(writeThemeJson(ThemeRecord{}), readFile(kep::test::testDataDir() + "/vst3/winui/default_theme.json"));
    const json written = json::parse(writeThemeJson(ThemeRecord{}))["theme"];
    // bg is written as six hex digits. panel_border and topbar_bg, whose alpha is not FF, get
    // eight digits.
    EXPECT_EQ(written["bg"], "#101113");
    EXPECT_EQ(written["panel_border"], "#8a8f981f");
    EXPECT_EQ(written["topbar_bg"], "#00000000");
    EXPECT_EQ(written["knob_input"], 1);
    // The radius stays a JSON float even when its value is whole.
    EXPECT_TRUE(written["topbar_button_radius"].is_number_float());
    EXPECT_EQ(written["name"], "Default");
    // The default record writes no library_id and no background_image. A cleared name is dropped
    // from the output as well.
    EXPECT_FALSE(written.contains("library_id"));
    EXPECT_FALSE(written.contains("background_image"));
    ThemeRecord unnamed;
    unnamed.name.clear();
    EXPECT_FALSE(json::parse(writeThemeJson(unnamed))["theme"].contains("name"));
}

TEST(ThemeJson, EmptyObjectGivesTheBaseWithoutNameOrPicture) {
    ThemeRecord base;
    base.backgroundImage = ThemeImage{kPng, "image/png"};
    base.library_id = "x";
    // Any top-level object is accepted, even when "theme" is missing, empty or not an object. In
    // all three cases the result keeps none of base's name, library_id or picture, and recognises
    // no keys.
    for (const char* text : {"{}", "{\"theme\": {}}", "{\"theme\": 5, \"version\": 1}"}) {
        const auto result = parsed(text, base);
        EXPECT_EQ(result.recognisedCount, 0) << text;
        EXPECT_EQ(result.theme.name, "");
        EXPECT_EQ(result.theme.library_id, "");
        EXPECT_FALSE(result.theme.backgroundImage);
        EXPECT_EQ(result.theme.palette, ThemeRecord{}.palette);
    }
    // Input that is not a JSON object is refused: empty text, an array, a bare string, truncated
    // JSON, and text that is not valid UTF-8.
    for (const char* text : {"", "[1]", "\"theme\"", "{\"a\":", "{\"bg\": \"\xff\"}"}) {
        EXPECT_FALSE(parseThemeJson(text, base)) << text;
    }
}

TEST(ThemeJson, ColourValues) {
    struct Case {
        json value;
        std::optional<uint32_t> rgb, rgba;
    };
    // White space is skipped anywhere, even inside the digits, and a leading # is required. Six
    // digits work for both parsers, with RGBA adding alpha FF. Eight digits work only for RGBA.
    // Other lengths, signs, 0x, non-hex digits and non-strings give nothing.
    const Case cases[] = {
        {" # e0a15e ", 0xE0A15E, 0xE0A15EFF},
        {"#E0A15E", 0xE0A15E, 0xE0A15EFF},
        {"#e0\na1\t5e", 0xE0A15E, 0xE0A15EFF},
        {"#E0A15", std::nullopt, std::nullopt},
        {"#11223344", std::nullopt, 0x11223344},
        {"#112233", 0x112233, 0x112233FF},
        {"112233", std::nullopt, std::nullopt},
        {"#11223g", std::nullopt, std::nullopt},
        {"#+12345", std::nullopt, std::nullopt},
        {"#0x1234", std::nullopt, std::nullopt},
        {"#1122334", std::nullopt, std::nullopt},
        {5, std::nullopt, std::nullopt},
        {nullptr, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseHexRgb(c.value), c.rgb) << c.value.dump();
        EXPECT_EQ(parseHexRgba(c.value), c.rgba) << c.value.dump();
    }
    const auto result = parsed(R"({"theme": {"color1": " # 102030 ", "dial10": "#405060", "bg": "#11223344",
        "panel_bg": "#112233", "chip_bg": 5, "color2": "#E0A15"}})");
    // Only four of the six keys count. color2 has five digits and chip_bg is a number, so
    // colors[1] and chipBg keep their defaults.
    EXPECT_EQ(result.recognisedCount, 4);
    // Key numbers start at one: color1 fills colors[0] and dial10 fills dials[9].
    EXPECT_EQ(result.theme.colors[0], 0x102030u);
    EXPECT_EQ(result.theme.colors[1], 0xBCB6A3u);
    EXPECT_EQ(result.theme.dials[9], 0x405060u);
    // Palette entries keep eight-digit alpha. A six-digit value gets alpha FF.
    EXPECT_EQ(result.theme.rgba(PaletteKey::bg), 0x11223344u);
    EXPECT_EQ(result.theme.rgba(PaletteKey::panelBg), 0x112233FFu);
    EXPECT_EQ(result.theme.rgba(PaletteKey::chipBg), 0x16181CFFu);
}

TEST(ThemeJson, KnobPairsAndRadius) {
    struct Case {
        const char* value;
        int32_t pair;
        int count;
    };
    // A knob pair must be a whole number; 3, 3.0 and 10 are taken, while 0 and 11 are refused.
    // Fractions, strings and negatives are refused too. A refused value counts nothing and leaves
    // pan at its default pair 2.
    const Case pairs[] = {{"3", 3, 1}, {"3.0", 3, 1}, {"10", 10, 1}, {"3.5", 2, 0},
                          {"0", 2, 0}, {"11", 2, 0},  {"\"3\"", 2, 0}, {"-1", 2, 0}};
    for (const Case& c : pairs) {
        const auto result = parsed(std::string("{\"knob_pan\": ") + c.value + "}");
        EXPECT_EQ(result.theme.pair(ThemeKnob::pan), c.pair) << c.value;
        EXPECT_EQ(result.recognisedCount, c.count) << c.value;
    }
    struct Radius {
        const char* value;
        double radius;
        int count;
    };
    // Numeric radii are clamped into 0..14 and still count, so -4 becomes 0 and 20 becomes 14. A
    // string is refused and leaves the default 2.
    const Radius radii[] = {{"-4", 0, 1}, {"20", 14, 1}, {"7.5", 7.5, 1}, {"0", 0, 1}, {"\"3\"", 2, 0}};
    for (const Radius& r : radii) {
        const auto result = parsed(std::string("{\"topbar_button_radius\": ") + r.value + "}");
        EXPECT_EQ(result.theme.topbarButtonRadius, r.radius) << r.value;
        EXPECT_EQ(result.recognisedCount, r.count) << r.value;
    }
}

TEST(ThemeJson, BackgroundImages) {
    ThemeRecord base;
    base.backgroundImage = ThemeImage{{1, 2, 3}, "image/jpeg"};
    struct Case {
        std::string value;
        bool replaced;
    };
    // Only base64 PNG or JPEG data URIs replace the picture, and a line break inside the base64 is
    // accepted. A GIF, a missing ;base64, an empty payload, an invalid character or a missing
    // data: prefix is ignored. Base's picture is then kept, unlike when the key is absent
    // altogether.
    const Case cases[] = {
        {kPngUri, true},
        {"data:image/jpeg;base64,/9j/\n4A==", true},
        {"data:image/gif;base64,R0lG", false},
        {"data:image/png,iVBORw0KGgo=", false},
        {"data:image/png;base64,", false},
        {"data:image/png;base64,iV_BOR", false},
        {"image/png;base64,iVBORw0KGgo=", false},
    };
    for (const Case& c : cases) {
        const auto result = parsed(json{{"background_image", c.value}}.dump(), base);
        ASSERT_TRUE(result.theme.backgroundImage) << c.value;
        EXPECT_EQ(result.theme.backgroundImage != base.backgroundImage, c.replaced) << c.value;
        EXPECT_EQ(result.recognisedCount, c.replaced ? 1 : 0) << c.value;
    }
    EXPECT_EQ(decodeImageDataUri(kPngUri), (ThemeImage{kPng, "image/png"}));
    // A non-string value is ignored in the same way and keeps base's picture.
    EXPECT_EQ(parsed(R"({"background_image": 7})", base).theme.backgroundImage, base.backgroundImage);
}

ThemeRecord customTheme() {
    // Changes at least one value in every part of the record and uses a non-ASCII name and a PNG,
    // so round trips exercise every section.
    ThemeRecord theme;
    theme.name = "Nächte";
    theme.library_id = "03.Nacht";
    theme.colors[3] = 0x123456;
    theme.dials[0] = 0xABCDEF;
    theme.knobPairs[static_cast<size_t>(ThemeKnob::level)] = 9;
    theme.palette[static_cast<size_t>(PaletteKey::bg)] = 0x01020304;
    theme.palette[static_cast<size_t>(PaletteKey::sceneActiveText)] = 0xFFFFFFFF;
    theme.topbarButtonRadius = 7.5;
    theme.backgroundImage = ThemeImage{kPng, "image/png"};
    return theme;
}

TEST(ThemeJson, WrittenThemeReadsBackEqual) {
    const ThemeRecord theme = customTheme();
    const std::string text = writeThemeJson(theme);
    EXPECT_NE(text.find("Nächte"), std::string::npos);  // UTF-8, not escaped
    const auto result = parsed(text);
    // Reading back gives the same look, and also the name and library_id. isUserTheme stays false
    // because it comes from the library, not from the text.
    EXPECT_EQ(result.theme, theme);
    EXPECT_EQ(result.theme.name, theme.name);
    EXPECT_EQ(result.theme.library_id, theme.library_id);
    EXPECT_FALSE(result.theme.isUserTheme);
    EXPECT_EQ(result.recognisedCount, 20 + 16 + 97 + 1 + 1);
}

TEST(ThemeJson, EqualityIsAboutTheLook) {
    // Equality compares only the look. Name, library_id and isUserTheme are ignored, while any
    // change to colours, dials, knob pairs, palette, radius or picture makes records differ, even
    // a picture that differs only in its MIME type.
    ThemeRecord a, b;
    b.name = "Other";
    b.library_id = "other";
    b.isUserTheme = true;
    EXPECT_EQ(a, b);
    const auto differ = [&](auto change) {
        ThemeRecord c;
        change(c);
        EXPECT_FALSE(a == c);
    };
    differ([](ThemeRecord& t) { t.colors[9] = 0; });
    differ([](ThemeRecord& t) { t.dials[0] = 0; });
    differ([](ThemeRecord& t) { t.knobPairs[0] = 2; });
    differ([](ThemeRecord& t) { t.palette[96] = 0; });
    differ([](ThemeRecord& t) { t.topbarButtonRadius = 2.5; });
    differ([](ThemeRecord& t) { t.backgroundImage = ThemeImage{{1}, "image/png"}; });
    ThemeRecord jpeg, png;
    jpeg.backgroundImage = ThemeImage{{1}, "image/jpeg"};
    png.backgroundImage = ThemeImage{{1}, "image/png"};
    EXPECT_FALSE(jpeg == png);
}

TEST(ThemeJson, FileNames) {
    const std::pair<std::string, std::string> sanitized[] = {
        {"  ..My:Theme?  ", "MyTheme"},
        {"...", "theme"},
        {"", "theme"},
        {"My/Theme?", "MyTheme"},
        {"a\x01\x1f" "b*c\"d<e>f|g\\h", "abcdefgh"},
        {" . dotted.json ", " dotted.json"},
        {"Ünïcode", "Ünïcode"},
        {std::string(119, 'x') + "é", std::string(119, 'x')},
        {std::string(130, 'y'), std::string(120, 'y')},
    };
    for (const auto& [in, out] : sanitized) EXPECT_EQ(sanitizeThemeFileName(in), out) << in;

    struct Prefix {
        std::string in, name;
        bool had;
    };
    // Only a leading run of digits, then a dot, then a non-empty rest is stripped, and only the
    // first one ("7.A.b" gives "A.b"). A letter in the prefix, a missing digit run, or nothing
    // after the dot leaves the name unchanged.
    const Prefix prefixes[] = {{"01.Dark", "Dark", true}, {"1a.Dark", "1a.Dark", false}, {".Dark", ".Dark", false},
                               {"01.", "01.", false},     {"7.A.b", "A.b", true},        {"Dark", "Dark", false}};
    for (const Prefix& p : prefixes) {
        const DisplayName result = stripNumericPrefix(p.in);
        EXPECT_EQ(result.name, p.name) << p.in;
        EXPECT_EQ(result.hadPrefix, p.had) << p.in;
    }
}

// ---- The sampler side reads the same theme files -------------------------------------------------

KepKnobTheme asKnobTheme(const ThemeRecord& record) {
    // Copies each part of the record into the sampler side's theme. Knob pairs and palette entries
    // are mapped by position through allThemedKnobs() and allThemeColors(), and the name is left
    // for callers to set.
    KepKnobTheme theme;
    theme.bodies = record.colors;
    theme.dials = record.dials;
    for (size_t k = 0; k < kThemeKnobCount; ++k) theme.slots[allThemedKnobs()[k]] = record.knobPairs[k];
    for (size_t p = 0; p < kThemePaletteCount; ++p) theme.colors[allThemeColors()[p]] = record.palette[p];
    theme.numbers[KepThemeNumber::topbarButtonRadius] = record.topbarButtonRadius;
    if (record.backgroundImage) {
        theme.backgroundImage = KepThemeImage{record.backgroundImage->bytes, record.backgroundImage->mimeType};
    }
    return theme;
}

// The editor's key tables must match the sampler side entry for entry and in the same order,
// because asKnobTheme maps by position. Knob keys are the sampler's raw knob name prefixed with
// knob_.
TEST(ThemeCrossReading, KeysAndDefaultsAgreeWithTheSamplerSide) {
    for (size_t p = 0; p < kThemePaletteCount; ++p) {
        EXPECT_EQ(themePaletteKeys()[p].key, rawValue(allThemeColors()[p]));
        EXPECT_EQ(themePaletteKeys()[p].defaultRgba, defaultRGBA(allThemeColors()[p])) << themePaletteKeys()[p].key;
    }
    for (size_t k = 0; k < kThemeKnobCount; ++k) {
        EXPECT_EQ(themeKnobKeys()[k].key, "knob_" + std::string(rawValue(allThemedKnobs()[k])));
        EXPECT_EQ(themeKnobKeys()[k].defaultPair, defaultKnobSlot(allThemedKnobs()[k]));
    }
    EXPECT_TRUE(asKnobTheme(ThemeRecord{}).hasSameLook(KepKnobTheme::builtInDefault()));
}

TEST(ThemeCrossReading, FilesWrittenByEitherSideLookTheSameOnBoth) {
    // Each theme is checked in both directions: the sampler side parses the editor's text, and the
    // editor parses the sampler's export. Both must give the same look and name.
    for (const ThemeRecord& theme : {ThemeRecord{}, customTheme()}) {
        // Drawn editor writes, sampler side reads.
        const auto samplerRead = KepKnobTheme::parse(writeThemeJson(theme), KepKnobTheme::builtInDefault());
        EXPECT_TRUE(samplerRead.theme.hasSameLook(asKnobTheme(theme)));
        EXPECT_EQ(samplerRead.theme.name.value_or(""), theme.name);

        // Sampler side writes, drawn editor reads.
        KepKnobTheme knob = asKnobTheme(theme);
        knob.name = theme.name;
        const auto drawnRead = parsed(KepKnobTheme::exportJSON(knob));
        EXPECT_EQ(drawnRead.theme, theme);
        EXPECT_EQ(drawnRead.theme.name, theme.name);
    }
}

TEST(ThemeCrossReading, BundledThemesLookTheSameOnBothSides) {
    // Bundled theme files must be read almost fully (over 100 keys recognised) and must give the
    // same look on both sides.
    for (const char* file : {"01.Default.json", "02.Night.json"}) {
        const std::string text = readFile((kep::test::sourceDir() + "/resources/") + file);
        const auto drawn = parsed(text);
        EXPECT_GT(drawn.recognisedCount, 100) << file;
        const auto sampler = KepKnobTheme::parse(text, KepKnobTheme::builtInDefault());
        EXPECT_TRUE(sampler.theme.hasSameLook(asKnobTheme(drawn.theme))) << file;
    }
}

} // namespace
} // namespace kep::vst3::winui
