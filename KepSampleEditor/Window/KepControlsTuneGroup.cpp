/*
 * Builds the TUNE group of the selected slot's controls and rewrites it from the store whenever
 * the preset, the selected slot index or the control modulation changes. build() places the label,
 * the ROOT caption, a segment display, the voice mode chip, the portamento mini knob and the three
 * tuning knobs at canvas coordinates. refresh() then configures them all from the clamped selected
 * slot. Field edits go through slotFieldCallbacks, and the chip's action ends slot copy, flips the
 * voice mode and names it in the readout.
 */
#include "KepSampleEditor/Window/KepControlsTuneGroup.h"

#include "KepSampleEditor/Controls/KepButton.h"
#include "KepSampleEditor/Controls/KepGroupLabel.h"
#include "KepSampleEditor/Controls/KepKnob.h"
#include "KepSampleEditor/Controls/KepMiniKnob.h"
#include "KepSampleEditor/Controls/KepPlaceModifier.h"
#include "KepSampleEditor/Controls/KepSegDisplay.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "KepSampleEditor/Window/KepCaptionText.h"
#include "KepSampleEditor/Window/KepChipLabel.h"
#include "KepSampleEditor/Window/KepControlsMidiGroup.h"
#include "KepSampleEditor/Window/KepSelectedSlotField.h"
#include "Shared/SampleStore/SampleStore.h"

#include <algorithm>

