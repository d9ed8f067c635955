/*
 * Draws an integer value control as a bordered panel with the value's digits centred in a bundled
 * seven-segment face, using theme colours. update hands the value, range and callbacks to the base
 * class and only stores the size flag. Drag and wheel movement go back to the base class as step
 * counts, at the same rate with or without Shift.
 */
#include "KepSampleEditor/Controls/KepSegDisplay.h"

#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"
#include "ui/FontLibrary.h"

#include <cstdio>

namespace kep {

KepSegDisplay::KepSegDisplay() : KepSegDisplay(Config{}) {}

KepSegDisplay::KepSegDisplay(Config config) { update(std::move(config)); }

void KepSegDisplay::update(Config config) {
  setCallbacks(std::move(config.callbacks));
  setRange(config.range);
  setValue(config.value);
  big_ = config.big;
  setNeedsDisplay();
}

std::string KepSegDisplay::digitsText(int value) {
  char text[16];
  // "%02d" pads to two digits with zeros. Wider and negative values print in full, and the 16-byte
  // buffer holds any int.
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

void KepSegDisplay::draw(ui::Canvas& canvas) {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const ui::Rect b = bounds();
  canvas.fillRoundedRect(b, 1.6, theme.color(KepThemeColor::segBg), ui::CornerStyle::continuous);
  canvas.strokeRoundedRect(b, 1.6, theme.color(KepThemeColor::segBorder), ui::StrokeStyle::inside(1),
                           ui::CornerStyle::continuous);

  // The face ships with the plug-in; it is registered once per process before first use.
  static const bool fontsRegistered = ui::FontLibrary::shared().ensureBundleFontsRegistered();
  (void)fontsRegistered;
  ui::TextStyle style{ui::Font::named(kFontFamily, fontSize()), theme.color(KepThemeColor::segText)};
  style.tracking = kerning();
  auto digits = ui::TextLayout::cached(digitsText(value()), style);
  const ui::Size text = digits->size();
  // Tracking follows the last digit too: half of it moves the digits back to the centre.
  digits->draw(canvas, {b.midX() - text.width / 2 + kerning() / 2, b.midY() - text.height / 2});
}

// Upward drags have a negative y, so dividing by -11 makes them positive: 22 points up gives +2
// steps.
double KepSegDisplay::dragSteps(ui::Point translation, bool) const { return translation.y / -11; }

double KepSegDisplay::wheelSteps(double deltaY, bool) const { return deltaY / 33; }

}  // namespace kep
