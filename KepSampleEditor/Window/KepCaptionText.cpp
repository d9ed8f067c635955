/*
 * Draws a short caption at its natural size, centred in its frame, in the theme's knob-label
 * colour. setText redraws only when the text actually changes, and the view takes no hits.
 */
#include "KepSampleEditor/Window/KepCaptionText.h"

#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"
#include "ui/TextLayout.h"

namespace kep {

KepCaptionText::KepCaptionText(std::string text) : text_(std::move(text)) {
  setHitTestMode(ui::HitTestMode::none);
}

void KepCaptionText::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  setNeedsDisplay();
}

void KepCaptionText::draw(ui::Canvas& canvas) {
  const ui::TextStyle style{ui::Font::system(7.9, ui::FontWeight::semibold),
                            environment(KepThemeKey).color(KepThemeColor::knobLabel), 0.9};
  const auto layout = ui::TextLayout::cached(text_, style);
  const ui::Size size = layout->size();
  const ui::Rect b = bounds();
  // The origin may be negative. Text 30 wide in a frame 20 wide starts at x = 10 − 15 = −5 and
  // spills evenly on both sides.
  canvas.drawText(*layout, {b.midX() - size.width / 2, b.midY() - size.height / 2});
}

}  // namespace kep
