/*
 * Draws one 0..127 controller knob and turns the capture child's drag and wheel reports into
 * whole-step values sent to the config's onChange. The knob never writes the new value into
 * config_ itself, so the dial moves only when the owner calls update with a fresh config. A drag
 * is measured from the value saved at dragStart. The wheel adds to the current config value and
 * keeps the leftover fraction in wheelStepCarry_ between events. Layout makes the capture a
 * centred square the size of the dial, with a circular hit shape.
 */
#include "KepSampleEditor/SequencerDialogs/PerformanceLiveCCKnob.h"

#include "KepSampleEditor/Sequencer/LiveCCKnobCaptureView.h"
#include "ui/Canvas.h"
#include "ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kep {

namespace {

const ui::Color kTrackArc = ui::Color::fromBytes(32, 36, 45);
const ui::Color kPointer = ui::Color::fromBytes(208, 208, 211, 0.9);

const ui::TextStyle& liveKnobCaptionStyle() {
  static const ui::TextStyle style{ui::Font::system(12, ui::FontWeight::semibold), ui::Color::white()};
  return style;
}

double liveKnobRadians(double degrees) { return degrees * std::numbers::pi / 180; }

// Clamps to 0..127, then truncates toward zero; for example 130.0 gives 127 and -3.0 gives 0.
int64_t clampValue(double v) { return static_cast<int64_t>(std::clamp(v, 0.0, 127.0)); }

}  // namespace

PerformanceLiveCCKnob::PerformanceLiveCCKnob(Config config) : config_(std::move(config)) {
  // The caption sits under the dial; only the round dial takes the pointer.
  capture_ = emplace<LiveCCKnobCaptureView>();
  capture_->onDragStart = [this] { dragStart(); };
  capture_->onDragMove = [this](double d) { dragMove(d); };
  capture_->onDragEnd = [this] { dragEnd(); };
  capture_->onScroll = [this](double delta, bool precise) { scroll(delta, precise); };
}

void PerformanceLiveCCKnob::update(Config config) {
  config_ = std::move(config);
  setNeedsLayout();
  setNeedsDisplay();
}

double PerformanceLiveCCKnob::pointerAngle(int64_t value) {
  // Maps 0..127 onto -135..135 degrees: 0 gives -135, 127 gives 135, 64 gives 270*64/127 - 135,
  // about 1.06.
  const double f = static_cast<double>(std::clamp<int64_t>(value, 0, 127)) / 127;
  return 270 * f - 135;
}

void PerformanceLiveCCKnob::dragStart() { dragStartValue_ = config_.value; }

void PerformanceLiveCCKnob::dragMove(double distance) {
  // If no dragStart came first, the current value serves as the base.
  const int64_t base = dragStartValue_.value_or(config_.value);
  // Moving up (negative distance) raises the value; with sensitivity 0.45, a distance of -10 gives
  // round(4.5) = 5 steps.
  const double steps = std::round(-distance * config_.dragSensitivity);
  // A non-finite distance sends nothing.
  if (!std::isfinite(steps)) return;
  if (config_.onChange) config_.onChange(clampValue(static_cast<double>(base) + steps));
}

void PerformanceLiveCCKnob::dragEnd() { dragStartValue_.reset(); }

void PerformanceLiveCCKnob::scroll(double delta, bool precise) {
  if (!std::isfinite(delta)) return;
  // Example: a precise delta of 4 at 0.15 gives 0.6, which is no step and carries 0.6; the next
  // such event gives 1.2, which is one step and carries 0.2.
  const double x = delta * (precise ? config_.wheelPreciseSensitivity : config_.wheelLineSensitivity) + wheelStepCarry_;
  // trunc keeps the sign, so downward remainders carry as negatives.
  const double n = std::trunc(x);
  wheelStepCarry_ = x - n;
  if (n == 0) return;
  if (config_.onChange) config_.onChange(clampValue(static_cast<double>(config_.value) + n));
}

ui::Size PerformanceLiveCCKnob::sizeThatFits(const ui::ProposedSize&) {
  // The caption is moved up 10 points into the dial's lower gap.
  const double caption = ui::TextLayout("A", liveKnobCaptionStyle()).size().height;
  // The width is the dial; the height is dial, a 1-point gap and the caption, less the 10-point
  // overlap.
  return {config_.size, config_.size + 1 + caption - 10};
}

void PerformanceLiveCCKnob::layout() {
  capture_->setFrame({size().width / 2 - config_.size / 2, 0, config_.size, config_.size});
  capture_->setHitShape(ui::Path::circle({config_.size / 2, config_.size / 2}, config_.size / 2));
}

void PerformanceLiveCCKnob::draw(ui::Canvas& canvas) {
  const double s = config_.size;
  const ui::Point c{size().width / 2, s / 2};
  const double r = s / 2;
  const double f = static_cast<double>(std::clamp<int64_t>(config_.value, 0, 127)) / 127;
  ui::StrokeStyle stroke = ui::StrokeStyle::centered(config_.lineWidth, ui::LineCap::round);
  stroke.miterLimit = 10;
  // Angles on screen, clockwise from the right-hand point: the open side of the dial faces down.
  const double start = liveKnobRadians(135);
  // The full 270-degree track is drawn first, then the tinted arc over 270*f degrees; at value 0
  // the tinted arc has zero length.
  canvas.strokeArc(c, r, start, start + liveKnobRadians(270), true, kTrackArc, stroke);
  canvas.strokeArc(c, r, start, start + liveKnobRadians(270 * f), true, config_.tint, stroke);
  {
    ui::Canvas::Scope scope(canvas);
    canvas.rotate(liveKnobRadians(pointerAngle(config_.value)), c);
    // A 2x16 bar centred 0.24*s above the dial centre (12.48 points at size 52), turned about the
    // centre by the canvas rotation.
    canvas.fillRect({c.x - 1, c.y - 0.24 * s - 8, 2, 16}, kPointer);
  }
  ui::TextStyle caption = liveKnobCaptionStyle();
  caption.color = config_.tint;
  const double h = ui::TextLayout(config_.label, caption).size().height;
  // The caption box starts at s + 1 - 10, the same overlap that sizeThatFits counts.
  canvas.drawText(config_.label, caption, {0, s + 1 - 10, size().width, h}, ui::TextAlignment::center);
}

}  // namespace kep
