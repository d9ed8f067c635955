/*
 * Shows and edits the active track's MIDI out offset held in SequencerStore. The pointer handlers
 * turn a left press into dragChanged calls with the vertical translation in root coordinates, and
 * turn the release or a cancel into dragEnded. dragChanged opens an undo transaction only when the
 * value first moves and writes through the store; dragEnded closes that transaction or, for a
 * short press, counts taps toward a double-tap reset. The view redraws whenever the preset or the
 * active track index changes, and its fill and text colour depend on whether the offset is zero.
 */
#include "KepSampleEditor/Sequencer/GridMIDIOutOffsetField.h"

#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "ui/Canvas.h"
#include "ui/Symbols.h"
#include "ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace kep {
namespace {
constexpr ui::Color kGridMIDIOutOffsetFieldMuted = ui::Color::fromRGB24(0x6B6B70);
constexpr ui::Color kCell = ui::Color::fromRGB24(0x1C1C20);
constexpr ui::Color kGridMIDIOutOffsetFieldLine = ui::Color::fromRGB24(0x232323);
constexpr double kChevronSize = 8;
constexpr double kGridMIDIOutOffsetFieldSpacing = 4;
constexpr const char* kChevronSymbol = "chevron.up.chevron.down";
}  // namespace

GridMIDIOutOffsetField::GridMIDIOutOffsetField(SequencerStore& store, std::optional<double> width, double pixelsPerMs)
    : store_(store), width_(width), pixelsPerMs_(pixelsPerMs > 0 ? pixelsPerMs : 10) {
  setIdentifier("midi-out-offset");
  // Both observers only redraw, because offset() reads both the preset's tracks and the active
  // index.
  subscriptions_.push_back(store_.preset.observe([this](const auto&) { setNeedsDisplay(); }));
  subscriptions_.push_back(store_.activeTrackIndex.observe([this](const auto&) { setNeedsDisplay(); }));
}

int64_t GridMIDIOutOffsetField::offset() const {
  const auto& tracks = store_.preset().tracks;
  const int64_t index = store_.effectiveActiveTrackIndex();
  // An index outside the track list reads as 0 instead of indexing out of range.
  if (index < 0 || index >= static_cast<int64_t>(tracks.size())) return 0;
  return tracks[index].midiOutOffsetMs;
}

std::string GridMIDIOutOffsetField::text(int64_t offset) {
  // Only positive values get an explicit plus: 5 gives "Offset +5 ms", 0 gives "Offset 0 ms", and
  // -5 gives "Offset -5 ms", with the minus from to_string.
  return std::string(offset >= 1 ? "Offset +" : "Offset ") + std::to_string(offset) + " ms";
}

ui::Size GridMIDIOutOffsetField::sizeThatFits(const ui::ProposedSize& proposal) {
  const ui::TextStyle style{ui::Font::system(12, ui::FontWeight::semibold), ui::Color::black()};
  const ui::Size s = ui::TextLayout::cached(text(offset()), style)->size();
  // Natural width is the text, plus 4 points of spacing, plus the chevron's width.
  const double natural = s.width + kGridMIDIOutOffsetFieldSpacing + ui::Symbols::naturalSize(kChevronSymbol, kChevronSize).width;
  return {width_ ? *width_ : proposal.width.value_or(natural), proposal.height.value_or(s.height)};
}

