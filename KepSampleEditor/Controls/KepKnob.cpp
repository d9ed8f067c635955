/*
 * Draws the large knob and sets its drag and wheel rates. update passes the config's callbacks,
 * range and value to the base class, and refresh recomputes the hit circle, wheel area, overflow
 * and modulation arc. draw paints the caption, the fixed tick dots and the dial turned to the
 * value. valueDidChange writes the shown value back into config_ and refreshes, so config() and
 * the arc follow gestures. Layout and theme changes refresh as well.
 */
#include "KepSampleEditor/Controls/KepKnob.h"

#include "KepSampleEditor/Controls/KepLayerView.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kep {
namespace {

constexpr double kPi = std::numbers::pi;
double knobRadians(double degrees) { return degrees * kPi / 180; }

ui::TextStyle knobCaptionStyle(const KepKnobTheme& theme) {
  ui::TextStyle style{ui::Font::system(7.9, ui::FontWeight::semibold), theme.color(KepThemeColor::knobLabel)};
  style.tracking = 0.9;
  return style;
}

}  // namespace

KepKnob::KepKnob() : KepKnob(Config{}) {}

KepKnob::KepKnob(Config config) {
  // The hit shape stays empty until refresh sets the dial's circle.
  setHitShape(ui::Path());  // set by layout
  // The arc layer is created before update because refresh sets its frame and closure.
  arc_ = emplace<KepLayerView>();
  update(std::move(config));
}

void KepKnob::update(Config config) {
  // The value is saved first because setRange can call valueDidChange, which overwrites
  // config_.value with the old shown value. setValue then brings it back.
  const int value = config.value;
  config_ = std::move(config);
  setCallbacks(config_.callbacks);
  setRange(config_.range);
  setValue(value);
  refresh();
}

// Example: range 0...100, value 25 gives 0.25 × 280 − 140 = −70 degrees.
double KepKnob::clockAngle(double value, const KepIntRange& range) { return range.fraction(value) * 280 - 140; }

ui::Rect KepKnob::dialRect() const {
  // Caption (10), spacing (8) and dial (28.8) add up to kHeight, and the block is centred
  // vertically, so the dial starts 18 points below the block's top.
  const double top = (size().height - kHeight) / 2;
  return {(size().width - kDialSize) / 2, top + kCaptionHeight + kSpacing, kDialSize, kDialSize};
}

std::optional<std::pair<double, double>> KepKnob::modulationArc() const {
  if (config_.modulation == 0) return std::nullopt;
  const double base = clockAngle(value(), range());
  // The modulated end is clamped to the range. Example: value 90 with +20 on 0...100 clamps to
  // 100, giving the arc (112, 140).
  const double modulated = clockAngle(range().clamp(static_cast<double>(value()) + config_.modulation), range());
  // Ordering the pair makes a negative modulation give the same from-to shape.
  return std::make_pair(std::min(base, modulated), std::max(base, modulated));
}

ui::Size KepKnob::sizeThatFits(const ui::ProposedSize&) { return {kWidth, kHeight}; }

void KepKnob::valueDidChange() {
  config_.value = value();
  refresh();
}

