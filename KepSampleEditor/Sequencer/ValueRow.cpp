/*
 * Shows one text label per step column of the selected page, giving the value of the active lane
 * at that step, and fades the columns beyond the fix lane's last step. The constructor creates the
 * labels and subscribes refresh to step-grid changes; environment changes also call refresh, which
 * rewrites every label, while layout only positions the labels. When fix painting is switched on,
 * a DragCaptureView over the whole row sends a drag through fixDragStart, fixDragMove and
 * fixDragEnd. Those paint one fix value across the columns the drag passes, inside a single undo
 * transaction.
 */
#include "KepSampleEditor/Sequencer/ValueRow.h"

#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Sequencer/StepGridFunctions.h"
#include "KepSampleEditor/Sequencer/StepGridObservation.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "Shared/SequencerStore/SequencerStore.h"

namespace kep {

namespace {

constexpr uint32_t kValueRowMutedFallback = 0x6B6B70FF;
constexpr double kTextPadding = 6;

// Formats a step value by lane kind. A note shows as a signed number when the fix lane is on for
// that step, otherwise as "k" plus value plus one, so 0 gives "k1". A length gets a "%" suffix. A
// probability uses probabilityLevelLabel only for 0 to 6 and falls back to the plain number
// outside that range.
std::string valueText(LaneKind active, int64_t v, bool fixOn) {
  switch (active) {
    case LaneKind::notes: return fixOn ? signedNumberLabel(v) : "k" + std::to_string(v + 1);
    case LaneKind::octave:
    case LaneKind::ccA:
    case LaneKind::ccB: return signedNumberLabel(v);
    case LaneKind::length: return std::to_string(v) + "%";
    case LaneKind::probability: return v >= 0 && v <= 6 ? probabilityLevelLabel(v) : std::to_string(v);
    default: return std::to_string(v);
  }
}

}  // namespace

ValueRow::ValueRow(SequencerStore& store) : store_(store) {
  setHitTestMode(ui::HitTestMode::passThrough);
  for (auto& label : labels_) {
    label = emplace<ui::Label>();
    label->setMinimumScaleFactor(0.6);
    label->setHitTestMode(ui::HitTestMode::none);
  }
  subscriptions_ = observeStepGrid(store_, [this] { refresh(); });
  refresh();
}

ui::Size ValueRow::sizeThatFits(const ui::ProposedSize& proposal) { return {proposal.width.value_or(0), kHeight}; }

void ValueRow::layout() {
  const double w = size().width / kStepColumns;
  for (int c = 0; c < kStepColumns; ++c) {
    // Each label is inset by kTextPadding on both sides of its column and pinned to the bottom
    // kHeight of the row; a 40-point column gives a label 28 wide, starting 6 points in.
    labels_[static_cast<size_t>(c)]->setFrame({w * c + kTextPadding, size().height - kHeight, std::max(0.0, w - 2 * kTextPadding), kHeight});
  }
  // The capture view follows the row's bounds, so a drag covers the whole row after a resize.
  if (fixCapture_) fixCapture_->setFrame(bounds());
}

void ValueRow::environmentChanged() { refresh(); }

void ValueRow::refresh() {
  const LaneKind active = store_.activeLane();
  const Lane lane = store_.selectedPatternLane(active);
  const Lane fix = store_.selectedPatternLane(LaneKind::fix);
  const int64_t page = store_.selectedPageIndex();
  ui::TextStyle style;
  style.font = ui::Font::system(12);
  style.tabularDigits = true;
  style.color = sequencerThemeColor(environment(KepThemeKey), KepThemeColor::stepsMuted, kValueRowMutedFallback);
  for (int c = 0; c < kStepColumns; ++c) {
    // The step index is offset by whole pages: page 2, column 3 gives 2 * kStepColumns + 3.
    const int64_t i = page * kStepColumns + c;
    ui::Label* label = labels_[static_cast<size_t>(c)];
    label->setStyle(style);
    if (i < 0 || i >= static_cast<int64_t>(lane.steps.size())) {
      label->setText({});
      continue;
    }
    const bool fixOn = fix.stepAt(i, 0) != 0;
    label->setText(valueText(active, lane.steps[static_cast<size_t>(i)], fixOn));
    // A column fades once its index reaches fix.lastStep: with lastStep 8, index 7 stays opaque
    // and index 8 drops to 0.1.
    label->setOpacity(fix.lastStep < i + 1 ? 0.1 : 1);
  }
}

const std::string& ValueRow::text(int column) const { return labels_.at(static_cast<size_t>(column))->text(); }

double ValueRow::columnOpacity(int column) const { return labels_.at(static_cast<size_t>(column))->opacity(); }

void ValueRow::setFixPaintingEnabled(bool enabled) {
  // Asking for the state that is already in place does nothing, so no second capture view is
  // stacked.
  if (enabled == (fixCapture_ != nullptr)) return;
  if (!enabled) {
    fixCapture_->removeFromParent();
    fixCapture_ = nullptr;
    return;
  }
  fixCapture_ = emplace<DragCaptureView>();
  fixCapture_->setFrame(bounds());
  fixCapture_->onStart = [this](ui::Point p) { fixDragStart(p); };
  fixCapture_->onMove = [this](ui::Point p) { fixDragMove(p); };
  fixCapture_->onEnd = [this] { fixDragEnd(); };
}

void ValueRow::fixDragStart(ui::Point p) {
  const int column = stepColumnAt(p.x, size().width);
  const Lane fix = store_.selectedPatternLane(LaneKind::fix);
  const int64_t i = store_.selectedPageIndex() * kStepColumns + column;
  // A press outside the fix lane's steps starts no painting and opens no undo transaction, so the
  // later move and end calls do nothing.
  if (i < 0 || i >= static_cast<int64_t>(fix.steps.size())) {
    paintingFix_ = false;
    return;
  }
  paintingFix_ = true;
  store_.beginUndoTransaction("Paint fixed note");
  // The painted value is the opposite of the first touched step and holds for the whole drag:
  // starting on an off step turns on every step the drag passes.
  paintFixValue_ = fix.steps[static_cast<size_t>(i)] == 0 ? 1 : 0;
  writeFix(column);
}

void ValueRow::fixDragMove(ui::Point p) {
  if (paintingFix_) writeFix(stepColumnAt(p.x, size().width));
}

void ValueRow::fixDragEnd() {
  if (!paintingFix_) return;
  paintingFix_ = false;
  // The transaction opened in fixDragStart is closed here only, and only when painting began.
  store_.endUndoTransaction();
}

void ValueRow::writeFix(int column) {
  // The play configuration is refreshed only when setStepValue returns true.
  if (store_.setStepValue(LaneKind::fix, column, paintFixValue_)) store_.refreshAppPlayConfiguration(false, {});
}

}  // namespace kep
