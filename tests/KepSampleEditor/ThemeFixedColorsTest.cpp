/*
 * Checks the fixed colour helpers. colorFromHex clamps an integer to the 24-bit range and splits
 * it into red, green and blue bytes scaled to 0..1 with full alpha. Each named KepFixedColors
 * constant is a single stored object. The track accent helpers fall back to a global accent when
 * the list is empty.
 */
#include "KepSampleEditor/Theme/KepFixedColors.h"

#include <gtest/gtest.h>

namespace kep {
namespace {

// Builds the expected colour the same way the helpers should: each byte divided by 255, with alpha
// 1.
KepColor rgb(int red, int green, int blue) {
  return KepColor{red / 255.0, green / 255.0, blue / 255.0, 1.0};
}

TEST(ThemeFixedColors, ColorFromHex) {
  // Out-of-range input clamps instead of wrapping. A negative value gives black and anything above
  // 0xFFFFFF gives white. Keeping only the low 24 bits would turn 0x1000000 into black.
  EXPECT_EQ(colorFromHex(-5), rgb(0, 0, 0));
  EXPECT_EQ(colorFromHex(0x1000000), rgb(255, 255, 255));
  EXPECT_EQ(colorFromHex(INT64_MAX), rgb(255, 255, 255));
  // Red is the high byte: 0x64 = 100, 0xA5 = 165 and 0xB6 = 182.
  EXPECT_EQ(colorFromHex(0x64A5B6), rgb(100, 165, 182));
  EXPECT_EQ(makeOpaqueColor(0.25, 0.5, 1.0), (KepColor{0.25, 0.5, 1.0, 1.0}));
}

TEST(ThemeFixedColors, Constants) {
  EXPECT_EQ(KepFixedColors::seqPanelBg(), rgb(0x14, 0x15, 0x18));
  EXPECT_EQ(KepFixedColors::seqBorder(), rgb(0x23, 0x23, 0x23));
  EXPECT_EQ(KepFixedColors::seqCellBg(), rgb(0x1C, 0x1C, 0x20));
  EXPECT_EQ(KepFixedColors::seqRaisedBg(), rgb(0x26, 0x26, 0x2B));
  EXPECT_EQ(KepFixedColors::seqText(), rgb(0xD0, 0xD0, 0xD3));
  EXPECT_EQ(KepFixedColors::seqMutedText(), rgb(0x6B, 0x6B, 0x70));
  // Bright text is the same value as ordinary text, not a separate colour.
  EXPECT_EQ(KepFixedColors::seqBrightText(), KepFixedColors::seqText());
  EXPECT_EQ(KepFixedColors::seqRecordRed(), rgb(0xC5, 0x5B, 0x5B));
  EXPECT_EQ(KepFixedColors::seqLiveCCYellow(), rgb(0xC7, 0xB6, 0x4D));
  EXPECT_EQ(KepFixedColors::seqStripLineRed(), rgb(0x78, 0x14, 0x1B));
  // Equal addresses show that the accessor hands out a reference to one stored colour rather than
  // building a new one on each call.
  EXPECT_EQ(&KepFixedColors::seqPanelBg(), &KepFixedColors::seqPanelBg());  // made once
}

TEST(ThemeFixedColors, DefaultSkinAccents) {
  EXPECT_EQ(KepFixedColors::seqAccent(), rgb(0xCB, 0xCA, 0xCB));
  const auto& accents = KepFixedColors::seqTrackAccents();
  // ASSERT stops the test before accents[5] is indexed on a shorter list.
  ASSERT_EQ(accents.size(), 6u);
  EXPECT_EQ(accents[0], rgb(0x53, 0x94, 0xA7));
  EXPECT_EQ(accents[5], rgb(0xCB, 0xCA, 0xCB));
  EXPECT_EQ(KepFixedColors::defaultTrackAccent(), accents[0]);
}

TEST(ThemeFixedColors, EmptyTrackAccentsFallBackToTheGlobalAccent) {
  EXPECT_TRUE(KepFixedColors::trackAccentColors({}).empty());
  const KepColor global = rgb(1, 2, 3);
  EXPECT_EQ(KepFixedColors::firstTrackAccent({}, global), global);
  // A non-empty list gives its first entry, here red, and the global accent is ignored.
  EXPECT_EQ(KepFixedColors::firstTrackAccent(KepFixedColors::trackAccentColors({0xFF0000, -1}), global),
            rgb(255, 0, 0));
}

} // namespace
} // namespace kep