void KepKnob::refresh() {
  const ui::Rect dial = dialRect();
  // The hit circle's radius is 14.4 × 1.4 = 20.16 points.
  setHitShape(ui::Path::circle(dial.center(), kDialSize / 2 * kHitScale));
  updateWheelArea();
  // Tick dots and the arc reach beyond the frame; a long caption does too.
  const double caption = ui::TextLayout::measureWidth(config_.label, knobCaptionStyle(environment(KepThemeKey)));
  // A caption wider than the knob spills half its excess plus 1 on each side, with at least 3.5.
  // Example: a 45-point caption gives (45 − 33) / 2 + 1 = 7.
  const double side = std::max(3.5, (caption - kWidth) / 2 + 1);
  setVisualOverflow({1, side, 6, side});

  arc_->setFrame(dial);
  const auto arc = modulationArc();
  const ui::Color stroke = environment(KepThemeKey).color(KepThemeColor::knobModulation);
  // The closure captures the arc and colour by value, so the layer view can rerun it after a
  // resize.
  arc_->setConfigure([arc, stroke](KepShapeLayer& layer, ui::Size size) {
    layer.frame = {0, 0, size.width, size.height};
    layer.hidden = !arc;
    if (!arc) return;
    // Screen angles run clockwise from three o'clock: a clock angle less 90 degrees.
    const double from = arc->first - 90, to = arc->second - 90;
    // Equal ends draw nothing. Example: value 100 with +20 clamps to 100, so both ends are at 140.
    layer.path = from < to ? ui::Path().arc({size.width / 2, size.height / 2}, kTickRadius, knobRadians(from), knobRadians(to), true)
                           : ui::Path();
    layer.fillColor = ui::Color::clear();
    layer.strokeColor = stroke;
    layer.lineWidth = 1.6;
    layer.lineCap = ui::LineCap::round;
  });
  setNeedsDisplay();
}

void KepKnob::layout() { refresh(); }

void KepKnob::draw(ui::Canvas& canvas) {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const ui::Rect dial = dialRect();
  const ui::Point c = dial.center();

  // Caption, centred over the dial at its natural width.
  auto caption = ui::TextLayout::cached(config_.label, knobCaptionStyle(theme));
  const ui::Size text = caption->size();
  // The caption's centre sits in the middle of the 10-point band, 8 points above the dial.
  caption->draw(canvas, {size().width / 2 - text.width / 2, dial.y - kSpacing - kCaptionHeight / 2 - text.height / 2});

  // Tick dots from -140 to +140 degrees, filled as one shape: they lie far apart, and one fill
  // costs a fraction of one per dot.
  const int n = std::max(config_.markerCount, 2);
  ui::Path ticks;
  for (int i = 0; i < n; ++i) {
    const double a = knobRadians(i * 280.0 / (n - 1) - 140);
    // sin gives x and −cos gives y, so 0 degrees is at twelve o'clock and angles grow clockwise
    // with y pointing down.
    const ui::Point at{c.x + std::sin(a) * kTickRadius, c.y - std::cos(a) * kTickRadius};
    ticks.addEllipse({at.x - 1.04 / 2, at.y - 1.04 / 2, 1.04, 1.04});
  }
  canvas.fill(ticks, theme.color(KepThemeColor::knobTicks));

  // Body, rings and pointer, turned to the bound value itself.
  ui::Canvas::Scope scope(canvas);
  canvas.rotate(knobRadians(clockAngle(value(), range())), c);
  canvas.fillEllipse(dial, config_.color);
  canvas.strokeEllipse(dial, theme.color(KepThemeColor::knobRing), ui::StrokeStyle::inside(2.4));
  canvas.strokeEllipse(dial.inset(-1, -1), theme.color(KepThemeColor::knobOuterRing), ui::StrokeStyle::centered(1));
  // The pointer is drawn at twelve o'clock, 4 points inside the dial's top; the rotation aims it
  // at the value.
  canvas.fillRoundedRect({c.x - 0.8, dial.y + 4, 1.6, 7.2}, 1, config_.pointerColor, ui::CornerStyle::continuous);
}

double KepKnob::dragSteps(ui::Point translation, bool shift) const {
  // The whole range takes 240 points. Example: on 0...100, dragging 24 points up gives 10 steps,
  // or 1.25 with Shift.
  const double d = shift ? 1920 : 240;
  return range().span() * (-translation.y / d);
}

double KepKnob::wheelSteps(double deltaY, bool shift) const {
  // Example: on 0...100, deltaY 72 gives 72 × 100 / 720 / 2 = 5 steps, or about 1.67 with Shift.
  const double k = shift ? 6 : 2;
  return deltaY * range().span() / 720 / k;
}

}  // namespace kep
