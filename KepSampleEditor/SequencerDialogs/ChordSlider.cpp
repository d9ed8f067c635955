/*
 * Draws and edits one chord interval: a value label on top and, below it, a body in which a bar
 * grows up or down from a centre line. A left press on the body starts a DragGesture. Each
 * position the gesture reports is turned into a value by valueAt and passed to onCommit_. setValue
 * redraws only when the value actually changes.
 */
#include "KepSampleEditor/SequencerDialogs/ChordSlider.h"

#include "KepSampleEditor/Sequencer/DotTexture.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogPalette.h"
#include "ui/Canvas.h"
#include "ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kep {

namespace {

constexpr double kChordSliderSpacing = 6;
const ui::Color kChordSliderCentreLine = ui::Color::fromRGB24(0x3A3A3E);

const ui::TextStyle& sliderLabelStyle() {
  static const ui::TextStyle style{ui::Font::system(13, ui::FontWeight::semibold), ui::Color::white()};
  return style;
}

double labelHeight() {
  // Measured once from "+12" and cached, so every slider's label row and body start at the same
  // height.
  static const double h = ui::TextLayout("+12", sliderLabelStyle()).size().height;
  return h;
}

}  // namespace

ChordSlider::ChordSlider(int64_t value, ui::Color accent, std::function<void(int64_t)> onCommit, int64_t lo, int64_t hi)
    : value_(value), accent_(accent), onCommit_(std::move(onCommit)), lo_(lo), hi_(hi) {}

void ChordSlider::setValue(int64_t value) {
  if (value == value_) return;
  value_ = value;
  setNeedsDisplay();
}

std::string ChordSlider::labelText(int64_t value) {
  char text[32];
  // A "+" is added only for 1 and above, so 0 shows as "0" and negatives carry their own "-".
  std::snprintf(text, sizeof text, value >= 1 ? "+%lld" : "%lld", static_cast<long long>(value));
  return text;
}

int64_t ChordSlider::valueAt(double y, double height) const {
  // t is 1 at the body's top and 0 at its bottom, clamped beyond those edges, and a zero height
  // gives the midpoint. With lo -12 and hi 12, y 25 of 100 gives t 0.75 and a value of round(-12 +
  // 24 * 0.75) = 6.
  const double t = height > 0 ? std::clamp(1 - y / height, 0.0, 1.0) : 0.5;
  return static_cast<int64_t>(std::round(static_cast<double>(lo_) + static_cast<double>(hi_ - lo_) * t));
}

ui::Rect ChordSlider::bodyRect() const {
  const double top = labelHeight() + kChordSliderSpacing;
  return {0, top, size().width, std::max(0.0, size().height - top)};
}

void ChordSlider::draw(ui::Canvas& canvas) {
  ui::TextStyle style = sliderLabelStyle();
  style.color = value_ != 0 ? accent_ : SequencerDialogPalette::mutedText();
  canvas.drawText(labelText(value_), style, {0, 0, size().width, labelHeight()}, ui::TextAlignment::center);

  const ui::Rect body = bodyRect();
  canvas.fillRect(body, SequencerDialogPalette::controlFill());
  canvas.fillRect({body.x, body.midY() - 0.5, body.width, 1}, kChordSliderCentreLine);
  if (value_ != 0) {
    // The bar is |value| / 12 of half the body whatever lo_ and hi_ are: value 6 in a 160-high
    // body gives a bar 40 high.
    const double h = std::abs(static_cast<double>(value_)) / 12 * body.height / 2;
    const ui::Rect bar{body.x, value_ > 0 ? body.midY() - h : body.midY(), body.width, h};
    {
      ui::Canvas::Scope scope(canvas);
      canvas.clipRect(bar);
      DotTexture::drawDots(canvas, bar, accent_, 3, 1.3);
    }
    canvas.strokeRect(bar, accent_.opacity(0.5), ui::StrokeStyle::inside(1));
  }
  canvas.strokeRect(body, SequencerDialogPalette::border(), ui::StrokeStyle::inside(1));
}

bool ChordSlider::onPointerDown(const ui::PointerEvent& event) {
  // Presses with another button or on the label area are refused, so the gesture starts only on
  // the body.
  if (event.button != ui::PointerButton::left || event.position.y < bodyRect().y) return false;
  // When begin reports a position, the press itself already sets the value.
  if (auto v = drag_.begin(event.position)) dragTo(v->location);
  return true;
}

void ChordSlider::onPointerDrag(const ui::PointerEvent& event) {
  if (auto v = drag_.move(event.position)) dragTo(v->location);
}

void ChordSlider::onPointerUp(const ui::PointerEvent& event) { drag_.end(event.position); }

void ChordSlider::dragTo(ui::Point location) {
  const ui::Rect body = bodyRect();
  // The pointer's y is made relative to the body's top before it is mapped to a value.
  setValue(valueAt(location.y - body.y, body.height));
  // Every movement commits, also when the value stays.
  if (onCommit_) onCommit_(value_);
}

}  // namespace kep
