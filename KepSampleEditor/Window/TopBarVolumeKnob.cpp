/*
 * Implements a volume knob whose position maps to decibels on two curves: square-root below the
 * midpoint, linear above. Pointer events feed dragChanged, which fixes the starting position on
 * its first call and reports decibels through onChange on every move. dragEnded clears both cached
 * positions, so drawing falls back to the caller's value. Drawing rotates the face by
 * rotationDegrees inside a shadowed group.
 */
#include "KepSampleEditor/Window/TopBarVolumeKnob.h"

#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kep {

TopBarVolumeKnob::TopBarVolumeKnob(Config config) : config_(std::move(config)) { setIdentifier("volume"); }

void TopBarVolumeKnob::update(Config config) {
  config_ = std::move(config);
  setNeedsDisplay();
}

int TopBarVolumeKnob::knobToDecibels(double position) {
  if (!(position > 0)) position = 0;  // also NaN
  if (position > 1) position = 1;
  // Below 0.5 the level follows a square root, e.g. 0.125 gives -48·(1-0.5) = -24 dB; above it
  // rises 24 dB per unit, so 0.75 gives +6.
  const double db = position <= 0.5 ? -48 * (1 - std::sqrt(2 * position)) : 24 * (position - 0.5);
  return static_cast<int>(std::round(db));
}

double TopBarVolumeKnob::decibelsToKnobNorm(int db) {
  if (db <= 0) {
    // Inverts the square-root branch: -24 dB gives t = 0.5 and a position of 0.125.
    const double t = 1 + db / 48.0;
    return 0.5 * t * t;
  }
  return 0.5 + db / 24.0;
}

double TopBarVolumeKnob::displayNorm() const {
  const double norm = dragDisplayNorm_ ? *dragDisplayNorm_ : decibelsToKnobNorm(currentValue());
  return std::clamp(norm, 0.0, 1.0);
}

void TopBarVolumeKnob::dragChanged(double translationY) {
  // The start is fixed on the first call of a drag, so later moves measure from where the press
  // began.
  if (!dragStartNorm_) dragStartNorm_ = decibelsToKnobNorm(currentValue());
  // Moving up gives a negative translationY and raises the position: 20 points up at 0.005 adds
  // 0.1.
  double position = *dragStartNorm_ - translationY * config_.dragSensitivity;
  if (!std::isfinite(position)) position = *dragStartNorm_;
  position = std::clamp(position, 0.0, 1.0);
  dragDisplayNorm_ = position;
  setNeedsDisplay();
  if (auto onChange = config_.onChange) onChange(knobToDecibels(position));
}

void TopBarVolumeKnob::dragEnded() {
  dragStartNorm_.reset();
  dragDisplayNorm_.reset();
  setNeedsDisplay();
}

void TopBarVolumeKnob::doubleTapped() {
  if (auto onChange = config_.onChange) onChange(0);
}

bool TopBarVolumeKnob::onPointerDown(const ui::PointerEvent& event) {
  if (event.button != ui::PointerButton::left) return false;
  pressStart_ = event.position;
  ui::ViewRef alive(this);
  // The drag starts with the press itself.
  dragChanged(0);
  if (alive && event.clickCount == 2) doubleTapped();
  return true;
}

void TopBarVolumeKnob::onPointerDrag(const ui::PointerEvent& event) { dragChanged(event.position.y - pressStart_.y); }

void TopBarVolumeKnob::onPointerUp(const ui::PointerEvent&) { dragEnded(); }

void TopBarVolumeKnob::draw(ui::Canvas& canvas) {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const double s = config_.size;
  const ui::Rect b = bounds();
  const ui::Rect face{b.midX() - s / 2, b.midY() - s / 2, s, s};
  const ui::Point center = face.center();

  canvas.beginGroup();
  {
    ui::Canvas::Scope scope(canvas);
    canvas.rotate(rotationDegrees() * std::numbers::pi / 180, center);
    canvas.fillEllipse(face, theme.color(KepThemeColor::miniKnobBody));
    ui::StrokeStyle inside = ui::StrokeStyle::inside(1);
    canvas.strokeEllipse(face, theme.color(KepThemeColor::miniKnobBorder), inside);
    canvas.strokeEllipse(face.inset(1, 1), ui::Color::fromBytes(32, 39, 45), inside);
    // A 1.2 by 4 point bar 2.6 points below the face's top, so at zero rotation it points to
    // twelve o'clock.
    const ui::Rect pointer{center.x - 0.6, face.y + 2.6, 1.2, 4};
    canvas.fillRoundedRect(pointer, 1, theme.color(KepThemeColor::miniKnobDial), ui::CornerStyle::continuous);
  }
  canvas.endGroupWithShadow({ui::Color::black(0.2), 0.8, {0, 0.3}}, 0.95);
}

}  // namespace kep