void GridMIDIOutOffsetField::draw(ui::Canvas& canvas) {
  const int64_t o = offset();
  const ui::Rect b = bounds();
  // A non-zero offset is shown with the accent at 0.5, and zero with the plain cell colour.
  canvas.fillRect(b, o != 0 ? environment(KepAccentKey).opacity(0.5) : kCell);
  canvas.strokeRect(b, kGridMIDIOutOffsetFieldLine, ui::StrokeStyle::centered(1));
  const ui::Color content = o != 0 ? ui::Color::black() : kGridMIDIOutOffsetFieldMuted;
  ui::TextStyle style{ui::Font::system(12, ui::FontWeight::semibold), content};
  const std::string label = text(o);
  const ui::Size chevron = ui::Symbols::naturalSize(kChevronSymbol, kChevronSize);
  double textWidth = ui::TextLayout::measureWidth(label, style);
  // The room left for text after the chevron, the spacing and 4 more points, never below zero.
  const double room = std::max(0.0, b.width - chevron.width - kGridMIDIOutOffsetFieldSpacing - 4);
  // The text shrinks to 0.8 of its size before it is cut.
  if (textWidth > room && textWidth > 0) {
    // Example: text 100 wide with 90 of room scales by 0.9; with 50 of room the 0.5 is raised to
    // 0.8, and the width is then capped at 50, so the text is cut.
    style.font.size *= std::max(0.8, room / textWidth);
    textWidth = std::min(room, ui::TextLayout::measureWidth(label, style));
  }
  const double group = textWidth + kGridMIDIOutOffsetFieldSpacing + chevron.width;
  // The text and the chevron are centred together as one group.
  const double x = b.midX() - group / 2;
  canvas.drawText(label, style, {x, b.y, textWidth + 1, b.height});
  ui::Symbols::draw(canvas, kChevronSymbol, {x + textWidth + kGridMIDIOutOffsetFieldSpacing, b.midY() - chevron.height / 2, chevron.width, chevron.height},
                    content.opacity(0.7), ui::FontWeight::semibold);
}

void GridMIDIOutOffsetField::openTransaction() { store_.beginUndoTransaction(kUndoLabel); }

void GridMIDIOutOffsetField::dragChanged(double translationY) {
  // The first call in a press, made by onPointerDown with 0, captures the start; steps are always
  // counted from it, so rounding never builds up across moves.
  if (!dragStartValue_) dragStartValue_ = offset();
  const int64_t start = *dragStartValue_;
  // Upward drags have negative y, so they give positive steps: at 10 points per ms, 25 points up
  // gives 2.5, which rounds to 3 and is then clamped to -200..200.
  const int64_t steps = static_cast<int64_t>(std::round(-translationY / pixelsPerMs_));
  const int64_t value = std::clamp<int64_t>(start + steps, -200, 200);
  if (!transactionActive_) {
    // No transaction opens until the value differs from the start, so a press without movement
    // leaves no empty undo step.
    if (value == start) return;
    transactionActive_ = true;
    openTransaction();
  }
  // Once the transaction is open, every call writes, even when the value is back at the start.
  store_.setActiveTrackMIDIOutOffset(value);
}

void GridMIDIOutOffsetField::dragEnded(ui::Point translation, double time) {
  // Cleared so the next press reads the stored offset again.
  dragStartValue_.reset();
  // A drag that changed the value closes its undo step and is never counted as a tap.
  if (transactionActive_) {
    transactionActive_ = false;
    store_.endUndoTransaction();
    return;
  }
  // Movement under 8 points is a tap; a second tap within 0.35 s of the first one's end resets to
  // 0 as its own undo step, skipped when already 0, and clears the pair so a third tap starts
  // over.
  if (translation.length() < kTapDistance) {
    if (lastTapEndTime_ && time - *lastTapEndTime_ < kDoubleTapInterval) {
      lastTapEndTime_.reset();
      if (offset() != 0) {
        openTransaction();
        store_.setActiveTrackMIDIOutOffset(0);
        store_.endUndoTransaction();
      }
    } else {
      lastTapEndTime_ = time;
    }
    return;
  }
  // A longer press that changed nothing, such as a drag pinned at a limit, discards any pending
  // first tap.
  lastTapEndTime_.reset();
}

bool GridMIDIOutOffsetField::onPointerDown(const ui::PointerEvent& event) {
  if (event.button != ui::PointerButton::left) return false;
  pressed_ = true;
  pressRoot_ = event.rootPosition;
  dragChanged(0);
  return true;
}

void GridMIDIOutOffsetField::onPointerDrag(const ui::PointerEvent& event) {
  if (pressed_) dragChanged(event.rootPosition.y - pressRoot_.y);
}

void GridMIDIOutOffsetField::onPointerUp(const ui::PointerEvent& event) {
  if (!pressed_) return;
  pressed_ = false;
  dragEnded(event.rootPosition - pressRoot_, event.timestamp);
}

void GridMIDIOutOffsetField::onPointerCancel() {
  if (!pressed_) return;
  pressed_ = false;
  // A press that ends without a release still closes its undo step; it counts as no tap.
  dragEnded({kTapDistance, 0}, 0);
}

}  // namespace kep
