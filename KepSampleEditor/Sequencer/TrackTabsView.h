#pragma once

#include "platform/Observable.h"
#include "ui/View.h"

#include <vector>

namespace kep {

class SequencerStore;
class TapButton;
class TrackTab;

// The tab strip of the sequencer's tracks: one tab per track in use (at most six) sharing the
// width, shrinking with their contents when six do not fit, and a "+" button that adds a track.
class TrackTabsView : public ui::View {
public:
  struct Measures {
    double spacing = 4;
    double maxTabWidth = 150;
    double addButtonWidth = 40;
    double tabHeight = 38;
  };

  TrackTabsView(SequencerStore& store, Measures measures);
  ~TrackTabsView() override;

  // The width of each tab and the scale of its contents for a strip width.
  struct TabLayout {
    double width;
    double scale;
  };
  static TabLayout tabLayout(double stripWidth, int64_t trackCount, bool canAdd, const Measures& measures);

  const std::vector<TrackTab*>& tabs() const { return tabs_; }
  TapButton* addButton() const { return add_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

private:
  void rebuild();
  void configureTabs();

  SequencerStore& store_;
  Measures measures_;
  std::vector<TrackTab*> tabs_;
  TapButton* add_ = nullptr;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
