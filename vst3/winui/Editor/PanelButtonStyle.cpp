/*
 * Builds the shared starting style for the panels' option buttons from a theme palette; callers
 * change fields of the returned copy.
 */
#include "vst3/winui/Editor/PanelButtonStyle.h"

namespace kep::vst3::winui {

ChipStyle panelButtonStyle(const ThemePalette& p) {
    ChipStyle s;
    s.cornerRadius = 2.0;
    s.fillColor = p.color(PaletteKey::buttonBg);
    s.borderColor = p.color(PaletteKey::buttonBorder);
    s.textColor = p.color(PaletteKey::buttonText);
    s.litFillColor = p.color(PaletteKey::buttonBg);
    // The lit border is a fixed colour rather than a palette key, so it stays the same under every
    // theme.
    s.litBorderColor = ui::Color::fromRGBA32(0x0F1012FF);
    s.litTextColor = p.color(PaletteKey::buttonActiveText);
    s.align = kCenterText;
    s.litWhilePressed = true;
    s.secondaryFontSize = 8.8;
    s.secondaryColor = p.color(PaletteKey::stepsMuted);
    s.litSecondaryColor = p.color(PaletteKey::stepsMuted);
    return s;
}

} // namespace kep::vst3::winui
