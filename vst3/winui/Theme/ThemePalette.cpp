/*
 * Turns a theme record into the fixed-size colour array the widgets index: palette colours copied
 * as RGBA, then each knob's pair resolved to its ring and dial colour.
 */
#include "vst3/winui/Theme/ThemePalette.h"

namespace kep::vst3::winui {

ThemePalette buildThemePalette(const ThemeRecord& theme) {
    ThemePalette palette;
    for (size_t i = 0; i < kThemePaletteCount; ++i) palette.colors[i] = ui::Color::fromRGBA32(theme.palette[i]);
    for (size_t k = 0; k < kThemeKnobCount; ++k) {
        const int32_t pair = theme.knobPairs[k];
        // Pairs are clamped, not rejected: 0 or -3 gives index 0, 11 gives index 9, pair 4 gives
        // index 3.
        const size_t index = pair < 1 ? 0 : pair > static_cast<int32_t>(kThemePairCount) ? kThemePairCount - 1
                                                                                          : static_cast<size_t>(pair - 1);
        palette.colors[kThemePaletteCount + k] = ui::Color::fromRGB24(theme.colors[index] & 0xFFFFFFu);
        palette.colors[kThemePaletteCount + kThemeKnobCount + k] = ui::Color::fromRGB24(theme.dials[index] & 0xFFFFFFu);
    }
    palette.topbarButtonRadius = theme.topbarButtonRadius;
    palette.hasBackgroundImage = theme.backgroundImage.has_value();
    return palette;
}

const ThemePalette& defaultThemePalette() {
    // Built once, on first use.
    static const ThemePalette palette = buildThemePalette(ThemeRecord{});
    return palette;
}

} // namespace kep::vst3::winui
