/*
 * Draws and drives the swing knob. stepForSwing and swingForStep map between a swing percentage
 * and a continuous step 0..N. draw reads shownStep, which prefers the drag's step while a drag
 * runs. A left press records the root position and starts a drag at offset 0. Each move turns
 * vertical travel into a step measured from the step at press time and reports the swing through
 * onChange_. Releasing or cancelling clears the drag state and calls onDragEnd_ once.
 */
#include "KepSampleEditor/Sequencer/TopBarSwingKnob.h"

#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Sequencer/TopBarButtonFace.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kep {
namespace {
// Radians per degree.
constexpr double kDegrees = std::numbers::pi / 180;
constexpr double kCaptionSize = 10;
}  // namespace

TopBarSwingKnob::TopBarSwingKnob(int64_t value, std::function<void(int64_t)> onChange, std::function<void()> onDragEnd)
    : TopBarSwingKnob(value, std::move(onChange), std::move(onDragEnd), Geometry{}) {}

TopBarSwingKnob::TopBarSwingKnob(int64_t value, std::function<void(int64_t)> onChange, std::function<void()> onDragEnd,
                                 Geometry geometry)
    : value_(value), onChange_(std::move(onChange)), onDragEnd_(std::move(onDragEnd)), geometry_(geometry) {
  setIdentifier("swing-knob");
}

void TopBarSwingKnob::setValue(int64_t value) {
  // An unchanged value skips the redraw.
  if (value_ == value) return;
  value_ = value;
  setNeedsDisplay();
}

// At least 2 steps, so the n - 1 divisor in the mappings is never zero.
double TopBarSwingKnob::stepCount() const { return std::max(2.0, geometry_.knobStepCount); }

double TopBarSwingKnob::stepForSwing(int64_t swing, double stepCount) {
  const double n = std::max(2.0, stepCount);
  if (swing < 51) return 0;
  if (swing > 75) return n;
  // At 50 or below the step is 0, at 51 it is 1, and above 75 it is n. With n 100, swing 63 gives
  // 99 * 12 / 24 + 1 = 50.5.
  return (n - 1) * static_cast<double>(swing - 51) / 24.0 + 1;
}

int64_t TopBarSwingKnob::swingForStep(double step, double stepCount) {
  const double n = std::max(2.0, stepCount);
  // The negated test also sends NaN to 50. Steps in (0, 1] round to 51. With n 100, step 50.5
  // gives 51 + round(49.5 / 99 * 24) = 63, which reverses stepForSwing.
  if (!(step > 0)) return 50;
  const double s = std::min(step, n);
  return 51 + static_cast<int64_t>(std::round((s - 1) / (n - 1) * 24));
}

double TopBarSwingKnob::shownStep() const {
  const double n = stepCount();
  const double s = dragDisplayStep_ ? *dragDisplayStep_ : stepForSwing(value_, n);
  return std::clamp(s, 0.0, n);
}

ui::Size TopBarSwingKnob::sizeThatFits(const ui::ProposedSize&) { return {geometry_.labelWidth, kTopBarControlHeight}; }

void TopBarSwingKnob::draw(ui::Canvas& canvas) {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const ui::Color track = sequencerThemeColor(theme, KepThemeColor::buttonBg, 0x16181CFF);
  const ui::Color lit = sequencerThemeColor(theme, KepThemeColor::sceneActiveBg, 0x416F7DFF);
  const ui::TextStyle captionStyle{ui::Font::system(kCaptionSize, ui::FontWeight::semibold), lit};
  const double captionHeight = singleLineTextSize("swing", captionStyle).height;
  const double size = geometry_.size;
  const ui::Rect b = bounds();
  // The knob, a 1-point gap and the caption are centred vertically as one block.
  const double top = b.midY() - (size + 1 + captionHeight) / 2;
  const ui::Point centre{b.midX(), top + size / 2};
  const double radius = size / 2;
  const double n = stepCount();
  const double s = shownStep();

  // The arc runs clockwise from the lower left (7:30) over the top to the lower right (4:30).
  const ui::StrokeStyle stroke = ui::StrokeStyle::centered(geometry_.lineWidth, ui::LineCap::round);
  const double start = 135 * kDegrees;
  canvas.strokeArc(centre, radius, start, start + 270 * kDegrees, true, track, stroke);
  // The lit arc covers s / n of the 270 degrees. It is skipped at step 0, where the round caps
  // would still leave a dot.
  if (s > 0) canvas.strokeArc(centre, radius, start, start + 270 * kDegrees * s / n, true, lit, stroke);
  {
    ui::Canvas::Scope scope(canvas);
    // The pointer turns from -135 degrees at step 0, through 0 (straight up) at n / 2, to +135 at
    // n. The bar is drawn above the centre, so unrotated it points up. The scope undoes the
    // rotation afterwards.
    canvas.rotate((270 * s / n - 135) * kDegrees, centre);
    const double lift = 0.24 * size;
    canvas.fillRect({centre.x - 1, centre.y - lift - 4.5, 2, 9}, lit);
  }
  const double captionTop = top + size + 1;
  ui::TextStyle style = captionStyle;
  const std::string text = caption();
  // The width is measured at full size. For example, a 50-point caption in 36-point bounds scales
  // the font by 0.72, and anything narrower than 0.7 is cut.
  const double width = singleLineTextSize(text, style).width;
  // The caption shrinks down to 0.7 of its size before it would be cut.
  if (width > b.width && width > 0) style.font.size *= std::max(0.7, b.width / width);
  canvas.drawText(text, style, {b.x, captionTop, b.width, captionHeight}, ui::TextAlignment::center);
}

void TopBarSwingKnob::dragChanged(double translationY) {
  const double n = stepCount();
  // Set only on the first call of a drag, which is the pointer-down call with offset 0. Every
  // later move is measured from the step at press time.
  if (!dragStartStep_) dragStartStep_ = std::clamp(stepForSwing(value_, n), 0.0, n);
  // Moving up gives a negative translation, which raises the step. With the default sensitivity,
  // 20 points up adds 9 steps.
  const double step = std::clamp(*dragStartStep_ - translationY * geometry_.dragSensitivity, 0.0, n);
  dragDisplayStep_ = step;
  setNeedsDisplay();
  // Reported on every move, even when the rounded swing has not changed.
  if (onChange_) onChange_(swingForStep(step, n));
}

void TopBarSwingKnob::dragEnded() {
  // Without a drag in progress this does nothing, so onDragEnd_ fires once per drag even if both
  // up and cancel arrive.
  if (!dragStartStep_) return;
  dragStartStep_.reset();
  dragDisplayStep_.reset();
  setNeedsDisplay();
  if (onDragEnd_) onDragEnd_();
}

bool TopBarSwingKnob::onPointerDown(const ui::PointerEvent& event) {
  // Buttons other than left are not consumed.
  if (event.button != ui::PointerButton::left) return false;
  pressRoot_ = event.rootPosition;
  // Starts the drag and reports the current swing at once.
  dragChanged(0);
  return true;
}

void TopBarSwingKnob::onPointerDrag(const ui::PointerEvent& event) {
  if (dragStartStep_) dragChanged(event.rootPosition.y - pressRoot_.y);
}

void TopBarSwingKnob::onPointerUp(const ui::PointerEvent&) { dragEnded(); }

void TopBarSwingKnob::onPointerCancel() { dragEnded(); }

}  // namespace kep
