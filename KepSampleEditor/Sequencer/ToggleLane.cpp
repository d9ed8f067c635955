/*
 * Connects a StepStrip to one lane in the store. The strip reads cells and inactive columns
 * through callbacks, and its drag callbacks become store writes. refresh copies the selected
 * pattern lane and page into lane_ and page_, reloads the strip and moves the playhead. Step-grid
 * changes call refresh, and playhead moves call only updatePlayhead. dragStart picks the paint
 * value from the cached lane_, dragChange writes it to each further column, and dragEnd closes the
 * undo transaction that dragStart opened.
 */
#include "KepSampleEditor/Sequencer/ToggleLane.h"

#include "KepSampleEditor/Sequencer/StepGridObservation.h"
#include "KepSampleEditor/Sequencer/ToggleCell.h"
#include "Shared/SequencerStore/SequencerStore.h"

#include <algorithm>

namespace kep {

ToggleLane::ToggleLane(SequencerStore& store, LaneKind kind) : store_(store), kind_(kind) {
  strip_ = emplace<StepStrip>();
  // A column is inactive when its 1-based absolute step, page_ * kStepColumns + c + 1, lies past
  // lane_.lastStep. For example, with lastStep 5 on page 0, columns 5 and up are inactive.
  strip_->isInactive = [this](int c) { return lane_.lastStep < page_ * kStepColumns + c + 1; };
  strip_->cell = [this](int c) { return makeCell(c); };
  strip_->onDragStart = [this](int c, ui::Point, ui::Size) { dragStart(c); };
  strip_->onDragChange = [this](int c, ui::Point, ui::Size) { dragChange(c); };
  strip_->onDragEnd = [this] { dragEnd(); };
  // The grid observations and the playhead observation go into one vector, so all of them are held
  // for as long as the lane.
  subscriptions_ = observeStepGrid(store_, [this] { refresh(); });
  subscriptions_.push_back(observePlayhead(store_, [this] { updatePlayhead(); }));
  // Fills lane_ and page_ before the strip first asks for cells.
  refresh();
}

// Takes whatever width is offered (0 when unspecified) at the fixed lane height.
ui::Size ToggleLane::sizeThatFits(const ui::ProposedSize& proposal) { return {proposal.width.value_or(0), kHeight}; }

void ToggleLane::layout() { strip_->setFrame(bounds()); }

void ToggleLane::refresh() {
  // The strip's callbacks read lane_ and page_, so both are updated before reload.
  lane_ = store_.selectedPatternLane(kind_);
  page_ = store_.selectedPageIndex();
  strip_->reload();
  updatePlayhead();
}

void ToggleLane::updatePlayhead() {
  const auto playhead = store_.playheadColumn(kind_);
  // With no playhead column, nullopt is passed on, so no column is marked.
  strip_->setPlayheadColumn(playhead ? std::optional<int>(static_cast<int>(*playhead)) : std::nullopt);
}

// Returns nullptr for columns past the lane's stored steps. The tie lane clamps the stored value
// to 0..2, so 5 shows as 2 and -1 as 0. The gate lane shows any nonzero value as 1. The gated-off
// flag is looked up by page column, not by absolute index.
std::unique_ptr<ui::View> ToggleLane::makeCell(int column) const {
  const int64_t i = page_ * kStepColumns + column;
  if (i < 0 || i >= static_cast<int64_t>(lane_.steps.size())) return nullptr;
  const int64_t v = lane_.steps[static_cast<size_t>(i)];
  const bool tie = kind_ == LaneKind::tie;
  const int shown = tie ? static_cast<int>(std::clamp<int64_t>(v, 0, 2)) : (v != 0 ? 1 : 0);
  return std::make_unique<ToggleCell>(shown, tie, store_.isStepGatedOff(kind_, column));
}

void ToggleLane::dragStart(int column) {
  // In last-step mode a press only moves the last step. painting_ stays false, so the following
  // dragChange and dragEnd calls do nothing.
  if (store_.lastStepMode()) {
    painting_ = false;
    store_.setLastStep(kind_, column);
    return;
  }
  const int64_t i = page_ * kStepColumns + column;
  if (i < 0 || i >= static_cast<int64_t>(lane_.steps.size())) return;  // no such step: nothing to paint
  painting_ = true;
  // The transaction is opened only once painting_ is true, so each dragEnd closes exactly one.
  store_.beginUndoTransaction("Paint " + std::string(rawValue(kind_)));
  // Decided from the lane as last drawn: the cycle off -> hold -> legato -> off, or on/off.
  const int64_t v = lane_.steps[static_cast<size_t>(i)];
  if (kind_ == LaneKind::tie) {
    // Tie lane: below 1 becomes 1, 1 becomes 2, and anything else (2, or a stray 3) becomes 0.
    // Gate lane: 0 becomes 1, and any nonzero value becomes 0.
    paintValue_ = v < 1 ? 1 : v == 1 ? 2 : 0;
  } else {
    paintValue_ = v == 0 ? 1 : 0;
  }
  // Paints the pressed cell at once, before any move is reported.
  paint(column);
}

void ToggleLane::dragChange(int column) {
  if (painting_) paint(column);
}

void ToggleLane::dragEnd() {
  // Returns early unless a paint started, so no end is sent without a begin.
  if (!painting_) return;
  painting_ = false;
  store_.endUndoTransaction();
}

void ToggleLane::paint(int column) {
  // Heard at once while the drag goes on.
  if (store_.setStepValue(kind_, column, paintValue_)) store_.refreshAppPlayConfiguration(false, {});
}

}  // namespace kep
