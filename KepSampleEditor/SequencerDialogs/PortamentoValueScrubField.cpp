/*
 * A field that shows the active track's portamento on or off value and changes it by vertical
 * drag. Press, drag and release all pass through dragChanged, which fixes the start value on its
 * first call and opens one undo transaction only once the value actually moves. dragEnded closes
 * that transaction, so a click without movement records nothing. Any preset change redraws the
 * field.
 */
#include "KepSampleEditor/SequencerDialogs/PortamentoValueScrubField.h"

#include "KepSampleEditor/SequencerDialogs/SequencerDialogColors.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "ui/Canvas.h"
#include "ui/Symbols.h"

#include <algorithm>
#include <cmath>

namespace kep {

PortamentoValueScrubField::PortamentoValueScrubField(SequencerStore& store, bool isOnValue, double pixelsPerUnit)
    : store_(store), isOnValue_(isOnValue), pixelsPerUnit_(pixelsPerUnit) {
  setIdentifier(isOnValue ? "portamentoOn" : "portamentoOff");
  subscription_ = store_.preset.observe([this](const Preset&) { setNeedsDisplay(); });
}

int64_t PortamentoValueScrubField::draggedValue(int64_t start, double dy, double pixelsPerUnit) {
  // A non-finite dy, or a pixelsPerUnit that is not positive (including NaN), returns the start
  // value clamped.
  if (!std::isfinite(dy) || !(pixelsPerUnit > 0)) return std::clamp<int64_t>(start, 0, 127);
  // Example: at 4 pixels per unit, dy -10 gives round(2.5) = 3 units up; the ±1000 clamp bounds
  // the value before the cast.
  const double units = std::clamp(std::round(-dy / pixelsPerUnit), -1000.0, 1000.0);
  return std::clamp<int64_t>(start + static_cast<int64_t>(units), 0, 127);
}

int64_t PortamentoValueScrubField::currentValue() const {
  const auto& tracks = store_.preset().tracks;
  if (tracks.empty()) return 0;
  // The effective active index must lie within tracks.
  const Track& track = tracks[static_cast<size_t>(store_.effectiveActiveTrackIndex())];
  return isOnValue_ ? track.portamentoOnValue : track.portamentoOffValue;
}

ui::Size PortamentoValueScrubField::sizeThatFits(const ui::ProposedSize&) { return {90, 32}; }

void PortamentoValueScrubField::draw(ui::Canvas& canvas) {
  const ui::Rect b = bounds();
  {
    ui::Canvas::Scope scope(canvas);
    canvas.clipRoundedRect(b, 4, ui::CornerStyle::continuous);
    canvas.fillRect(b, seqColors::fieldFill);
    const ui::Size chevron = ui::Symbols::naturalSize("chevron.up.chevron.down", 10);
    const ui::Rect chevronBox{b.maxX() - 10 - chevron.width, b.midY() - chevron.height / 2, chevron.width, chevron.height};
    canvas.drawSymbol("chevron.up.chevron.down", chevronBox, seqColors::mutedText, ui::FontWeight::semibold);
    // The number fills from 10 points inside the left edge to 8 points before the chevron.
    canvas.drawText(std::to_string(currentValue()), {ui::Font::system(13, ui::FontWeight::semibold), seqColors::lightText},
                    {b.x + 10, b.y, chevronBox.x - 8 - b.x - 10, b.height});
  }
  canvas.strokeRoundedRect(b, 4, seqColors::border, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
}

bool PortamentoValueScrubField::onPointerDown(const ui::PointerEvent& event) {
  // Other buttons are not taken.
  if (event.button != ui::PointerButton::left) return false;
  pressPoint_ = event.position;
  // Fixes the start value; since nothing has moved yet, no transaction opens.
  dragChanged(0);
  return true;
}

void PortamentoValueScrubField::onPointerDrag(const ui::PointerEvent& event) { dragChanged(event.position.y - pressPoint_.y); }

void PortamentoValueScrubField::onPointerUp(const ui::PointerEvent& event) {
  dragChanged(event.position.y - pressPoint_.y);
  dragEnded();
}

void PortamentoValueScrubField::onPointerCancel() { dragEnded(); }

void PortamentoValueScrubField::dragChanged(double dy) {
  // With no tracks there is nothing to change.
  if (store_.preset().tracks.empty()) return;
  if (!dragStartValue_) dragStartValue_ = currentValue();
  const int64_t start = *dragStartValue_;
  const int64_t value = draggedValue(start, dy, pixelsPerUnit_);
  if (!transactionActive_) {
    // Nothing is written until the value differs from the start.
    if (value == start) return;
    transactionActive_ = true;
    store_.beginUndoTransaction("Portamento CC value");
  }
  store_.setActiveTrackPortamentoValue(value, isOnValue_);
}

void PortamentoValueScrubField::dragEnded() {
  dragStartValue_.reset();
  if (transactionActive_) {
    transactionActive_ = false;
    // Closing the transaction makes the whole drag one undo step.
    store_.endUndoTransaction();
  }
}

}  // namespace kep
