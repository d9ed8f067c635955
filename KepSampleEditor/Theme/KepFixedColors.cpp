/*
 * Hands out colours that no theme changes. Each is built into a function-local static on its first
 * call and returned by reference, so the references stay valid for the rest of the process. The
 * fixed greys and reds come from byte triples. The accents come from the default sequencer skin's
 * hex values through colorFromHex. defaultTrackAccent is built from the two accent getters, so its
 * first call may also build theirs.
 */
#include "KepSampleEditor/Theme/KepFixedColors.h"

#include "Shared/Sequencer/Skin.h"

namespace kep {
namespace {

KepColor opaque(int red, int green, int blue) {
  return makeOpaqueColor(red / 255.0, green / 255.0, blue / 255.0);
}

} // namespace

const KepColor& KepFixedColors::seqPanelBg() {
  static const KepColor color = opaque(0x14, 0x15, 0x18);
  return color;
}

const KepColor& KepFixedColors::seqBorder() {
  static const KepColor color = opaque(0x23, 0x23, 0x23);
  return color;
}

const KepColor& KepFixedColors::seqCellBg() {
  static const KepColor color = opaque(0x1C, 0x1C, 0x20);
  return color;
}

const KepColor& KepFixedColors::seqRaisedBg() {
  static const KepColor color = opaque(0x26, 0x26, 0x2B);
  return color;
}

const KepColor& KepFixedColors::seqText() {
  static const KepColor color = opaque(0xD0, 0xD0, 0xD3);
  return color;
}

const KepColor& KepFixedColors::seqMutedText() {
  static const KepColor color = opaque(0x6B, 0x6B, 0x70);
  return color;
}

const KepColor& KepFixedColors::seqBrightText() {
  static const KepColor color = opaque(0xD0, 0xD0, 0xD3);
  return color;
}

const KepColor& KepFixedColors::seqRecordRed() {
  static const KepColor color = opaque(0xC5, 0x5B, 0x5B);
  return color;
}

const KepColor& KepFixedColors::seqLiveCCYellow() {
  static const KepColor color = opaque(0xC7, 0xB6, 0x4D);
  return color;
}

const KepColor& KepFixedColors::seqStripLineRed() {
  static const KepColor color = opaque(0x78, 0x14, 0x1B);
  return color;
}

const KepColor& KepFixedColors::seqAccent() {
  // Built independently of the track accents, so it is available even when the skin lists none.
  static const KepColor color = colorFromHex(Skin::defaultSkin().globalAccentHex);
  return color;
}

const std::vector<KepColor>& KepFixedColors::seqTrackAccents() {
  // Each skin value goes through colorFromHex, so a value outside 0..0xFFFFFF is clamped to black
  // or white rather than refused.
  static const std::vector<KepColor> colors = trackAccentColors(Skin::defaultSkin().trackAccents);
  return colors;
}

const KepColor& KepFixedColors::defaultTrackAccent() {
  static const KepColor color = firstTrackAccent(seqTrackAccents(), seqAccent());
  return color;
}

std::vector<KepColor> KepFixedColors::trackAccentColors(const std::vector<int64_t>& hexes) {
  std::vector<KepColor> colors;
  // The output keeps the input's order and length; reserving first avoids regrowth.
  colors.reserve(hexes.size());
  for (int64_t hex : hexes) colors.push_back(colorFromHex(hex));
  return colors;
}

KepColor KepFixedColors::firstTrackAccent(const std::vector<KepColor>& trackAccents,
                                          const KepColor& globalAccent) {
  return trackAccents.empty() ? globalAccent : trackAccents.front();
}

} // namespace kep
