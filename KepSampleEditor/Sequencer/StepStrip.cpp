/*
 * A strip of kColumns step cells: draw fills the background, the children stack as playhead,
 * cells, then a drag capture on top, and drawOverlay paints the column separators, the border and
 * a red marker. The capture turns pointer positions into columns with stepColumnAt and forwards
 * drags, double taps and triple taps to the strip's callbacks. reload rebuilds every cell from the
 * `cell` factory and records which columns `isInactive` dims; the separators, the playhead opacity
 * and the marker are derived from that record. The playhead moves through setPlayheadColumn
 * without rebuilding cells.
 */
#include "KepSampleEditor/Sequencer/StepStrip.h"

#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Theme/KepFixedColors.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace kep {

namespace {

constexpr uint32_t kStepFallback = 0x1C1C20FF;
constexpr uint32_t kPlayheadFallback = 0x2A2A2AFF;
constexpr uint32_t kStepStripBorderFallback = 0x232323FF;
constexpr double kDimmedOpacity = 0.1;
// Separators at the start of each group of four steps stand out in a fixed mid grey.
constexpr ui::Color kBeatSeparator{1.0 / 3, 1.0 / 3, 1.0 / 3, 1};

}  // namespace

StepStrip::StepStrip() {
  setVisualOverflow(ui::Insets::all(0.5));  // the border is centred on the edge
  playhead_ = emplace<StepPlayheadView>();
  capture_ = emplace<DragCaptureView>();
  // The capture sits above the cells so it receives every touch, even where a cell view would take
  // it.
  capture_->setZIndex(1);
  capture_->onStart = [this](ui::Point p) { start(p); };
  capture_->onMove = [this](ui::Point p) { move(p); };
  capture_->onEnd = [this] { end(); };
  capture_->onDoubleTap = [this](ui::Point p) {
    if (onDoubleTap) onDoubleTap(stepColumnAt(p.x, size().width));
  };
  capture_->onTripleTap = [this](ui::Point p) {
    if (onTripleTap) onTripleTap(stepColumnAt(p.x, size().width));
  };
}

void StepStrip::start(ui::Point p) {
  dragging_ = true;
  if (onDragStart) onDragStart(stepColumnAt(p.x, size().width), p, size());
}

void StepStrip::move(ui::Point p) {
  // A move that arrives without a start begins the drag.
  if (!dragging_) {
    start(p);
    return;
  }
  if (onDragChange) onDragChange(stepColumnAt(p.x, size().width), p, size());
}

void StepStrip::end() {
  // An end without a start is ignored, so onDragEnd fires once per drag.
  if (!dragging_) return;
  dragging_ = false;
  if (onDragEnd) onDragEnd();
}

void StepStrip::reload() {
  for (int i = 0; i < kColumns; ++i) {
    // Without an isInactive callback every column counts as active.
    inactive_[static_cast<size_t>(i)] = isInactive && isInactive(i);
    if (ui::View* old = cells_[static_cast<size_t>(i)]) old->removeFromParent();
    cells_[static_cast<size_t>(i)] = nullptr;
    // Without a cell factory, or when it returns null, the column keeps only the background; the
    // old cell is already removed either way.
    if (!cell) continue;
    std::unique_ptr<ui::View> view = cell(i);
    if (!view) continue;
    view->setOpacity(inactive_[static_cast<size_t>(i)] ? kDimmedOpacity : 1);
    // Cells lie between the playhead and the capture; the capture takes all input.
    cells_[static_cast<size_t>(i)] = insertChild(static_cast<size_t>(1 + i), std::move(view));
  }
  // The inactive set may have changed, so the playhead's dimming is recomputed.
  updatePlayhead();
  setNeedsLayout();
  setNeedsDisplay();
}

void StepStrip::setPlayheadColumn(std::optional<int> column) {
  // An out-of-range column hides the playhead; an unchanged value skips the update.
  if (column && (*column < 0 || *column >= kColumns)) column.reset();
  if (column == playheadColumn_) return;
  playheadColumn_ = column;
  updatePlayhead();
}

