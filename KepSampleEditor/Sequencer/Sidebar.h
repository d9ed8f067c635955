#pragma once

#include "KepSampleEditor/Sequencer/TapButton.h"
#include "Shared/Sequencer/LaneKind.h"
#include "platform/Observable.h"

#include <string>
#include <utility>
#include <vector>

namespace kep {

class LaneChooserLabel;
class SequencerStore;

// The lane sidebar beside the step editor column, row for row level with it: the titles of the
// gate, hold/legato, pages and patterns rows, and beside the tall lane the chooser of the lane it
// shows. Tapping the active CTL A or CTL B entry opens the menu of its control target.
class Sidebar : public ui::View {
public:
  static constexpr double kWidth = 132;
  static constexpr double kChooserSpacing = 8;

  explicit Sidebar(SequencerStore& store);

  // The anchors of the two controller titles' menus, fixed for the sidebar's life.
  const std::string& controlAAnchor() const { return controlAAnchor_; }
  const std::string& controlBAnchor() const { return controlBAnchor_; }
  // The chooser entry of a lane (null for gate, hold/legato and fix, which never appear there).
  TapButton* chooserButton(LaneKind kind) const;
  LaneChooserLabel* chooserLabel(LaneKind kind) const;

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

protected:
  void environmentChanged() override { refresh(); }

private:
  void refresh();
  void choose(LaneKind kind);
  void openControlTargetMenu(LaneKind kind);

  SequencerStore& store_;
  std::string controlAAnchor_;
  std::string controlBAnchor_;
  std::vector<ui::View*> rowLabels_;  // gate, hold, pages, patterns
  std::vector<std::pair<LaneKind, TapButton*>> chooser_;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
