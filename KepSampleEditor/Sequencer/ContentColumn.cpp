/*
 * Builds the step editor's six rows from one store and stacks them top to bottom at the tops and
 * heights StepEditorRows gives. The width follows the proposal, and the height is always that
 * table's total. The column passes hits through to its rows; the two button rows take the theme's
 * button colours through the environment.
 */
#include "KepSampleEditor/Sequencer/ContentColumn.h"

#include "KepSampleEditor/Sequencer/PagesRow.h"
#include "KepSampleEditor/Sequencer/PatternsRow.h"
#include "KepSampleEditor/Sequencer/SequencerControlKeys.h"
#include "KepSampleEditor/Sequencer/StepEditorRows.h"
#include "KepSampleEditor/Sequencer/TallLane.h"
#include "KepSampleEditor/Sequencer/ToggleLane.h"
#include "KepSampleEditor/Sequencer/ValueRow.h"

#include <array>

namespace kep {

ContentColumn::ContentColumn(SequencerStore& store) {
  setIdentifier("contentColumn");
  setHitTestMode(ui::HitTestMode::passThrough);
  gate_ = emplace<ToggleLane>(store, LaneKind::gate);
  gate_->setIdentifier("gateLane");
  hold_ = emplace<ToggleLane>(store, LaneKind::tie);
  hold_->setIdentifier("holdLane");
  values_ = emplace<ValueRow>(store);
  values_->setIdentifier("valueRow");
  tall_ = emplace<TallLane>(store);
  tall_->setIdentifier("tallLane");
  pages_ = emplace<PagesRow>(store);
  patterns_ = emplace<PatternsRow>(store);
  // The two rows of buttons take the theme's button colours.
  pages_->setEnvironment(KepUsesThemeButtonColorsKey, true);
  patterns_->setEnvironment(KepUsesThemeButtonColorsKey, true);
}

ui::Size ContentColumn::sizeThatFits(const ui::ProposedSize& proposal) {
  // With no proposed width the column asks for 0.
  return {proposal.width.value_or(0), StepEditorRows::totalHeight()};
}

void ContentColumn::layout() {
  // This order must match StepEditorRows' row order, since one index selects both a row's top and
  // its height.
  const std::array<ui::View*, StepEditorRows::count> rows{gate_, hold_, values_, tall_, pages_, patterns_};
  for (int row = 0; row < StepEditorRows::count; ++row) {
    rows[static_cast<size_t>(row)]->setFrame(
        {0, StepEditorRows::top(row), size().width, StepEditorRows::kHeights[static_cast<size_t>(row)]});
  }
}

}  // namespace kep
