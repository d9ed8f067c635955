#pragma once

#include "KepSampleEditor/Theme/KepKnobTheme.h"

#include <cstdint>

namespace kep {

// A theme colour as the sequencer views read it: the theme's own value for the key, or the
// fallback (0xRRGGBBAA) that the reading view supplies when the theme has none.
KepColor sequencerThemeColor(const KepKnobTheme& theme, KepThemeColor key, uint32_t fallbackRGBA);

}  // namespace kep
