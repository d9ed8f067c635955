/*
 * Builds the patterns row as a GridLane. It has eight pattern slots, spacers that copy the pages
 * row's direction-menu span, Copy and Swap arm buttons inside tooltip modifiers, Clear, and a
 * two-column Chord memory button that is published as the chord modal's anchor. refresh writes the
 * store's state into each button's config and opacity. While the row is attached to a root, a
 * repeating timer calls tick every kBlinkPeriod. tick works out the blink flag from the run loop
 * clock and then refreshes. Changes to the copy or swap arm state call tick at once, so the blink
 * starts or stops without waiting for the timer.
 */
#include "KepSampleEditor/Sequencer/PatternsRow.h"

#include "KepSampleEditor/Sequencer/ArmedTooltipModifier.h"
#include "KepSampleEditor/Sequencer/GridButton.h"
#include "KepSampleEditor/Sequencer/ModalAnchorKey.h"
#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "Shared/SequencerStore/SequencerStore.h"

#include <cmath>

namespace kep {
namespace {
// The desktop's standard red.
constexpr ui::Color kPatternsRowArmedRed = ui::Color::fromRGB24(0xFF3B30);
}  // namespace

PatternsRow::PatternsRow(SequencerStore& store) : GridLane(kHeight), store_(store) {
  setIdentifier("patterns-row");
  for (int n = 0; n < 8; ++n) {
    GridButton::Config config;
    config.label = std::to_string(n + 1);
    config.action = [this, n] { tapSlot(n); };
    slots_[static_cast<size_t>(n)] = addColumn(std::make_unique<GridButton>(std::move(config)), columns(1));
  }
  addSpace(fixed(14));
  // This spacer and the fixed gaps on each side give the same total width as the pages row's
  // direction menu, so the columns after it line up across both rows.
  addSpace([](double c) { return std::max(0.0, 2 * c - 28); });
  addSpace(fixed(14));

  auto armButton = [&](const char* label, std::function<void()> action, GridButton*& out, ArmedTooltipModifier*& tip) {
    GridButton::Config config;
    config.label = label;
    config.pressHighlight = true;
    config.activeColor = kPatternsRowArmedRed;
    config.action = std::move(action);
    auto button = std::make_unique<GridButton>(std::move(config));
    out = button.get();
    tip = addColumn(std::make_unique<ArmedTooltipModifier>(std::move(button), "Select the target pattern", false, kTooltipOffset),
                    columns(1));
  };
  // Copy and Swap share one tooltip text, and each tooltip is shown only while its own button is
  // armed.
  armButton("Copy", [this] { store_.togglePatternCopyToActive(); }, copy_, copyTip_);
  armButton("Swap", [this] { store_.togglePatternSwapWithActive(); }, swap_, swapTip_);

  GridButton::Config clear;
  clear.label = "Clear";
  clear.pressHighlight = true;
  clear.action = [this] { store_.confirmClearPattern(); };
  clear_ = addColumn(std::make_unique<GridButton>(std::move(clear)), columns(1));
  addSpace(columns(1));

  GridButton::Config chord;
  chord.label = "Chord memory";
  chord.action = [this] {
    // Tapping closes the chord modal when it is the open modal. Otherwise, even if another modal
    // is open, it opens the chord modal in its place.
    const bool open = store_.activeModal() == KepModal::chord;
    store_.activeModal.set(open ? std::nullopt : std::optional<KepModal>(KepModal::chord));
  };
  chord_ = addColumn(std::make_unique<GridButton>(std::move(chord)), columns(2));
  // Publishing the chord button lets the chord modal find this button as its anchor.
  ModalAnchorKey::publish(*chord_, KepModal::chord);

  subscriptions_.push_back(store_.preset.observe([this](const auto&) { refresh(); }));
  subscriptions_.push_back(store_.activeTrackIndex.observe([this](const auto&) { refresh(); }));
  subscriptions_.push_back(store_.selections.observe([this](const auto&) { refresh(); }));
  // These call tick instead of refresh, so blink_ is worked out again the moment arming changes.
  subscriptions_.push_back(store_.patternCopyToActive.observe([this](const auto&) { tick(); }));
  subscriptions_.push_back(store_.patternSwapWithActive.observe([this](const auto&) { tick(); }));
  refresh();
}

PatternsRow::~PatternsRow() = default;

bool PatternsRow::blinkAt(double seconds) const {
  // Nothing armed means no blink at all.
  if (!store_.patternCopyToActive() && !store_.patternSwapWithActive()) return false;
  // Whole half-seconds alternate between on and off. 0.3 s gives 0, which is even, so the flag is
  // on. 0.7 s gives 1, so it is off. 1.2 s gives 2, so it is on again.
  return static_cast<int64_t>(std::floor(seconds * 2)) % 2 == 0;
}

void PatternsRow::tapSlot(int n) {
  if (store_.patternCopyToActive()) {
    // Copy is disarmed and the arm timeout restarted only when pastePattern reports success. A
    // failed paste leaves copy armed for another target.
    if (store_.pastePattern(store_.activeTrackIndex(), n, true)) {
      store_.patternCopyToActive.set(false);
      store_.restartPatternArmTimeout();
    }
  } else if (store_.patternSwapWithActive()) {
    // Swap is disarmed after the call whatever swapPatterns does.
    store_.swapPatterns(n);
    store_.patternSwapWithActive.set(false);
    store_.restartPatternArmTimeout();
  } else {
    store_.selectPatternOrScheduleLaunch(n);
  }
}

void PatternsRow::refresh() {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const ui::Color presence = sequencerThemeColor(theme, KepThemeColor::sequencerActiveBg, 0x416F7DFF);
  const int64_t track = store_.effectiveActiveTrackIndex();
  const int64_t selected = store_.selectedPatternIndex();
  for (int n = 0; n < 8; ++n) {
    GridButton* slot = slots_[static_cast<size_t>(n)];
    GridButton::Config config = slot->config();
    config.active = n == selected;
    config.presenceIndicatorColor = store_.isPatternEmpty(track, n) ? ui::Color::clear() : presence;
    slot->setConfig(std::move(config));
    // Slots dim only while blink_ is on, and blink_ is only on while a copy or swap is armed.
    slot->setOpacity(blink_ ? kBlinkOpacity : 1);
  }
  const bool copyArmed = store_.patternCopyToActive();
  const bool swapArmed = store_.patternSwapWithActive();
  GridButton::Config copy = copy_->config();
  copy.active = copyArmed;
  copy_->setConfig(std::move(copy));
  // An armed button blinks together with the slots, and a button that is not armed stays fully
  // opaque.
  copy_->setOpacity(copyArmed && blink_ ? kBlinkOpacity : 1);
  copyTip_->setVisible(copyArmed);
  GridButton::Config swap = swap_->config();
  swap.active = swapArmed;
  swap_->setConfig(std::move(swap));
  swap_->setOpacity(swapArmed && blink_ ? kBlinkOpacity : 1);
  swapTip_->setVisible(swapArmed);

  const auto& tracks = store_.preset().tracks;
  GridButton::Config chord = chord_->config();
  // The range check guards the tracks index against an out-of-range value such as -1. In that case
  // the chord button simply shows as inactive.
  chord.active = track >= 0 && track < static_cast<int64_t>(tracks.size()) && !tracks[track].outputChord.empty();
  chord_->setConfig(std::move(chord));
}

void PatternsRow::tick() {
  platform::RunLoop* loop = runLoop();
  // Without a run loop the time is taken as 0, which makes the blink on whenever something is
  // armed.
  blink_ = blinkAt(loop ? loop->now() : 0);
  refresh();
}

void PatternsRow::attachedToRoot() {
  // The timer runs only while the row is attached. The immediate tick brings the blink state and
  // the buttons up to date on attach.
  if (platform::RunLoop* loop = runLoop()) timer_ = loop->scheduleRepeating(kBlinkPeriod, [this] { tick(); });
  tick();
}

// Cancelling the timer stops ticks from reaching a row that is no longer attached.
void PatternsRow::detachedFromRoot() { timer_.cancel(); }

}  // namespace kep