void StepStrip::updatePlayhead() {
  const KepKnobTheme& theme = environment(KepThemeKey);
  // The playhead is dimmed like the cells when it sits on an inactive column.
  const double opacity = playheadColumn_ && columnIsInactive(*playheadColumn_) ? kDimmedOpacity : 1;
  playhead_->update(playheadColumn_, kColumns, sequencerThemeColor(theme, KepThemeColor::stepsPlayhead, kPlayheadFallback),
                    opacity);
}

void StepStrip::environmentChanged() {
  updatePlayhead();
  setNeedsDisplay();
}

bool StepStrip::columnIsInactive(int column) const {
  return column >= 0 && column < kColumns && inactive_[static_cast<size_t>(column)];
}

ui::View* StepStrip::cellView(int column) const {
  return column >= 0 && column < kColumns ? cells_[static_cast<size_t>(column)] : nullptr;
}

double StepStrip::separatorOpacity(int column) const {
  // A separator is dimmed only when the columns on both sides are inactive; column 0's separator
  // is always at full opacity.
  return column >= 1 && columnIsInactive(column) && columnIsInactive(column - 1) ? kDimmedOpacity : 1;
}

std::optional<double> StepStrip::lastStepMarkerX() const {
  const double w = size().width;
  if (!(w > 0)) return std::nullopt;
  std::optional<int> last;
  // The marker goes after the first active column whose next column is inactive or missing, the
  // end of the first active run.
  for (int k = 0; k < kColumns; ++k) {
    if (!columnIsInactive(k) && (k == kColumns - 1 || columnIsInactive(k + 1))) {
      last = k;
      break;
    }
  }
  if (!last) return std::nullopt;
  // The last column's marker sits at w - 1 so it stays inside the strip; with 16 columns, width
  // 320 and columns 0..11 active, x = 20 × 12 = 240.
  double x = *last == kColumns - 1 ? std::max(0.0, w - 1) : std::min(w - 1, std::max(0.0, w / kColumns * (*last + 1)));
  const double scale = environment(ui::kPixelScaleKey);
  // Snapping to the pixel grid keeps the 1-point line sharp; at scale 2, 240.3 becomes 240.5.
  if (scale > 0) x = std::round(x * scale) / scale;  // std::round rounds halves away from zero
  return x;
}

void StepStrip::layout() {
  const ui::Rect b = bounds();
  const double columnWidth = b.width / kColumns;
  playhead_->setFrame(b);
  for (int i = 0; i < kColumns; ++i) {
    // Empty columns have no view to place; the background and separators still cover them.
    if (ui::View* c = cells_[static_cast<size_t>(i)]) c->setFrame({columnWidth * i, 0, columnWidth, b.height});
  }
  capture_->setFrame(b);
}

void StepStrip::draw(ui::Canvas& canvas) {
  const KepKnobTheme& theme = environment(KepThemeKey);
  canvas.fillRect(bounds(), sequencerThemeColor(theme, KepThemeColor::stepsStep, kStepFallback));
}

void StepStrip::drawOverlay(ui::Canvas& canvas) {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const ui::Color border = sequencerThemeColor(theme, KepThemeColor::stepsBorder, kStepStripBorderFallback);
  const ui::Rect b = bounds();
  const double columnWidth = b.width / kColumns;
  for (int i = 0; i < kColumns; ++i) {
    // Every fourth column, starting at 0, gets the beat grey instead of the border colour.
    const ui::Color color = i % 4 == 0 ? kBeatSeparator : border;
    canvas.fillRect({columnWidth * i, 0, 1, b.height}, color.opacity(separatorOpacity(i)));
  }
  ui::StrokeStyle line;
  line.width = 1;
  canvas.strokeRect(b, border, line);
  if (const auto x = lastStepMarkerX()) canvas.fillRect({*x, 0, 1, b.height}, KepFixedColors::seqStripLineRed());
}

}  // namespace kep
