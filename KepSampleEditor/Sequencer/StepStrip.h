#pragma once

#include "KepSampleEditor/Sequencer/DragCaptureView.h"
#include "KepSampleEditor/Sequencer/StepGridFunctions.h"
#include "KepSampleEditor/Sequencer/StepPlayheadView.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace kep {

// The one-page step row every lane draws: sixteen equal columns holding the lane's cell views,
// with column separators, a border, the playhead bar behind the cells, a marker after the first
// run of active columns, and one drag capture over the whole row that reports gestures by column.
// The strip knows nothing of the store: the lane decides what a column means.
class StepStrip : public ui::View {
public:
  static constexpr int kColumns = kStepColumns;
  // Column, point in the strip's coordinates, the strip's size.
  using DragCallback = std::function<void(int, ui::Point, ui::Size)>;

  StepStrip();

  DragCallback onDragStart;
  DragCallback onDragChange;
  std::function<void()> onDragEnd;
  std::function<void(int)> onDoubleTap;
  std::function<void(int)> onTripleTap;
  // A dimmed column (for example one after the lane's last step).
  std::function<bool(int)> isInactive;
  // The content of one column.
  std::function<std::unique_ptr<ui::View>(int)> cell;

  // Rebuilds the cells and reads isInactive again; lanes call it when what they show changed.
  // The capture and a drag in progress are kept.
  void reload();
  // Moves only the playhead bar; none hides it.
  void setPlayheadColumn(std::optional<int> column);
  std::optional<int> playheadColumn() const { return playheadColumn_; }

  bool isDragging() const { return dragging_; }
  bool columnIsInactive(int column) const;
  ui::View* cellView(int column) const;
  // Opacity of the separator at the leading edge of a column.
  double separatorOpacity(int column) const;
  // Left edge of the last-step marker for the current width and pixel scale, none when no column is active.
  std::optional<double> lastStepMarkerX() const;
  const StepPlayheadView& playhead() const { return *playhead_; }
  DragCaptureView& capture() { return *capture_; }

  void layout() override;
  void draw(ui::Canvas& canvas) override;
  void drawOverlay(ui::Canvas& canvas) override;

protected:
  void environmentChanged() override;

private:
  void updatePlayhead();
  void start(ui::Point p);
  void move(ui::Point p);
  void end();

  StepPlayheadView* playhead_;
  std::array<ui::View*, kColumns> cells_{};
  std::array<bool, kColumns> inactive_{};
  DragCaptureView* capture_;
  std::optional<int> playheadColumn_;
  bool dragging_ = false;
};

}  // namespace kep
