/*
 * Draws for the 16-column sequencer lanes. A point's x maps to a column by dividing the lane width
 * into equal columns. The background layers a fill, the playhead column, the column lines, the
 * border and an end marker after the visible steps. Set steps are filled with a dot grid that the
 * context caches under a key built from the rectangle.
 */
#include "vst3/winui/Widgets/LaneDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

int LaneColumnAt(const CRect& rect, double x) {
    const double cw = rect.getWidth() / kLaneColumns;
    // A zero, negative or NaN width returns column 0.
    if (!(cw > 0)) return 0;
    const double column = std::floor((x - rect.left) / cw);
    // The result is clamped to −1..16, so any point left of the lane gives −1 and any point right
    // of it gives 16, outside the real columns 0..15. In a 400-wide lane, x = left + 130 gives
    // floor(5.2) = 5.
    return static_cast<int>(std::clamp(column, -1.0, static_cast<double>(kLaneColumns)));
}

void DrawLaneBackground(DrawContext& context, const ThemePalette& palette, const CRect& rect, int visibleSteps,
                        int playhead) {
    const double L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const double cw = (R - L) / kLaneColumns;
    context.fillRect(rect, palette.color(PaletteKey::stepsStep));
    // A playhead outside 0..15, such as −1, draws no column.
    if (playhead >= 0 && playhead < kLaneColumns) {
        context.fillRect({L + playhead * cw, T, L + (playhead + 1) * cw, B}, palette.color(PaletteKey::stepsPlayhead));
    }
    const ui::Color border = palette.color(PaletteKey::stepsBorder);
    for (int i = 1; i < kLaneColumns; ++i) {
        ui::Color c = i % 4 == 0 ? rgba(0x555555FF) : border;
        if (i > visibleSteps) c = c.withAlpha(26 / 255.0);
        const double x = L + cw * i;
        context.drawLine({x, T}, {x, B}, c, 1);
    }
    // The rectangle is inset by half a unit so the one-unit border lies inside it.
    context.strokePath(ui::Path::rect(rect.inset(0.5, 0.5).rect()), border, 1);
    if (visibleSteps > 0) {
        // With 16 or more steps the marker sits on the last column of pixels. Otherwise it sits on
        // the line after the last visible step, kept inside the lane.
        const double x = visibleSteps > 15 ? R - 1 : std::clamp(L + visibleSteps * cw, L, R - 1);
        context.drawLine({x, T}, {x, B}, rgba(0x78141BFF), 1);
    }
}

void FillDotPattern(DrawContext& context, const ThemePalette& palette, const CRect& rect, const ui::Color& colour) {
    if (!(rect.getWidth() > 0) || !(rect.getHeight() > 0)) return;
    const ui::Color back = palette.color(PaletteKey::sequencerEventsBg);
    if (back.alpha > 0) context.fillRoundRect(rect, 2, back);
    // A bar holds a thousand dots: the shape is known by its rectangle, so a redraw paints its
    // cached coverage without building and comparing every dot.
    const double edges[4] = {rect.left, rect.top, rect.right, rect.bottom};
    // The raw bytes of the four edge doubles, after a "dots" prefix, form the cache key. Any
    // change to the rectangle, even a fraction of a unit, makes a new key.
    const std::string_view recipe(reinterpret_cast<const char*>(edges), sizeof edges);
    context.fillShape(std::string("dots").append(recipe), [&] {
        ui::Path dots;
        // Dots of radius 0.65 sit on a 3-unit pitch starting 0.65 in. Dots centred on the right or
        // bottom edge spill past the rectangle by their radius.
        for (double y = rect.top + 0.65; y <= rect.bottom; y += 3) {
            for (double x = rect.left + 0.65; x <= rect.right; x += 3) dots.addCircle({x, y}, 0.65);
        }
        return dots;
    }, colour);
}

} // namespace kep::vst3::winui
