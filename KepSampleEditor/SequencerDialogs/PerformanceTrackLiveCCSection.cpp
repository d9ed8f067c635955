/*
 * Builds one track's column: a centred row of knobs A and B, the track name, and a row of mute and
 * solo buttons. update rebuilds both knobs' configs and the name's text and style from the given
 * track, then replaces both buttons. The knob views themselves persist, so their drag start and
 * wheel carry survive. Knob callbacks and button actions capture the store pointer and track index
 * rather than the section, writing straight to the store.
 */
#include "KepSampleEditor/SequencerDialogs/PerformanceTrackLiveCCSection.h"

#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/SequencerDialogs/MuteSoloButtonLabel.h"
#include "KepSampleEditor/SequencerDialogs/PerformanceLiveCCKnob.h"
#include "KepSampleEditor/Theme/KepColor.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "ui/Label.h"

namespace kep {

namespace {

const ui::Color kMuteOn = ui::Color::fromBytes(197, 91, 91);
const ui::Color kSoloOn = ui::Color::fromBytes(199, 182, 77);

// The value comes from the store for that lane, not from the track; the tint comes from the
// track's accent hex.
PerformanceLiveCCKnob::Config knobConfig(SequencerStore& store, int64_t index, const Track& track, LaneKind lane) {
  PerformanceLiveCCKnob::Config c;
  c.label = lane == LaneKind::ccA ? "A" : "B";
  c.value = store.liveCCValue(index, lane);
  c.tint = colorFromHex(track.accentColorHex);
  SequencerStore* target = &store;
  // Captures the store pointer and index by value instead of this.
  c.onChange = [target, index, lane](int64_t value) { target->setLiveCCValue(value, index, lane); };
  return c;
}

}  // namespace

PerformanceTrackLiveCCSection::PerformanceTrackLiveCCSection(SequencerStore& store, int64_t trackIndex, Track track)
    : ui::StackView(ui::Axis::vertical, 6, ui::StackAlignment::center),
      store_(store),
      trackIndex_(trackIndex),
      track_(std::move(track)) {
  setIdentifier("live-cc-" + std::to_string(trackIndex));
  auto knobs = std::make_unique<ui::StackView>(ui::Axis::horizontal, 6, ui::StackAlignment::center);
  knobs->setMainAlignment(ui::StackAlignment::center);
  knobs->setMaxSize({ui::kInfinity, ui::kInfinity});
  knobA_ = static_cast<PerformanceLiveCCKnob*>(
      knobs->addChild(std::make_unique<PerformanceLiveCCKnob>(knobConfig(store_, trackIndex_, track_, LaneKind::ccA))));
  knobB_ = static_cast<PerformanceLiveCCKnob*>(
      knobs->addChild(std::make_unique<PerformanceLiveCCKnob>(knobConfig(store_, trackIndex_, track_, LaneKind::ccB))));
  addChild(std::move(knobs));

  name_ = addChild(std::make_unique<ui::Label>());
  auto buttons = std::make_unique<ui::StackView>(ui::Axis::horizontal, 8, ui::StackAlignment::center);
  buttons->setMainAlignment(ui::StackAlignment::center);
  buttons_ = static_cast<ui::StackView*>(addChild(std::move(buttons)));
  // Sets the name and creates the buttons for the first time; mute_ and solo_ are still null here.
  update(track_);
}

void PerformanceTrackLiveCCSection::update(Track track) {
  track_ = std::move(track);
  knobA_->update(knobConfig(store_, trackIndex_, track_, LaneKind::ccA));
  knobB_->update(knobConfig(store_, trackIndex_, track_, LaneKind::ccB));
  auto* name = static_cast<ui::Label*>(name_);
  name->setText(track_.name);
  name->setStyle({ui::Font::system(13, ui::FontWeight::semibold), colorFromHex(track_.accentColorHex).opacity(0.92)});
  // Moved up into the knobs' caption gap.
  name->setTransform(ui::Transform::translation(0, -5));
  rebuildButtons();
}

void PerformanceTrackLiveCCSection::rebuildButtons() {
  // The old buttons may be running the tap that changed the track: detached now, deleted later.
  if (mute_) mute_->removeFromParent();
  if (solo_) solo_->removeFromParent();
  const int64_t index = trackIndex_;
  SequencerStore* store = &store_;
  // The label shows its lit colour when the track is muted.
  auto mute = std::make_unique<TapButton>(std::make_unique<MuteSoloButtonLabel>("M", track_.mute, kMuteOn));
  mute->setAllowSecondaryTouches(true);
  // The action captures the index by value, so it keeps working after this section's buttons are
  // replaced.
  mute->setAction([store, index] { store->toggleTrackMute(index); });
  mute->setIdentifier("mute");
  mute_ = static_cast<TapButton*>(buttons_->addChild(std::move(mute)));
  auto solo = std::make_unique<TapButton>(std::make_unique<MuteSoloButtonLabel>("S", track_.solo, kSoloOn));
  solo->setAllowSecondaryTouches(true);
  solo->setAction([store, index] { store->toggleTrackSolo(index); });
  solo->setIdentifier("solo");
  solo_ = static_cast<TapButton*>(buttons_->addChild(std::move(solo)));
}

}  // namespace kep
