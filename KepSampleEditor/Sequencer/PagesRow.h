#pragma once

#include "KepSampleEditor/Sequencer/GridLane.h"
#include "Shared/Sequencer/PatternDirection.h"
#include "Shared/SequencerStore/StepsDropdownRequest.h"
#include "platform/Observable.h"

#include <array>
#include <string>
#include <vector>

namespace kep {

class ArmedTooltipModifier;
class GridButton;
class PagesRowMenuCell;
class SequencerStore;

// The step grid's pages row: the four page buttons, the last-step modes for all lanes and for one
// lane, the resolution and direction menus, and the pattern tools (double and halve the length,
// shift the notes, rotate the steps) of the active track's selected pattern.
class PagesRow : public GridLane {
public:
  static constexpr double kHeight = 25;
  static constexpr double kTooltipOffset = 35;

  explicit PagesRow(SequencerStore& store);
  ~PagesRow() override;

  // The closed direction menu's glyph and the open menu's item label.
  static std::string directionGlyph(PatternDirection direction);
  static std::string directionName(PatternDirection direction);
  static const std::array<int64_t, 18>& resolutionCodes();
  // Width of the direction menu for a column width, and of its dropdown list.
  static double directionMenuWidth(double columnWidth);
  static double directionListWidth(double columnWidth);

  StepsDropdownRequest resolutionRequest() const;
  StepsDropdownRequest directionRequest() const;

  GridButton* pageButton(int page) const { return pages_[static_cast<size_t>(page)]; }
  GridButton* lastAllButton() const { return lastAll_; }
  GridButton* lastLaneButton() const { return lastLane_; }
  ArmedTooltipModifier* lastAllTooltip() const { return lastAllTip_; }
  ArmedTooltipModifier* lastLaneTooltip() const { return lastLaneTip_; }
  PagesRowMenuCell* resolutionMenu() const { return resolution_; }
  PagesRowMenuCell* directionMenu() const { return direction_; }

private:
  void refresh();

  SequencerStore& store_;
  std::string resolutionAnchor_;
  std::string directionAnchor_;
  std::array<GridButton*, 4> pages_{};
  GridButton* lastAll_ = nullptr;
  GridButton* lastLane_ = nullptr;
  ArmedTooltipModifier* lastAllTip_ = nullptr;
  ArmedTooltipModifier* lastLaneTip_ = nullptr;
  PagesRowMenuCell* resolution_ = nullptr;
  PagesRowMenuCell* direction_ = nullptr;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
