/*
 * Routes the step strip's drag and tap callbacks to a bar-graph path or a poly-chord path. refresh
 * caches the lane kind, config, lane, page and poly flag, which makeCell and the handlers read.
 * Step-grid observations rebuild every cell, while playhead observations only move the playhead.
 * Each edit gesture is wrapped in its own begin and end undo transaction.
 */
#include "KepSampleEditor/Sequencer/TallLane.h"

#include "KepSampleEditor/Sequencer/BarCell.h"
#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/StepGridObservation.h"
#include "Shared/SequencerStore/SequencerStore.h"

#include <algorithm>
#include <cmath>

namespace kep {

TallLane::TallLane(SequencerStore& store) : store_(store) {
  strip_ = emplace<StepStrip>();
  // A column is inactive when its step number on this page, counted from 1, is greater than
  // lastStep.
  strip_->isInactive = [this](int c) { return lane_.lastStep < page_ * kStepColumns + c + 1; };
  strip_->cell = [this](int c) { return makeCell(c); };
  strip_->onDragStart = [this](int c, ui::Point p, ui::Size s) { dragStart(c, p, s); };
  strip_->onDragChange = [this](int c, ui::Point p, ui::Size s) { dragChange(c, p, s); };
  strip_->onDragEnd = [this] { dragEnd(); };
  subscriptions_ = observeStepGrid(store_, [this] { refresh(); });
  // The playhead observation is kept separate so that playhead ticks do not reload the cells.
  subscriptions_.push_back(observePlayhead(store_, [this] { updatePlayhead(); }));
  refresh();
}

ui::Size TallLane::sizeThatFits(const ui::ProposedSize& proposal) { return {proposal.width.value_or(0), kHeight}; }

void TallLane::layout() { strip_->setFrame(bounds()); }

// f is 1 at the top and 0 at the bottom, and any position below the lane is clamped to 0. In block
// mode the cap just under 1 keeps the top inside the highest band. For min -12 and max 12, y = 0
// gives floor(0.99999 × 25) = 24, which is 12. Otherwise the value is rounded; for 0..127, the
// midpoint gives round(63.5) = 64.
int64_t TallLane::valueAt(double y, double h, const LaneConfig& config) {
  const double f = 1 - y / h;
  const double span = static_cast<double>(config.max - config.min);
  if (config.block) {
    const double g = f > 0 ? std::min(f, 0.99999) : 0;  // also 0 for a position that is no number
    return config.min + static_cast<int64_t>(std::floor(g * (span + 1)));
  }
  const double g = f > 0 ? std::min(f, 1.0) : 0;
  return config.min + static_cast<int64_t>(std::round(span * g));
}

void TallLane::refresh() {
  kind_ = store_.activeLane();
  config_ = LaneConfig::forKind(kind_);
  lane_ = store_.selectedPatternLane(kind_);
  page_ = store_.selectedPageIndex();
  const auto& tracks = store_.preset().tracks;
  const int64_t t = store_.effectiveActiveTrackIndex();
  // Poly needs the notes lane, a valid track index and a track whose poly flag is set.
  poly_ = kind_ == LaneKind::notes && t >= 0 && t < static_cast<int64_t>(tracks.size()) &&
          tracks[static_cast<size_t>(t)].poly;
  // Double and triple clicks reset values in the bar-graph form only.
  if (poly_) {
    strip_->onDoubleTap = nullptr;
    strip_->onTripleTap = nullptr;
  } else {
    strip_->onDoubleTap = [this](int c) { doubleTap(c); };
    strip_->onTripleTap = [this](int c) { tripleTap(c); };
  }
  // reload rebuilds the cells through makeCell, which reads the values just cached.
  strip_->reload();
  updatePlayhead();
}

void TallLane::updatePlayhead() {
  const auto playhead = store_.playheadColumn(kind_);
  strip_->setPlayheadColumn(playhead ? std::optional<int>(static_cast<int>(*playhead)) : std::nullopt);
}

std::unique_ptr<ui::View> TallLane::makeCell(int column) const {
  const int64_t i = page_ * kStepColumns + column;
  // Steps beyond the lane's length get no cell.
  if (i < 0 || i >= static_cast<int64_t>(lane_.steps.size())) return nullptr;
  BarCell::Model model;
  model.value = lane_.steps[static_cast<size_t>(i)];
  model.config = config_;
  model.laneKind = kind_;
  model.accent = environment(KepAccentKey);
  model.eventOpacity = store_.isStepGatedOff(kind_, column) ? 0.5 : 1;
  model.gridThreshold = kGridThreshold;
  if (poly_) {
    std::vector<int64_t> shown = lane_.chordAtStep(i);
    // While the pointer is on another chord note, the dragged note is left out of this column. It
    // stays shown if hiding it would empty the chord. For example, with {0, 4, 7} and 4 dragged
    // onto 7, the cell shows {0, 7}.
    if (polyDrag_ && polyDrag_->column == column && polyDrag_->hidesDraggedNote) {
      std::vector<int64_t> rest;
      std::copy_if(shown.begin(), shown.end(), std::back_inserter(rest), [&](int64_t n) { return n != polyDrag_->value; });
      if (!rest.empty()) shown = std::move(rest);
    }
    model.blockValues = std::move(shown);
  }
  return std::make_unique<BarCell>(std::move(model));
}

void TallLane::dragStart(int column, ui::Point p, ui::Size size) {
  if (poly_) {
    polyStart(column, p.y, size.height);
    return;
  }
  // In last-step mode, painting is turned off so that the changes and the end of the drag neither
  // paint nor close a transaction that was never opened.
  if (store_.lastStepMode()) {
    painting_ = false;
    store_.setLastStep(kind_, column);
    return;
  }
  painting_ = true;
  store_.beginUndoTransaction("Edit " + std::string(rawValue(kind_)));
  paintBar(column, p.y, size.height);
}

void TallLane::dragChange(int column, ui::Point p, ui::Size size) {
  if (poly_) {
    polyChange(p.y, size.height);
    return;
  }
  if (painting_) paintBar(column, p.y, size.height);
}

void TallLane::dragEnd() {
  if (polyDrag_) {
    polyEnd();
    return;
  }
  if (!painting_) return;
  painting_ = false;
  store_.endUndoTransaction();
}

void TallLane::paintBar(int column, double y, double h) {
  // The check rejects zero, negative and NaN heights.
  if (!(h > 0)) return;
  // The app play configuration is refreshed only when the store reports that the value actually
  // changed.
  if (store_.setStepValue(kind_, column, valueAt(y, h, config_))) store_.refreshAppPlayConfiguration(false, {});
}

void TallLane::doubleTap(int column) {
  if (store_.lastStepMode()) return;
  store_.beginUndoTransaction("Edit " + std::string(rawValue(kind_)));
  store_.setStepValue(kind_, column, defaultStepValue(kind_));
  store_.endUndoTransaction();
}

// The column is ignored, because a triple click resets the whole lane.
void TallLane::tripleTap(int) {
  if (store_.lastStepMode()) return;
  store_.resetLane(kind_);
}

void TallLane::polyStart(int column, double y, double h) {
  if (store_.lastStepMode()) {
    // polyDrag_ is cleared so that dragEnd does not run polyEnd, which would close an undo
    // transaction that was never opened.
    polyDrag_.reset();
    store_.setLastStep(LaneKind::notes, column);
    return;
  }
  const int64_t n = noteOffsetAt(y, h);
  const bool occupied = store_.chordStepContainsNote(column, n);
  store_.beginUndoTransaction("Edit notes");
  polyDrag_ = PolyDragState{column, n, occupied, false, n, false};
  // An empty slot gets its note added on press. An occupied one waits for the release, where a
  // press without movement removes it.
  if (!occupied) store_.setChordNote(column, n, true, false);
}

void TallLane::polyChange(double y, double h) {
  if (!polyDrag_) return;
  PolyDragState s = *polyDrag_;
  const int64_t n = noteOffsetAt(y, h);
  s.moved = true;
  s.lastTargetValue = n;
  if (n == s.value) {
    s.hidesDraggedNote = false;
  } else if (store_.chordStepContainsNote(s.column, n)) {
    s.hidesDraggedNote = true;  // merged at the release unless the pointer moves on
  } else {
    s.hidesDraggedNote = false;
    // The state is stored before the move, because the store's change reloads the lane through
    // makeCell, which must already see hidesDraggedNote as false.
    polyDrag_ = s;  // the store's change redraws the lane: show the note where it goes
    // The note is tracked at the value the store returns.
    s.value = store_.moveChordNote(s.column, s.value, n, true);
  }
  // The strip reloads only when the drag state changed.
  const bool redraw = !polyDrag_ || !(*polyDrag_ == s);
  polyDrag_ = s;
  if (redraw) strip_->reload();
}

void TallLane::polyEnd() {
  const PolyDragState s = *polyDrag_;
  // A drag that ended on another note of the chord removes the dragged note, which merges the two.
  // A press with no movement on a note that was already there removes that note. A note added on
  // press with no movement stays.
  if (s.moved && s.value != s.lastTargetValue) {
    if (store_.chordStepContainsNote(s.column, s.lastTargetValue)) store_.setChordNote(s.column, s.value, false, false);
  } else if (!s.moved && s.startedOccupied) {
    store_.setChordNote(s.column, s.value, false, false);
  }
  polyDrag_.reset();
  strip_->reload();
  // The transaction is closed only after the last chord change, so the whole gesture is one undo
  // step.
  store_.endUndoTransaction();
}

}  // namespace kep
