#pragma once

#include "KepSampleEditor/Theme/KepKnobTheme.h"
#include "ui/EnvironmentKey.h"

namespace kep {

// The active theme, handed down the view tree by the root view; views that find none set above
// them draw with the built-in default theme.
inline const ui::EnvironmentKey<KepKnobTheme> KepThemeKey{KepKnobTheme::builtInDefault()};

} // namespace kep
