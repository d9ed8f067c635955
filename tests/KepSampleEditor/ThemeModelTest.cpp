/*
 * Checks the KepKnobTheme value type. It covers the shared built-in default and how empty colour
 * and number maps fall back to default tables. It also tests the raw string keys of colours, knobs
 * and numbers, the clamping of palette slot indices, the colour conversion helpers, and how exact
 * equality differs from hasSameLook.
 */
#include "KepSampleEditor/Theme/KepColor.h"
#include "KepSampleEditor/Theme/KepKnobTheme.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"

#include <gtest/gtest.h>

#include <set>

namespace kep {
namespace {

TEST(ThemeModel, BuiltInDefaultTheme) {
  const KepKnobTheme& theme = KepKnobTheme::builtInDefault();
  EXPECT_EQ(theme.name, "Default");
  EXPECT_FALSE(theme.id);
  EXPECT_FALSE(theme.isUserTheme);
  EXPECT_FALSE(theme.backgroundImage);
  EXPECT_EQ(theme.bodies[0], 0xE0A15Eu);
  EXPECT_EQ(theme.bodies[9], 0xE8E6DFu);
  for (uint32_t dial : theme.dials) EXPECT_EQ(dial, 0x101012u);
  // There is one slot entry per themed knob. The stored values start at 1; slotIndex turns them
  // into palette positions.
  EXPECT_EQ(theme.slots.size(), kThemedKnobCount);
  EXPECT_EQ(theme.slots.at(KepThemedKnob::input), 1);
  EXPECT_EQ(theme.slots.at(KepThemedKnob::octave), 4);
  EXPECT_EQ(theme.slots.at(KepThemedKnob::release), 6);
  EXPECT_EQ(theme.slots.at(KepThemedKnob::level), 2);
  // Empty maps mean every colour and number comes from the default tables.
  EXPECT_TRUE(theme.colors.empty());
  EXPECT_TRUE(theme.numbers.empty());
  // Equal addresses show that one object is shared rather than rebuilt on each call.
  EXPECT_EQ(&theme, &KepKnobTheme::builtInDefault());  // shared, built once
}

TEST(ThemeModel, EnvironmentDefaultIsTheBuiltInTheme) {
  // The environment key's default must stay equal to builtInDefault, so changing either one means
  // changing both.
  EXPECT_EQ(KepThemeKey.defaultValue(), KepKnobTheme::builtInDefault());
}

TEST(ThemeModel, EmptyColorMapGivesTheDefaultTable) {
  KepKnobTheme theme;
  EXPECT_EQ(theme.rgba(KepThemeColor::bg), 0x101113FFu);
  // Colours are packed as RGBA, with alpha in the low byte (0x1F here).
  EXPECT_EQ(theme.rgba(KepThemeColor::panelBorder), 0x8A8F981Fu);
  EXPECT_EQ(theme.rgba(KepThemeColor::slotPadTextActive), 0x131417F2u);
  EXPECT_EQ(theme.rgba(KepThemeColor::sceneActiveText), 0x000000FFu);
  EXPECT_EQ(theme.number(KepThemeNumber::topbarButtonRadius), 2.0);
  for (KepThemeColor key : allThemeColors()) EXPECT_EQ(theme.rgba(key), defaultRGBA(key));

  // A stored entry overrides only its own key; every other key still reads the default table.
  theme.colors[KepThemeColor::bg] = 0x12345678;
  theme.numbers[KepThemeNumber::topbarButtonRadius] = 7.5;
  EXPECT_EQ(theme.rgba(KepThemeColor::bg), 0x12345678u);
  EXPECT_EQ(theme.number(KepThemeNumber::topbarButtonRadius), 7.5);
}

// The 97 raw values are snake_case, and each one maps back to its colour. The set size proves that
// no two colours share a key, so adding a colour means updating both counts.
TEST(ThemeModel, RawValuesAreExactAndUnique) {
  EXPECT_EQ(allThemeColors().size(), 97u);
  EXPECT_EQ(rawValue(KepThemeColor::bg), "bg");
  EXPECT_EQ(rawValue(KepThemeColor::panelBg), "panel_bg");
  EXPECT_EQ(rawValue(KepThemeColor::sceneActiveText), "scene_active_text");
  EXPECT_EQ(rawValue(KepThemedKnob::hpf), "hpf");
  EXPECT_EQ(rawValue(KepThemeNumber::topbarButtonRadius), "topbar_button_radius");

  std::set<std::string_view> keys;
  for (KepThemeColor key : allThemeColors()) {
    keys.insert(rawValue(key));
    EXPECT_EQ(themeColorFromRawValue(rawValue(key)), key);
  }
  EXPECT_EQ(keys.size(), 97u);
  for (KepThemedKnob knob : allThemedKnobs()) EXPECT_EQ(themedKnobFromRawValue(rawValue(knob)), knob);

  // Lookup is exact: case, surrounding spaces and camelCase all fail.
  for (std::string_view text : {"Panel_bg", "panel_Bg", " panel_bg", "panel_bg ", "", "panelBg"}) {
    EXPECT_FALSE(themeColorFromRawValue(text)) << text;
  }
  EXPECT_FALSE(themedKnobFromRawValue("Input"));
  EXPECT_FALSE(themedKnobFromRawValue("knob_input"));
  EXPECT_EQ(themeNumberFromRawValue("topbar_button_radius"), KepThemeNumber::topbarButtonRadius);
  EXPECT_FALSE(themeNumberFromRawValue("topbarButtonRadius"));
}

TEST(ThemeModel, SlotIndexIsClampedToThePalette) {
  struct Case {
    std::optional<int> stored;
    int index;
  };
  // slotIndex subtracts one and clamps to 0..9, and a missing entry gives 0. For example, 5 gives
  // 4, 11 gives 9 and INT32_MIN gives 0.
  const Case cases[] = {{1, 0}, {10, 9}, {std::nullopt, 0}, {0, 0}, {-7, 0},
                        {11, 9}, {1000, 9}, {5, 4}, {INT32_MIN, 0}, {INT32_MAX, 9}};
  for (const Case& c : cases) {
    KepKnobTheme theme;
    if (c.stored) theme.slots[KepThemedKnob::gain] = *c.stored;
    EXPECT_EQ(theme.slotIndex(KepThemedKnob::gain), c.index) << c.stored.value_or(-999);
  }
}

TEST(ThemeModel, KnobPaletteColorsAreOpaque) {
  const KepKnobTheme& theme = KepKnobTheme::builtInDefault();
  // speed uses slot 5: #64A5B6.
  EXPECT_EQ(theme.bodyColor(KepThemedKnob::speed), (KepColor{100 / 255.0, 165 / 255.0, 182 / 255.0, 1}));
  EXPECT_EQ(theme.dialColor(KepThemedKnob::speed), (KepColor{16 / 255.0, 16 / 255.0, 18 / 255.0, 1}));
  KepKnobTheme custom = theme;
  // This stores 0xFF0000FF. bodyColor reads slot 5, which is bodies[4], keeps the low 24 bits
  // 0x0000FF and gives opaque blue.
  custom.bodies[4] = 0xFF000000u | 0x0000FFu;  // stray top byte is ignored
  EXPECT_EQ(custom.bodyColor(KepThemedKnob::speed), (KepColor{0, 0, 1, 1}));
}

TEST(ThemeModel, ColorFromRGBA) {
  // The four bytes are read as red, green, blue and alpha, so 0x1A gives an alpha of 26.
  EXPECT_EQ(colorFromRGBA(0x8A8F981A), (KepColor{138 / 255.0, 143 / 255.0, 152 / 255.0, 26 / 255.0}));
  EXPECT_EQ(colorFromRGBA(0x00000000), (KepColor{0, 0, 0, 0}));
  // The default table gives topbarBg an alpha of zero.
  EXPECT_EQ(KepKnobTheme().color(KepThemeColor::topbarBg).alpha, 0.0);
}

TEST(ThemeModel, ScaleColorChannel) {
  // The byte at the shift is scaled, truncated, clamped to 255 and put back at the same shift. 224
  // × 1.2 = 268.8 clamps to 0xFF, and 224 × 0.72 = 161.28 becomes 0xA1. A shift of 32 gives 0.
  EXPECT_EQ(scaleColorChannel(24, 0xE0A15EFF, 1.2), 0xFF000000u);
  EXPECT_EQ(scaleColorChannel(24, 0xE0A15EFF, 0.72), 0xA1000000u);
  EXPECT_EQ(scaleColorChannel(16, 0xE0A15EFF, 0.85), 0x00880000u);  // 161 * 0.85 = 136.85
  EXPECT_EQ(scaleColorChannel(8, 0xE0A15EFF, 1.0), 0x00005E00u);
  EXPECT_EQ(scaleColorChannel(32, 0xE0A15EFF, 1.0), 0u);
  const uint32_t shaded = scaleColorChannel(24, 0xE0A15E80, 0.72) |
                          scaleColorChannel(16, 0xE0A15E80, 0.72) |
                          scaleColorChannel(8, 0xE0A15E80, 0.72) | 0x80u;
  // The green byte 161 × 0.72 = 115.92 becomes 0x73, and the blue byte 94 × 0.72 = 67.68 becomes
  // 0x43.
  EXPECT_EQ(shaded, 0xA1734380u);
}

// == compares the stored values, including name, id, user flag and the maps, but not sourceFile.
// hasSameLook compares how the theme renders.
TEST(ThemeModel, ExactEqualityComparesStoredValues) {
  const KepKnobTheme base = KepKnobTheme::builtInDefault();
  KepKnobTheme copy = base;
  EXPECT_EQ(copy, base);
  copy.sourceFile = "/somewhere/Default.json";  // where it came from is no part of the value
  EXPECT_EQ(copy, base);

  KepKnobTheme storedDefault = base;
  storedDefault.colors[KepThemeColor::bg] = 0x101113FF;
  EXPECT_NE(storedDefault, base);
  EXPECT_TRUE(storedDefault.hasSameLook(base));

  KepKnobTheme renamed = base;
  renamed.name = "Other";
  renamed.id = "03.Other";
  renamed.isUserTheme = true;
  EXPECT_NE(renamed, base);
  EXPECT_TRUE(renamed.hasSameLook(base));
}

TEST(ThemeModel, SameLook) {
  const KepKnobTheme base = KepKnobTheme::builtInDefault();
  struct Case {
    const char* what;
    void (*change)(KepKnobTheme&);
    bool sameLook;
  };
  // For colours and numbers, storing the default value is the same look as leaving the entry out.
  // Slots are compared as stored, so removing input differs even though its index would still be
  // 0.
  const Case cases[] = {
      {"radius stored as its default", [](KepKnobTheme& t) { t.numbers[KepThemeNumber::topbarButtonRadius] = 2; }, true},
      {"radius changed", [](KepKnobTheme& t) { t.numbers[KepThemeNumber::topbarButtonRadius] = 3; }, false},
      {"slot removed though it was 1", [](KepKnobTheme& t) { t.slots.erase(KepThemedKnob::input); }, false},
      {"body changed", [](KepKnobTheme& t) { t.bodies[3] = 0x123456; }, false},
      {"dial changed", [](KepKnobTheme& t) { t.dials[9] = 0x123456; }, false},
      {"colour changed", [](KepKnobTheme& t) { t.colors[KepThemeColor::sceneActiveText] = 0x000001FF; }, false},
      {"image added", [](KepKnobTheme& t) { t.backgroundImage = KepThemeImage{{1, 2}, "image/png"}; }, false},
      {"stored default colour", [](KepKnobTheme& t) { t.colors[KepThemeColor::segText] = 0xFF4A43FF; }, true},
  };
  for (const Case& c : cases) {
    KepKnobTheme changed = base;
    c.change(changed);
    EXPECT_EQ(changed.hasSameLook(base), c.sameLook) << c.what;
    // Both directions are checked, so the comparison must give the same answer either way round.
    EXPECT_EQ(base.hasSameLook(changed), c.sameLook) << c.what;
  }

  KepKnobTheme withImage = base;
  withImage.backgroundImage = KepThemeImage{{1, 2}, "image/png"};
  KepKnobTheme otherMime = withImage;
  otherMime.backgroundImage->mimeType = "image/jpeg";
  KepKnobTheme sameImage = withImage;
  sameImage.name.reset();
  EXPECT_FALSE(withImage.hasSameLook(otherMime));
  // Images are compared by data and MIME type, and the name plays no part.
  EXPECT_TRUE(withImage.hasSameLook(sameImage));
}

} // namespace
} // namespace kep
