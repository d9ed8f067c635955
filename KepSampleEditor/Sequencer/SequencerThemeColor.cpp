/*
 * Looks up a theme colour by key and falls back to a caller-supplied RGBA value when the theme's
 * map has no entry for it.
 */
#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"

namespace kep {

KepColor sequencerThemeColor(const KepKnobTheme& theme, KepThemeColor key, uint32_t fallbackRGBA) {
  const auto found = theme.colors.find(key);
  return colorFromRGBA(found != theme.colors.end() ? found->second : fallbackRGBA);
}

}  // namespace kep
