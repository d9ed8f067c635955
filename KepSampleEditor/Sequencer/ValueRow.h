#pragma once

#include "KepSampleEditor/Sequencer/DragCaptureView.h"
#include "platform/Observable.h"
#include "ui/Label.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kep {

class SequencerStore;

// The thin row above the tall lane: for each step of the page, the value of the lane the tall
// lane shows, as text; columns after the fixed-note lane's last step are faded. It draws only.
// Its fixed-note painting form (a drag across it paints the fix lane on/off as one undo step) is
// off unless switched on.
class ValueRow : public ui::View {
public:
  static constexpr double kHeight = 14;

  explicit ValueRow(SequencerStore& store);

  const std::string& text(int column) const;
  double columnOpacity(int column) const;

  void setFixPaintingEnabled(bool enabled);
  bool isPaintingFix() const { return paintingFix_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

protected:
  void environmentChanged() override;

private:
  void refresh();
  void fixDragStart(ui::Point p);
  void fixDragMove(ui::Point p);
  void fixDragEnd();
  void writeFix(int column);

  SequencerStore& store_;
  std::array<ui::Label*, 16> labels_{};
  DragCaptureView* fixCapture_ = nullptr;
  int64_t paintFixValue_ = 0;
  bool paintingFix_ = false;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
