/*
 * Draws a slot's lamp. update stores the state, sets opacity 1 when on or 0.7 when off, and
 * redraws. draw paints a shadowed vertical gradient from the theme's LED colour to its darkened
 * form when on, and a dark bar with an inset border when off.
 */
#include "KepSampleEditor/Controls/KepLED.h"

#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"

namespace kep {

KepLED::KepLED(bool isOn) {
  setVisualOverflow(ui::Insets::all(4));
  // Storing the opposite state keeps update's equality check from returning early, so the first
  // call sets the opacity.
  isOn_ = !isOn;
  update(isOn);
}

void KepLED::update(bool isOn) {
  if (isOn == isOn_) return;
  isOn_ = isOn;
  setOpacity(isOn_ ? 1 : kOffOpacity);
  setNeedsDisplay();
}

uint32_t KepLED::darkened(uint32_t rgba) {
  // The three scaled channels are combined with the low byte (alpha) kept as it is.
  return scaleColorChannel(24, rgba, 0.72) | scaleColorChannel(16, rgba, 0.72) | scaleColorChannel(8, rgba, 0.72) |
         (rgba & 0xFFu);
}

ui::Rect KepLED::barRect() const {
  return {(size().width - kWidth) / 2, (size().height - kHeight) / 2, kWidth, kHeight};
}

ui::Size KepLED::sizeThatFits(const ui::ProposedSize&) { return {kWidth, kHeight}; }

void KepLED::draw(ui::Canvas& canvas) {
  const KepKnobTheme& theme = environment(KepThemeKey);
  // The bar stays 16 x 4 whatever the frame, centred by barRect.
  const ui::Rect bar = barRect();
  if (isOn_) {
    const uint32_t led = theme.rgba(KepThemeColor::slotLed);
    const ui::Path shape = ui::Path::roundedRect(bar, 1, ui::CornerStyle::continuous);
    canvas.drawShadow(shape, ui::Shadow{colorFromRGBA(led).opacity(0.65), 2.5, {0, 0}});
    canvas.fill(shape, ui::LinearGradient::vertical(bar, colorFromRGBA(led), colorFromRGBA(darkened(led))));
    // Lit, the border has no width.
  } else {
    canvas.fillRoundedRect(bar, 2, theme.color(KepThemeColor::slotLedOff), ui::CornerStyle::continuous);
    canvas.strokeRoundedRect(bar, 2, theme.color(KepThemeColor::slotLedOffBorder), ui::StrokeStyle::inside(1),
                             ui::CornerStyle::continuous);
  }
}

}  // namespace kep
