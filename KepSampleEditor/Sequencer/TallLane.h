#pragma once

#include "KepSampleEditor/Sequencer/LaneConfig.h"
#include "KepSampleEditor/Sequencer/StepStrip.h"
#include "Shared/Sequencer/Lane.h"
#include "platform/Observable.h"

#include <optional>
#include <vector>

namespace kep {

class SequencerStore;

// The tall row of the step editor, showing the lane chosen in the sidebar on the selected page.
// Notes on a poly track form the poly notes lane: each step a chord of offsets -12..12 in 25 bands;
// a press adds or removes a note, a drag moves one note and dropping it on another note of the
// chord merges the two. Every other lane is a bar graph: a drag paints the value under the
// pointer, a double click resets a step to the lane's default, a triple click the whole lane.
// In last-step mode a press sets the lane's last step instead. One gesture is one undo step.
class TallLane : public ui::View {
public:
  static constexpr double kHeight = 215;
  static constexpr int64_t kGridThreshold = 12;

  struct PolyDragState {
    int column = 0;               // where the drag started; the whole drag works on it
    int64_t value = 0;            // the dragged note as it now stands in the chord
    bool startedOccupied = false; // the chord held the note under the pointer at the start
    bool moved = false;           // a drag change was reported
    int64_t lastTargetValue = 0;  // the offset under the pointer at the last report
    bool hidesDraggedNote = false;  // the pointer stands on another note of the chord
    friend bool operator==(const PolyDragState&, const PolyDragState&) = default;
  };

  explicit TallLane(SequencerStore& store);

  // The value a bar-graph lane writes for a point at y in a lane of height h (h > 0).
  static int64_t valueAt(double y, double h, const LaneConfig& config);

  bool isPolyForm() const { return poly_; }
  bool isPainting() const { return painting_; }
  const std::optional<PolyDragState>& polyDragState() const { return polyDrag_; }
  StepStrip& strip() { return *strip_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

protected:
  void environmentChanged() override { refresh(); }

private:
  void refresh();
  void updatePlayhead();
  std::unique_ptr<ui::View> makeCell(int column) const;
  void dragStart(int column, ui::Point p, ui::Size size);
  void dragChange(int column, ui::Point p, ui::Size size);
  void dragEnd();
  void doubleTap(int column);
  void tripleTap(int column);
  void paintBar(int column, double y, double h);
  void polyStart(int column, double y, double h);
  void polyChange(double y, double h);
  void polyEnd();

  SequencerStore& store_;
  StepStrip* strip_;
  LaneKind kind_ = LaneKind::notes;
  LaneConfig config_;
  Lane lane_;
  int64_t page_ = 0;
  bool poly_ = false;
  bool painting_ = false;
  std::optional<PolyDragState> polyDrag_;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
