/*
 * Keeps one TrackTab per track, plus an add button while the store allows another track. A preset
 * change rebuilds the tab count and the add button. Changes to the active track or to note
 * activity only reconfigure the tabs. configureTabs gets the width and scale from tabLayout and
 * writes every tab's config. layout places the tabs left to right on the bottom edge and
 * reconfigures them first if the width has changed.
 */
#include "KepSampleEditor/Sequencer/TrackTabsView.h"

#include "KepSampleEditor/Sequencer/SequencerAccents.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/Sequencer/TrackTab.h"
#include "KepSampleEditor/Sequencer/TrackTabAddLabel.h"
#include "Shared/SequencerStore/SequencerStore.h"

#include <algorithm>

namespace kep {

TrackTabsView::TrackTabsView(SequencerStore& store, Measures measures) : store_(store), measures_(measures) {
  setIdentifier("track-tabs");
  // Set to passThrough hit-testing.
  setHitTestMode(ui::HitTestMode::passThrough);
  subscriptions_.push_back(store_.preset.observe([this](const auto&) { rebuild(); }));
  subscriptions_.push_back(store_.activeTrackIndex.observe([this](const auto&) { configureTabs(); }));
  subscriptions_.push_back(store_.appPlayNoteActiveTrackIDs.observe([this](const auto&) { configureTabs(); }));
  rebuild();
}

TrackTabsView::~TrackTabsView() = default;

TrackTabsView::TabLayout TrackTabsView::tabLayout(double W, int64_t n, bool canAdd, const Measures& m) {
  double w = m.maxTabWidth;
  if (n > 0) {
    double room = W;
    if (canAdd) room -= m.addButtonWidth + m.spacing;
    // Example: W 500 with 3 tabs and the add button, button 40 wide, spacing 4. Room is 500 - 44 =
    // 456, minus 2 * 4 gives 448, so w = 149.3, capped at maxTabWidth. When no room is left, w
    // falls back to maxTabWidth.
    const double r = std::max(room, 0.0) - m.spacing * static_cast<double>(n - 1);
    w = r > 0 ? std::min(r / static_cast<double>(n), m.maxTabWidth) : m.maxTabWidth;
  }
  // The scale is the width ratio clamped to 0.5..1. It is 1 when maxTabWidth is not positive.
  const double s = m.maxTabWidth > 0 ? std::clamp(w / m.maxTabWidth, 0.5, 1.0) : 1.0;
  return {w, s};
}

void TrackTabsView::rebuild() {
  const int64_t n = store_.effectiveTrackCount();
  // Surplus tabs are removed from the end. New tabs start with an empty config, which
  // configureTabs fills in.
  while (static_cast<int64_t>(tabs_.size()) > n) {
    tabs_.back()->removeFromParent();
    tabs_.pop_back();
  }
  while (static_cast<int64_t>(tabs_.size()) < n) tabs_.push_back(emplace<TrackTab>(TrackTab::Config{}));
  const bool canAdd = store_.canAddTrack();
  // The add button is created or removed only when canAddTrack changes.
  if (canAdd && !add_) {
    add_ = add(std::make_unique<TapButton>(std::make_unique<TrackTabAddLabel>()));
    add_->setAllowSecondaryTouches(true);
    add_->setAction([this] { store_.addTrack(); });
  } else if (!canAdd && add_) {
    add_->removeFromParent();
    add_ = nullptr;
  }
  configureTabs();
}

void TrackTabsView::configureTabs() {
  const auto& tracks = store_.preset().tracks;
  const int64_t n = static_cast<int64_t>(tabs_.size());
  const TabLayout l = tabLayout(size().width, n, store_.canAddTrack(), measures_);
  // Bounded by both tabs_ and the preset's tracks, so a count mismatch never indexes past either.
  for (int64_t i = 0; i < n && i < static_cast<int64_t>(tracks.size()); ++i) {
    const Track& t = tracks[static_cast<size_t>(i)];
    TrackTab::Config config;
    config.name = t.name;
    config.color = sequencerTrackAccent(store_, i);
    config.channel = t.midiOutputChannel;
    config.active = i == store_.activeTrackIndex();
    config.noteActive = store_.isTrackNoteActive(i);
    config.several = tracks.size() > 1;
    config.width = l.width;
    config.scale = l.scale;
    // i is captured by value, so each tab selects and deletes its own index.
    config.onSelect = [this, i] { store_.activeTrackIndex.set(i); };
    config.onRename = [this] { store_.promptRenameActiveTrack(); };
    config.onDelete = [this, i] { store_.confirmDeleteTrack(i); };
    tabs_[static_cast<size_t>(i)]->setConfig(std::move(config));
  }
  setNeedsLayout();
}

ui::Size TrackTabsView::sizeThatFits(const ui::ProposedSize& proposal) {
  return {proposal.width.value_or(0), measures_.tabHeight};
}

void TrackTabsView::layout() {
  // The tab width follows the strip's width.
  const TabLayout l = tabLayout(size().width, static_cast<int64_t>(tabs_.size()), add_ != nullptr, measures_);
  // Reconfigures only when the first tab's width differs, so a resize updates every tab's width
  // and scale.
  if (!tabs_.empty() && tabs_.front()->config().width != l.width) configureTabs();
  double x = 0;
  const double h = size().height;
  for (TrackTab* tab : tabs_) {
    // Aligned at the bottom edge of the strip.
    tab->setFrame({x, h - TrackTab::kHeight, l.width, TrackTab::kHeight});
    x += l.width + measures_.spacing;
  }
  // The add button is 38 high, the same as TrackTab::kHeight, and sits on the same bottom edge.
  if (add_) add_->setFrame({x, h - 38, measures_.addButtonWidth, 38});
}

}  // namespace kep
