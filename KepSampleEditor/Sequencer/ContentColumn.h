#pragma once

#include "ui/View.h"

namespace kep {

class PagesRow;
class PatternsRow;
class SequencerStore;
class TallLane;
class ToggleLane;
class ValueRow;

// The step editor column beside the lane sidebar: the gate and hold/legato lanes, the value row,
// the tall lane, the pages row and the patterns row of the active track's selected pattern, each
// at the height and padding of its row so that it stands level with its sidebar title. The slot
// of the track header row above them stays empty. Every row reads the store alone.
class ContentColumn : public ui::View {
public:
  explicit ContentColumn(SequencerStore& store);

  ToggleLane* gateLane() const { return gate_; }
  ToggleLane* holdLane() const { return hold_; }
  ValueRow* valueRow() const { return values_; }
  TallLane* tallLane() const { return tall_; }
  PagesRow* pagesRow() const { return pages_; }
  PatternsRow* patternsRow() const { return patterns_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

private:
  ToggleLane* gate_;
  ToggleLane* hold_;
  ValueRow* values_;
  TallLane* tall_;
  PagesRow* pages_;
  PatternsRow* patterns_;
};

}  // namespace kep
