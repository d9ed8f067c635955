#pragma once
// The look the sampler and sequencer panels' option buttons start from: the palette's button
// colours, lit while pressed, centred text and a muted second line. Each panel sets its own font
// and progress colour on top.

#include "vst3/winui/Widgets/Chip.h"

namespace kep::vst3::winui {

ChipStyle panelButtonStyle(const ThemePalette& p);

} // namespace kep::vst3::winui
