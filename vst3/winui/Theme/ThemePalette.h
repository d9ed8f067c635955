#pragma once
// What the drawn editor's widgets draw with: the palette colours of the current theme and each
// knob's ring and dial colour, as one plain value of fixed size. Every editor instance owns its
// own palette, so two editors with different themes never draw with each other's colours.

#include <array>
#include <cstddef>

#include "ui/Color.h"
#include "vst3/winui/Theme/ThemeRecord.h"

namespace kep::vst3::winui {

inline constexpr size_t kThemePaletteColourCount = kThemePaletteCount + 2 * kThemeKnobCount;  // 129

struct ThemePalette {
    // 0-96 the palette keys, 97-112 the ring colour of each knob, 113-128 the dial colour of each knob.
    std::array<ui::Color, kThemePaletteColourCount> colors{};
    double topbarButtonRadius = 2.0;
    bool hasBackgroundImage = false;

    const ui::Color& color(PaletteKey key) const { return colors[static_cast<size_t>(key)]; }
    const ui::Color& knobRing(ThemeKnob knob) const { return colors[kThemePaletteCount + static_cast<size_t>(knob)]; }
    const ui::Color& knobDial(ThemeKnob knob) const {
        return colors[kThemePaletteCount + kThemeKnobCount + static_cast<size_t>(knob)];
    }

    bool operator==(const ThemePalette&) const = default;
};

// Knob pairs outside 1..10 take the nearest pair; the top byte of colour and dial values is ignored.
ThemePalette buildThemePalette(const ThemeRecord& theme);

// The palette of the built-in "Default" theme, built once: what a widget draws with before its
// editor has applied a theme.
const ThemePalette& defaultThemePalette();

} // namespace kep::vst3::winui
