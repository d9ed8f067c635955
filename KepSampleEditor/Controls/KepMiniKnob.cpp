/*
 * Draws the small knob and sets its rates, which are the same as the large knob's. update hands
 * the callbacks, range and value to the base class, records the dimmed state as opacity only, and
 * refreshes the hit circle. The dial is the largest circle centred in whatever frame the caller
 * gives. It turns by the same clock angle as the large knob.
 */
#include "KepSampleEditor/Controls/KepMiniKnob.h"

#include "KepSampleEditor/Controls/KepKnob.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"

#include <algorithm>
#include <numbers>

namespace kep {

KepMiniKnob::KepMiniKnob() : KepMiniKnob(Config{}) {}

KepMiniKnob::KepMiniKnob(Config config) { update(std::move(config)); }

void KepMiniKnob::update(Config config) {
  setCallbacks(std::move(config.callbacks));
  // The range is set before the value, like the large knob does.
  setRange(config.range);
  setValue(config.value);
  dimmed_ = config.dimmed;
  // Dimming only changes opacity, so input still arrives.
  setOpacity(dimmed_ ? kDimmedOpacity : 1);
  refreshShape();
  setNeedsDisplay();
}

ui::Rect KepMiniKnob::dialRect() const {
  // Example: a 14 x 20 frame gives a 14-point dial starting 3 points down.
  const double d = std::min(size().width, size().height);
  return {(size().width - d) / 2, (size().height - d) / 2, d, d};
}

void KepMiniKnob::sizeChanged() {
  // The base call re-reads the wheel area before the hit circle is rebuilt for the new size.
  KepIntValueControl::sizeChanged();
  refreshShape();
}

void KepMiniKnob::refreshShape() {
  const ui::Rect dial = dialRect();
  // Twice the dial's diameter takes the pointer.
  setHitShape(ui::Path::circle(dial.center(), dial.width));
  setVisualOverflow(ui::Insets::all(1));
}

void KepMiniKnob::draw(ui::Canvas& canvas) {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const ui::Rect dial = dialRect();
  // A zero-sized frame draws nothing.
  if (dial.isEmpty()) return;
  ui::Canvas::Scope scope(canvas);
  canvas.rotate(KepKnob::clockAngle(value(), range()) * std::numbers::pi / 180, dial.center());
  canvas.fillEllipse(dial, theme.color(KepThemeColor::miniKnobBody));
  canvas.strokeEllipse(dial, theme.color(KepThemeColor::miniKnobBorder), ui::StrokeStyle::inside(1));
  // The second ring's colour is fixed, whatever the theme.
  canvas.strokeEllipse(dial.inset(1, 1), ui::Color::fromBytes(32, 39, 45), ui::StrokeStyle::inside(1));
  // The pointer is drawn at twelve o'clock, 2.6 points inside the dial's top and 4 long; the
  // rotation aims it.
  canvas.fillRoundedRect({dial.midX() - 0.6, dial.y + 2.6, 1.2, 4}, 1, theme.color(KepThemeColor::miniKnobDial),
                         ui::CornerStyle::continuous);
}

double KepMiniKnob::dragSteps(ui::Point translation, bool shift) const {
  // Example: on 0...100, dragging 24 points up gives 10 steps, or 1.25 with Shift.
  const double d = shift ? 1920 : 240;
  return range().span() * (-translation.y / d);
}

double KepMiniKnob::wheelSteps(double deltaY, bool shift) const {
  // Example: on 0...100, deltaY 72 gives 5 steps, or about 1.67 with Shift.
  const double k = shift ? 6 : 2;
  return deltaY * range().span() / 720 / k;
}

}  // namespace kep