namespace kep {
namespace {

// Each tuning knob carries its own marker count, because the three ranges differ.
struct TuneKnob {
  const char* name;
  SampleStore::SlotIntField field;
  int lower;
  int upper;
  int markers;
  KepThemedKnob themed;
  ControlTarget modulation;
};

// OCTAVE's 5 markers on -2 to 2 give one per step, and COARSE spreads 11 markers over 24
// semitones.
const TuneKnob kOctave{"OCTAVE", &SampleSlot::octave, -2, 2, 5, KepThemedKnob::octave, ControlTarget::off};
const TuneKnob kCoarse{"COARSE", &SampleSlot::coarse, -12, 12, 11, KepThemedKnob::coarse, ControlTarget::off};
// FINE is the only tuning knob with a modulation target; its 11 markers fall every 10 on -50 to
// 50.
const TuneKnob kFine{"FINE", &SampleSlot::fine, -50, 50, 11, KepThemedKnob::fine, ControlTarget::fine};

}  // namespace

// Same order as in the row: build() first, so that refresh() finds every member set.
KepControlsTuneGroup::KepControlsTuneGroup(SampleStore& store) : store_(store) {
  setIdentifier("KepControlsTuneGroup");
  setHitTestMode(ui::HitTestMode::passThrough);
  build();
  auto changed = [this](const auto&) { refresh(); };
  subscriptions_.push_back(store_.preset.observe(changed));
  subscriptions_.push_back(store_.selectedSlotIndex.observe(changed));
  subscriptions_.push_back(store_.slotControlModulation.observe(changed));
  refresh();
}

KepControlsTuneGroup::~KepControlsTuneGroup() = default;

void KepControlsTuneGroup::build() {
  const ui::Alignment center = ui::Alignment::center();
  KepPlaceModifier::place(*this, {182, 236, 186.33, 9}, center, std::make_unique<KepGroupLabel>("TUNE"));
  KepPlaceModifier::place(*this, {182, 263.2, 27.33, 10}, center, std::make_unique<KepCaptionText>("ROOT"));
  root_ = KepPlaceModifier::place(*this, {182, 283.3, 27.2, 24.6}, center, std::make_unique<KepSegDisplay>());
  root_->setIdentifier("rootKey");

  auto chip = std::make_unique<KepButton>(KepButtonStyle::instant);
  chip->setIdentifier("voiceModeChip");
  chip->setLabel(std::make_unique<KepChipLabel>());
  // The action captures only this, not the button, so moving the chip into place below leaves the
  // action intact. POLY becomes MONO and any other mode becomes POLY.
  chip->setAction([this] {
    endSlotCopy(store_);
    const SampleSlot* slot = selectedSlotOf(store_);
    if (!slot) return;
    const SynthVoiceMode next = slot->synthVoiceMode == SynthVoiceMode::poly ? SynthVoiceMode::mono : SynthVoiceMode::poly;
    store_.setSelectedSlotVoiceMode(next);
    store_.showLastChangedControl("VOICE MODE", next == SynthVoiceMode::mono ? "MONO" : "POLY");
  });
  voiceMode_ = KepPlaceModifier::place(*this, {221.33, 245.2, 49, 14}, center, std::move(chip));

  // Centred over COARSE: 291.83 + 7 = 298.83 = 282.33 + 33 / 2.
  portamento_ = KepPlaceModifier::place(*this, {291.83, 245.2, 14, 14}, center, std::make_unique<KepMiniKnob>());
  portamento_->setIdentifier("PORTAMENTO");
  octave_ = KepPlaceModifier::place(*this, {229.33, 263.2, 33, 46.8}, center, std::make_unique<KepKnob>());
  octave_->setIdentifier("OCTAVE");
  coarse_ = KepPlaceModifier::place(*this, {282.33, 263.2, 33, 46.8}, center, std::make_unique<KepKnob>());
  coarse_->setIdentifier("COARSE");
  fine_ = KepPlaceModifier::place(*this, {335.33, 263.2, 33, 46.8}, center, std::make_unique<KepKnob>());
  fine_->setIdentifier("FINE");
}

void KepControlsTuneGroup::refresh() {
  const auto& slots = store_.preset().slots;
  if (slots.empty()) return;
  const KepKnobTheme& theme = environment(KepThemeKey);
  // With 3 slots, an index of 5 is clamped to 2 and -1 to 0.
  const SampleSlot& slot = slots[std::clamp(store_.selectedSlotIndex(), 0, static_cast<int>(slots.size()) - 1)];
  const bool single = store_.preset().mode == PresetVoiceMode::single;

  // In single mode the root follows the slot's MIDI key and cannot be edited here.
  KepSegDisplay::Config root;
  root.big = false;
  // The display shows values from 1 to 99.
  root.range = {1, 99};
  root.value = single ? KepControlsMidiGroup::shownKey(slot.key) : readSelectedSlotField(store_, &SampleSlot::rootKey);
  // Without callbacks the display has nothing to write back. Together with HitTestMode::none and
  // the locked opacity, this makes the root read-only in single mode.
  if (!single) root.callbacks = slotFieldCallbacks(store_, "ROOT", &SampleSlot::rootKey);
  root_->update(std::move(root));
  root_->setOpacity(single ? kLockedOpacity : 1);
  root_->setHitTestMode(single ? ui::HitTestMode::none : ui::HitTestMode::normal);

  static_cast<KepChipLabel*>(voiceMode_->label())->update(slot.synthVoiceMode == SynthVoiceMode::mono ? "MONO" : "POLY");

  const bool mono = slot.synthVoiceMode == SynthVoiceMode::mono;
  // The portamento knob is hidden unless the slot is MONO, but its config is still refreshed, so
  // it is current the moment it appears.
  portamento_->setHidden(!mono);
  KepMiniKnob::Config porta;
  porta.value = readSelectedSlotField(store_, &SampleSlot::portamentoTime);
  porta.range = {0, 100};
  porta.dimmed = false;
  porta.callbacks = slotFieldCallbacks(store_, "PORTAMENTO", &SampleSlot::portamentoTime);
  portamento_->update(std::move(porta));

  // Pairs each knob pointer with its spec, so one body configures all three.
  for (auto [knob, spec] : {std::pair{octave_, &kOctave}, std::pair{coarse_, &kCoarse}, std::pair{fine_, &kFine}}) {
    KepKnob::Config config;
    config.label = spec->name;
    config.value = readSelectedSlotField(store_, spec->field);
    config.range = {spec->lower, spec->upper};
    config.color = theme.bodyColor(spec->themed);
    config.pointerColor = theme.dialColor(spec->themed);
    config.markerCount = spec->markers;
    config.modulation = store_.controlModulation(spec->modulation);
    config.callbacks = slotFieldCallbacks(store_, spec->name, spec->field);
    knob->update(std::move(config));
  }
}

}  // namespace kep
