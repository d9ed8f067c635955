/*
 * Draws a selector chip face: background fill, centred text, then an inset rounded border, clipped
 * to the rounded bounds. Colours the caller leaves unset fall back to the theme's chip colours,
 * looked up at each draw.
 */
#include "KepSampleEditor/Window/KepChipLabel.h"

#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"

namespace kep {

KepChipLabel::KepChipLabel() { setHitTestMode(ui::HitTestMode::none); }

// Always redraws, without comparing to the old values. Passing no colour returns that part to the
// theme's colour.
void KepChipLabel::update(std::string text, std::optional<ui::Color> textColor, std::optional<ui::Color> borderColor) {
  text_ = std::move(text);
  textColor_ = textColor;
  borderColor_ = borderColor;
  setNeedsDisplay();
}

ui::Color KepChipLabel::shownTextColor() const {
  // Resolved on every call, so unset colours follow a theme change, and environmentChanged
  // triggers the redraw.
  return textColor_ ? *textColor_ : environment(KepThemeKey).color(KepThemeColor::chipText);
}

ui::Color KepChipLabel::shownBorderColor() const {
  return borderColor_ ? *borderColor_ : environment(KepThemeKey).color(KepThemeColor::chipBorder);
}

void KepChipLabel::sizeChanged() {
  // Rebuilt on each size change so the square background fill is trimmed to the rounded corners.
  setClipShape(ui::Path::roundedRect(bounds(), kCornerRadius, ui::CornerStyle::continuous));
}

void KepChipLabel::draw(ui::Canvas& canvas) {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const ui::Rect b = bounds();
  canvas.fillRect(b, theme.color(KepThemeColor::chipBg));
  const ui::TextStyle style{ui::Font::system(7.2, ui::FontWeight::semibold), shownTextColor(), 0.7};
  canvas.drawText(text_, style, b, ui::TextAlignment::center);
  // The border is drawn last and inside the bounds, so it sits over fill and text and within the
  // clip.
  canvas.strokeRoundedRect(b, kCornerRadius, shownBorderColor(), ui::StrokeStyle::inside(1),
                           ui::CornerStyle::continuous);
}

}  // namespace kep
