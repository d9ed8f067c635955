/*
 * Shows and edits the selected slot's MIDI settings. Build places the label, number display,
 * caption and MUTE/SOLO buttons once, at fixed canvas rectangles. Refresh runs at construction, on
 * preset or selection changes and on environment changes, and reconfigures them from the selected
 * slot. In single mode the display edits the key within 1...99; otherwise it edits the channel
 * within 1...16. The buttons toggle the slot's mute and solo through the store.
 */
#include "KepSampleEditor/Window/KepControlsMidiGroup.h"

#include "KepSampleEditor/Controls/KepGroupLabel.h"
#include "KepSampleEditor/Controls/KepMSButton.h"
#include "KepSampleEditor/Controls/KepPlaceModifier.h"
#include "KepSampleEditor/Controls/KepSegDisplay.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "KepSampleEditor/Window/KepCaptionText.h"
#include "KepSampleEditor/Window/KepSelectedSlotField.h"
#include "Shared/MidiNoteName.h"
#include "Shared/SampleStore/SampleStore.h"

#include <algorithm>

namespace kep {

KepControlsMidiGroup::KepControlsMidiGroup(SampleStore& store) : store_(store) {
  setIdentifier("KepControlsMidiGroup");
  setHitTestMode(ui::HitTestMode::passThrough);
  build();
  // One handler serves both observables; the value is ignored because refresh rereads the store.
  auto changed = [this](const auto&) { refresh(); };
  subscriptions_.push_back(store_.preset.observe(changed));
  subscriptions_.push_back(store_.selectedSlotIndex.observe(changed));
  refresh();
}

KepControlsMidiGroup::~KepControlsMidiGroup() = default;

// For example, 0 shows as 1, 127 as 99, and 60 stays 60.
int KepControlsMidiGroup::shownKey(int64_t key) { return static_cast<int>(std::clamp<int64_t>(key, 1, 99)); }

std::string KepControlsMidiGroup::captionFor(bool single, int64_t key) {
  if (!single) return "CHANNEL";
  // Names the clamped key, so caption and display agree; a key of 120 is named as 99.
  return "KEY (" + midiNoteName(shownKey(key)) + ")";
}

void KepControlsMidiGroup::build() {
  const ui::Alignment center = ui::Alignment::center();
  KepPlaceModifier::place(*this, {28.59, 236, 100, 9}, center, std::make_unique<KepGroupLabel>("MIDI"));
  display_ = KepPlaceModifier::place(*this, {28.59, 257, 48, 35}, center, std::make_unique<KepSegDisplay>());
  display_->setIdentifier("midiNumber");
  caption_ = KepPlaceModifier::place(*this, {28.59, 300, 48, 10}, center, std::make_unique<KepCaptionText>());
  caption_->setIdentifier("midiCaption");

  auto mute = std::make_unique<KepMSButton>();
  mute->setIdentifier("MUTE");
  mute_ = KepPlaceModifier::place(*this, {96.59, 257.5, 48, 20}, center, std::move(mute));
  auto solo = std::make_unique<KepMSButton>();
  solo->setIdentifier("SOLO");
  solo_ = KepPlaceModifier::place(*this, {96.59, 289.5, 48, 20}, center, std::move(solo));
}

void KepControlsMidiGroup::refresh() {
  const auto& slots = store_.preset().slots;
  // With no slots nothing is updated, and the controls keep their last state.
  if (slots.empty()) return;
  const KepKnobTheme& theme = environment(KepThemeKey);
  // An out-of-range selection is clamped into the slots: index 9 with 4 slots uses slot 3, and −1
  // uses slot 0.
  const SampleSlot& slot = slots[std::clamp(store_.selectedSlotIndex(), 0, static_cast<int>(slots.size()) - 1)];
  const bool single = store_.preset().mode == PresetVoiceMode::single;

  KepSegDisplay::Config config;
  config.big = true;
  if (single) {
    config.value = shownKey(slot.key);
    config.range = {1, 99};
    config.callbacks = slotFieldCallbacks(store_, "MIDI KEY", &SampleSlot::key);
    // Replaces the setter from slotFieldCallbacks with the store's own key setter.
    config.callbacks.valueSetter = [this](int value) { store_.setSelectedSlotKey(value); };
    // Resets the key, then reports the shown (clamped) value that was read back after the reset.
    config.callbacks.onDoubleTap = [this] {
      store_.resetSelectedSlotValue(&SampleSlot::key);
      store_.showLastChangedControl("MIDI KEY", std::to_string(shownKey(readSelectedSlotField(store_, &SampleSlot::key))));
    };
  } else {
    // Outside single mode the generic field callbacks are kept and the channel is read.
    config.value = readSelectedSlotField(store_, &SampleSlot::channel);
    config.range = {1, 16};
    config.callbacks = slotFieldCallbacks(store_, "MIDI CHANNEL", &SampleSlot::channel);
  }
  display_->update(std::move(config));
  // Passes slot.key in every mode; captionFor ignores it unless single is true.
  caption_->setText(captionFor(single, slot.key));

  // A fixed near-black from fixed bytes, not from the theme, shared by both buttons.
  const ui::Color dark = ui::Color::fromBytes(15, 16, 18);
  mute_->update({"MUTE", slot.mute, theme.color(KepThemeColor::muteActive), dark,
                 [this] { store_.toggleSelectedSlotMute(); }});
  solo_->update({"SOLO", slot.solo, theme.color(KepThemeColor::soloActive), dark,
                 [this] { store_.toggleSelectedSlotSolo(); }});
}

}  // namespace kep
