/*
 * Draws a slot's pad as a rounded face with a pixel-snapped border, and while blinking takes its
 * opacity from the run loop's clock, so all blinking pads share one phase. A chain of one-shot
 * timers redraws just after each bright/dim switch. update restarts the chain only when isBlinking
 * changes; attaching restarts it and detaching cancels it, so a pad outside a root keeps no timer.
 */
#include "KepSampleEditor/Controls/KepPad.h"

#include "KepSampleEditor/Controls/KepPixelGridKey.h"
#include "ui/Canvas.h"

#include <cmath>

namespace kep {
namespace {

constexpr double kHalfPeriod = KepPad::kBlinkPeriod / 2;

}  // namespace

KepPad::KepPad() : KepPad(Config{}) {}

KepPad::KepPad(Config config) : KepButton(KepButtonStyle::plain) {
  setVisualOverflow(ui::Insets::all(3));
  update(std::move(config));
}

void KepPad::update(Config config) {
  const bool wasBlinking = config_.isBlinking;
  config_ = std::move(config);
  setAction(config_.action);
  if (wasBlinking != config_.isBlinking) updateBlinking();
  setNeedsDisplay();
}

double KepPad::borderWidth(double grid) {
  // A grid of 0 (snapping off), a negative grid or NaN draws a one-point border. With grid 1.5,
  // max(1, round(1.5)) = 2 gives 2 / 1.5 ≈ 1.33 points, two whole device pixels.
  if (!(grid > 0)) return 1;
  return std::max(1.0, std::round(grid)) / grid;
}

double KepPad::blinkOpacity(double seconds) {
  return std::fmod(seconds, kBlinkPeriod) < kHalfPeriod ? 1.0 : kBlinkDimOpacity;
}

void KepPad::sizeChanged() { setHitShape(ui::Path::roundedRect(bounds(), kCornerRadius, ui::CornerStyle::continuous)); }

double KepPad::contentOpacity() const {
  if (!config_.isBlinking) return 1;
  const platform::RunLoop* loop = runLoop();
  return loop ? blinkOpacity(loop->now()) : 1;
}

void KepPad::updateBlinking() {
  blinkTimer_.cancel();
  if (config_.isBlinking && runLoop()) scheduleNextBlink();
}

void KepPad::scheduleNextBlink() {
  platform::RunLoop* loop = runLoop();
  if (!loop) return;
  // Redraw just after the next switch between the bright and the dim half.
  const double now = loop->now();
  // The next multiple of the half period: with now 1.0 and a half period of 0.275, floor(3.64) + 1
  // = 4 gives 1.1. The extra 1e-4 makes the redraw land after the switch, so blinkOpacity already
  // returns the new half's value.
  const double next = (std::floor(now / kHalfPeriod) + 1) * kHalfPeriod;
  blinkTimer_ = loop->scheduleOnce(next - now + 1e-4, [this] {
    setNeedsDisplay();
    scheduleNextBlink();
  });
}

void KepPad::drawButton(ui::Canvas& canvas) {
  const ui::Rect b = bounds();
  const ui::Path face = ui::Path::roundedRect(b, kCornerRadius, ui::CornerStyle::continuous);
  const ui::Color border = config_.isActive ? config_.activeStroke : config_.stroke;
  if (config_.isActive && !config_.activeStroke.isClear()) {
    canvas.drawShadow(face, ui::Shadow{config_.activeStroke.opacity(0.38), 1, {0, 0}});
  }
  canvas.fill(face, config_.fill);
  canvas.strokeRoundedRect(b, kCornerRadius, border, ui::StrokeStyle::inside(borderWidth(environment(KepPixelGridKey))),
                           ui::CornerStyle::continuous);
}

}  // namespace kep
