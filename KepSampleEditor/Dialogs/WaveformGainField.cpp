/*
 * Shows the gain as a caption and a value box, and changes it with vertical drags and double taps.
 * Pointer events pass the vertical offset from the press point to dragChanged and end the gesture
 * with dragEnded. dragChanged counts steps from the value at the drag's start and opens a
 * transaction only after the first whole step; inside that transaction, each new value goes to
 * onCommit. A release without a transaction and shorter than kTapDistance counts as a tap, and two
 * taps within kDoubleTapInterval commit 0. value_ itself changes only through setValue.
 */
#include "KepSampleEditor/Dialogs/WaveformGainField.h"

#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "ui/Canvas.h"
#include "ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kep {
namespace {

namespace style = fileDialogStyle;

constexpr double kGainBoxWidth = 96;
constexpr double kGainBoxHeight = 30;
constexpr double kGainFieldSpacing = 12;

}  // namespace

WaveformGainField::WaveformGainField(int value, std::optional<double> labelWidth, std::function<void(int)> onCommit,
                                     double pixelsPerStep)
    : value_(value), labelWidth_(labelWidth), onCommit_(std::move(onCommit)), pixelsPerStep_(pixelsPerStep) {
  setIdentifier("GAIN");
}

void WaveformGainField::setValue(int value) {
  if (value == value_) return;
  value_ = value;
  setNeedsDisplay();
}

std::string WaveformGainField::valueText() const {
  char text[32];
  // The sign is always printed: 3 gives "+3 dB", 0 gives "+0 dB", -5 gives "-5 dB".
  std::snprintf(text, sizeof text, "%+d dB", value_);
  return text;
}

double WaveformGainField::labelColumnWidth() const {
  // A supplied labelWidth replaces the measured caption width, so the box's x does not depend on
  // this caption's text.
  return labelWidth_ ? *labelWidth_ : ui::TextLayout::measureWidth("GAIN", style::captionStyle());
}

ui::Rect WaveformGainField::valueBox() const {
  return {labelColumnWidth() + kGainFieldSpacing, (size().height - kGainBoxHeight) / 2, kGainBoxWidth, kGainBoxHeight};
}

ui::Size WaveformGainField::sizeThatFits(const ui::ProposedSize&) {
  return {labelColumnWidth() + kGainFieldSpacing + kGainBoxWidth, kGainBoxHeight};
}

void WaveformGainField::draw(ui::Canvas& canvas) {
  auto caption = ui::TextLayout::cached("GAIN", style::captionStyle());
  caption->draw(canvas, {0, (size().height - caption->size().height) / 2});
  const ui::Rect box = valueBox();
  canvas.fillRoundedRect(box, 6, style::fieldFill, ui::CornerStyle::continuous);
  const ui::TextStyle valueStyle{ui::Font::system(11.8), ui::Color::fromBytes(219, 223, 230, 0.9), 0, true};
  auto text = ui::TextLayout::cached(valueText(), valueStyle);
  const ui::Size chevron{7 * 0.6, 7};
  // Text, a 6-point gap and the 4.2-point-wide chevron are measured as one block and centred in
  // the box.
  const double total = text->size().width + 6 + chevron.width;
  const double x = box.x + (box.width - total) / 2;
  text->draw(canvas, {x, box.midY() - text->size().height / 2});
  canvas.drawSymbol("chevron.up.chevron.down", {x + text->size().width + 6, box.midY() - 3.5, chevron.width, 7},
                    ui::Color::fromBytes(109, 116, 128, 0.9), ui::FontWeight::semibold);
  canvas.strokeRoundedRect(box, 6, style::fieldOutline, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
}

// Only the value box takes hits; the caption area does not.
bool WaveformGainField::containsPoint(ui::Point local) const { return valueBox().contains(local); }

void WaveformGainField::dragChanged(double dy) {
  // The first call of a drag records the start value. onPointerDown calls with 0, so the start is
  // the value at the press.
  if (!dragStartValue_) dragStartValue_ = value_;
  const int start = *dragStartValue_;
  // Up is negative dy, so it gives positive steps. With pixelsPerStep 4 and dy -10, raw is 2.5 and
  // lround gives 3; from 0 the next value is 3. A non-finite raw becomes 0, and the ±1000 clamp
  // keeps the int conversion in range.
  const double raw = -dy / pixelsPerStep_;
  const int steps = static_cast<int>(std::lround(std::isfinite(raw) ? std::clamp(raw, -1000.0, 1000.0) : 0.0));
  const int next = std::clamp(start + steps, -12, 12);
  // Until a transaction opens, movement that rounds to no step returns here, so taps never commit.
  if (!transactionActive_) {
    if (next == start) return;
    transactionActive_ = true;
  }
  // Compared with value_, so an event that lands on the value already shown commits nothing.
  if (next != value_ && onCommit_) onCommit_(next);
}

void WaveformGainField::dragEnded(double distance, double now) {
  // Clearing the start makes the next drag measure from the value current then.
  dragStartValue_ = std::nullopt;
  if (transactionActive_) {
    transactionActive_ = false;
    // A drag that changed the gain breaks any pending double tap.
    lastTapEndTime_ = std::nullopt;
  } else if (distance < kTapDistance) {
    // If one tap ended at 10.0 and this one at 10.3, the gap of 0.3 is under 0.35, so 0 is
    // committed unless the gain is already 0.
    if (lastTapEndTime_ && now - *lastTapEndTime_ < kDoubleTapInterval) {
      lastTapEndTime_ = std::nullopt;
      if (value_ != 0 && onCommit_) onCommit_(0);
    } else {
      lastTapEndTime_ = now;
    }
  } else {
    // A long movement that never reached a step is not a tap, and it breaks a pending pair.
    lastTapEndTime_ = std::nullopt;
  }
}

bool WaveformGainField::onPointerDown(const ui::PointerEvent& event) {
  if (event.button != ui::PointerButton::left) return false;
  pressStart_ = event.position;
  dragChanged(0);
  return true;
}

void WaveformGainField::onPointerDrag(const ui::PointerEvent& event) { dragChanged(event.position.y - pressStart_.y); }

void WaveformGainField::onPointerUp(const ui::PointerEvent& event) {
  // The final position is applied before dragEnded, so a step reached only at release still
  // counts.
  dragChanged(event.position.y - pressStart_.y);
  dragEnded(event.position.distanceTo(pressStart_), event.timestamp);
}

void WaveformGainField::onPointerCancel() {
  dragStartValue_ = std::nullopt;
  // A cancel clears the drag state but keeps lastTapEndTime_.
  transactionActive_ = false;
}

}  // namespace kep
