/*
 * Draws the mute or solo button. update replaces the config and action and redraws. drawButton
 * picks the caller's active fill and border, or the theme's button colours, and takes the text
 * colour from the theme in both states. The button has no enabled state of its own.
 */
#include "KepSampleEditor/Controls/KepMSButton.h"

#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"

namespace kep {

KepMSButton::KepMSButton() : KepMSButton(Config{}) {}

KepMSButton::KepMSButton(Config config) : KepButton(KepInstantButtonStyle) {
  // The clip is set again in sizeChanged for a new size.
  clipToRoundedBounds(kCornerRadius);
  update(std::move(config));
}

void KepMSButton::update(Config config) {
  config_ = std::move(config);
  setAction(config_.action);
  setNeedsDisplay();
}

void KepMSButton::drawButton(ui::Canvas& canvas) {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const bool active = config_.isActive;
  const ui::Rect b = bounds();
  // Only the fill and border use the caller's colours; the text keeps the theme's active text
  // colour.
  canvas.fillRect(b, active ? config_.activeColor : theme.color(KepThemeColor::buttonBg));
  canvas.strokeRoundedRect(b, kCornerRadius, active ? config_.activeBorderColor : theme.color(KepThemeColor::buttonBorder),
                           ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
  ui::TextStyle style{ui::Font::system(8.4, ui::FontWeight::bold),
                      theme.color(active ? KepThemeColor::buttonActiveText : KepThemeColor::buttonText)};
  style.tracking = 0.7;
  drawCenteredText(canvas, config_.label, style, b, false);
}

}  // namespace kep
