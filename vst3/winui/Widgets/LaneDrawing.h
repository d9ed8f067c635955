#pragma once
// Drawing shared by the sequencer lanes: the step grid with its playhead column and end marker, and
// the dotted fill of set steps and bars.

#include "vst3/winui/Widgets/DrawContext.h"
#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

inline constexpr int kLaneColumns = 16;

// The column of a point's x in a lane's rectangle (not clamped).
int LaneColumnAt(const CRect& rect, double x);

void DrawLaneBackground(DrawContext& context, const ThemePalette& palette, const CRect& rect, int visibleSteps,
                        int playhead);
void FillDotPattern(DrawContext& context, const ThemePalette& palette, const CRect& rect, const ui::Color& colour);

} // namespace kep::vst3::winui
