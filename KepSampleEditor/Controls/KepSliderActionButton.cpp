/*
 * Draws the loop-mode chip beside a slider: a theme-coloured face with a border that takes the
 * active-border colour in the active mode, a glow of that colour, and the label in bold 8.9-point
 * text. The view clips itself to its rounded bounds when constructed and again on every size
 * change, so the glow shows mostly at the edge.
 */
#include "KepSampleEditor/Controls/KepSliderActionButton.h"

#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"

namespace kep {

KepSliderActionButton::KepSliderActionButton() : KepSliderActionButton(Config{}) {}

KepSliderActionButton::KepSliderActionButton(Config config) : KepButton(KepInstantButtonStyle) {
  clipToRoundedBounds(kCornerRadius);
  update(std::move(config));
}

void KepSliderActionButton::update(Config config) {
  config_ = std::move(config);
  setAction(config_.action);
  setNeedsDisplay();
}

ui::Color KepSliderActionButton::glowColor() const {
  if (!config_.isActiveMode) return ui::Color::clear();
  const uint32_t border = environment(KepThemeKey).rgba(KepThemeColor::loopChipActiveBorder);
  // OR-ing with 0xFF sets the lowest byte, the alpha of an RGBA word, so a translucent border
  // colour does not weaken the glow. opacity(0.28) then sets the glow's strength.
  return colorFromRGBA(border | 0xFFu).opacity(0.28);
}

void KepSliderActionButton::drawButton(ui::Canvas& canvas) {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const ui::Rect b = bounds();
  const ui::Path shape = ui::Path::roundedRect(b, kCornerRadius, ui::CornerStyle::continuous);
  // The glow lies under the button and is mostly trimmed by the clip to its shape.
  const ui::Color glow = glowColor();
  if (!glow.isClear()) canvas.drawShadow(shape, ui::Shadow{glow, 1, {0, 0}});
  canvas.fillRect(b, theme.color(KepThemeColor::chipBg));
  canvas.strokeRoundedRect(b, kCornerRadius,
                           theme.color(config_.isActiveMode ? KepThemeColor::loopChipActiveBorder : KepThemeColor::buttonBorder),
                           ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
  ui::TextStyle style{ui::Font::system(8.9, ui::FontWeight::bold),
                      theme.color(config_.modulatedLabel ? KepThemeColor::knobModulation : KepThemeColor::loopChipText)};
  // The label comes from shownText, so a modulated label replaces the plain one and is drawn in
  // the modulation colour.
  drawCenteredText(canvas, shownText(), style, b, false);
}

}  // namespace kep
