/*
 * Builds the LFO, FILTER, SHAPE and OUTPUT controls of the selected slot and hosts the MIDI and
 * TUNE groups, which share the same frame. The constructor runs build() once. build() places every
 * element at fixed canvas coordinates and keeps raw pointers to the knobs, mini knobs and chips,
 * which are owned as children. Afterwards, each change to the preset, the selected slot index, the
 * individual-output bypass or the control modulation calls refresh(). refresh() rewrites every
 * control's config from the store. Knob edits go through slotFieldCallbacks, and chip clicks go
 * through chipClicked, which ends slot copy before the chip's change is applied.
 */
#include "KepSampleEditor/Window/KepControlsRow.h"

#include "KepSampleEditor/Controls/KepButton.h"
#include "KepSampleEditor/Controls/KepGroupLabel.h"
#include "KepSampleEditor/Controls/KepKnob.h"
#include "KepSampleEditor/Controls/KepMiniKnob.h"
#include "KepSampleEditor/Controls/KepPlaceModifier.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "KepSampleEditor/Window/KepChipLabel.h"
#include "KepSampleEditor/Window/KepControlsMidiGroup.h"
#include "KepSampleEditor/Window/KepControlsTuneGroup.h"
#include "KepSampleEditor/Window/KepSelectedSlotField.h"
#include "Shared/SampleStore/SampleStore.h"

namespace kep {
namespace {

// One full-size knob. It holds the slot field the knob edits, the knob's value range, the theme
// entry for its body and dial colours, the modulation target it displays and its canvas rect.
// build() reads the rect and refresh() reads the rest.
struct KnobSpec {
  const char* name;
  SampleStore::SlotIntField field;
  int lower;
  int upper;
  KepThemedKnob themed;
  ControlTarget modulation;
  KepRect rect;
};

// Each name serves as the knob's label, its identifier and its key in knobs_, so the names must be
// unique. refresh() walks this table in this order, while build() picks entries by name in drawing
// order. SPREAD is the only range centred on zero (-50 to 50).
const KnobSpec kControlsRowKnobs[] = {
    {"SPEED", &SampleSlot::lfoRate, 0, 100, KepThemedKnob::speed, ControlTarget::off, {399.34, 263.2, 33, 46.8}},
    {"DEPTH", &SampleSlot::lfoDepth, 0, 100, KepThemedKnob::depth, ControlTarget::off, {452.34, 263.2, 33, 46.8}},
    {"DELAY", &SampleSlot::lfoDelay, 0, 100, KepThemedKnob::delay, ControlTarget::off, {505.34, 263.2, 33, 46.8}},
    {"HPF", &SampleSlot::filterHpf, 0, 100, KepThemedKnob::hpf, ControlTarget::hpf, {569.38, 263.2, 33, 46.8}},
    {"GAIN", &SampleSlot::filterGain, 0, 100, KepThemedKnob::gain, ControlTarget::off, {622.38, 263.2, 33, 46.8}},
    {"LPF", &SampleSlot::filterLpf, 0, 100, KepThemedKnob::lpf, ControlTarget::lpf, {675.38, 263.2, 33, 46.8}},
    {"ATTACK", &SampleSlot::envAttack, 0, 100, KepThemedKnob::attack, ControlTarget::attack, {739.39, 263.2, 33, 46.8}},
    {"RELEASE", &SampleSlot::envRelease, 0, 100, KepThemedKnob::release, ControlTarget::release,
     {792.39, 263.2, 33, 46.8}},
    {"SPREAD", &SampleSlot::outputSpread, -50, 50, KepThemedKnob::spread, ControlTarget::off, {856.41, 263.2, 33, 46.8}},
    {"PAN", &SampleSlot::outputPan, 0, 100, KepThemedKnob::pan, ControlTarget::pan, {909.41, 263.2, 33, 46.8}},
    {"LEVEL", &SampleSlot::outputLevel, 0, 100, KepThemedKnob::level, ControlTarget::level, {962.41, 263.2, 33, 46.8}},
};

// Mini knobs need no range or theme here, because refresh() gives every one the range 0 to 100.
struct MiniKnobSpec {
  const char* name;
  SampleStore::SlotIntField field;
  KepRect rect;
};

const MiniKnobSpec kMiniKnobs[] = {
    {"VEL > LPF", &SampleSlot::filterVelToLpf, {684.88, 245.2, 14, 14}},
    {"VEL > LEVEL", &SampleSlot::velToLevel, {971.91, 245.2, 14, 14}},
};

// Opacity of the DELAY knob while the LFO runs free.
constexpr double kDelayDimmedOpacity = 0.35;

// Every chip is an instant-style button whose label is a KepChipLabel; chipFace depends on that
// label type.
std::unique_ptr<KepButton> makeChip(const char* identifier) {
  auto chip = std::make_unique<KepButton>(KepButtonStyle::instant);
  chip->setIdentifier(identifier);
  chip->setLabel(std::make_unique<KepChipLabel>());
  return chip;
}

// The static_cast is valid only for buttons made by makeChip.
KepChipLabel& chipFace(KepButton* chip) { return *static_cast<KepChipLabel*>(chip->label()); }

}  // namespace

// The row's frame spans the whole canvas (see layout), so the row itself passes hits through.
// build() must run before the subscriptions, so that refresh() never meets a null member.
KepControlsRow::KepControlsRow(SampleStore& store) : store_(store) {
  setIdentifier("KepControlsRow");
  setHitTestMode(ui::HitTestMode::passThrough);
  build();
  // The new value is ignored; any change re-reads everything from the store.
  auto changed = [this](const auto&) { refresh(); };
  subscriptions_.push_back(store_.preset.observe(changed));
  subscriptions_.push_back(store_.selectedSlotIndex.observe(changed));
  subscriptions_.push_back(store_.bypassIndividualOutputs.observe(changed));
  subscriptions_.push_back(store_.slotControlModulation.observe(changed));
  refresh();
}

KepControlsRow::~KepControlsRow() = default;

// Any mode other than free shows RETRIG.
std::string KepControlsRow::lfoModeText(LfoPhaseMode mode) { return mode == LfoPhaseMode::free ? "FREE" : "RETRIG"; }

std::string KepControlsRow::lfoTargetText(LfoTarget target) {
  switch (target) {
    case LfoTarget::pitch: return "PITCH";
    case LfoTarget::lpf: return "LPF";
    case LfoTarget::loop: return "LOOP";
  }
  // Reached only by a value outside the listed cases.
  return "PITCH";
}

std::string KepControlsRow::outputText(SlotOutput output) {
  if (output == SlotOutput::master) return "MASTER";
  // The label is built from the case index: for example, an output with case index 2 reads "OUT
  // 2".
  return "OUT " + std::to_string(caseIndex(output));
}

LfoTarget KepControlsRow::nextLfoTarget(LfoTarget target) {
  switch (target) {
    case LfoTarget::pitch: return LfoTarget::lpf;
    case LfoTarget::lpf: return LfoTarget::loop;
    case LfoTarget::loop: return LfoTarget::pitch;
  }
  return LfoTarget::pitch;
}

SlotOutput KepControlsRow::nextOutput(SlotOutput output) {
  // Wraps around: with a case count of 4, index 3 gives (3 + 1) % 4 = 0, the first case.
  const int next = (caseIndex(output) + 1) % static_cast<int>(caseCount<SlotOutput>());
  return static_cast<SlotOutput>(next);
}

// Uses find, so an unknown name yields null and adds no entry to the map.
KepKnob* KepControlsRow::knob(const std::string& name) const {
  const auto it = knobs_.find(name);
  return it == knobs_.end() ? nullptr : it->second;
}

KepMiniKnob* KepControlsRow::miniKnob(const std::string& name) const {
  const auto it = miniKnobs_.find(name);
  return it == miniKnobs_.end() ? nullptr : it->second;
}

void KepControlsRow::layout() {
  // The two groups cover the canvas like the row and place their own controls.
  midi_->setFrame(bounds());
  // Both groups receive the row's own bounds, because they place their children at canvas
  // coordinates too.
  tune_->setFrame(bounds());
}

// endSlotCopy runs before the chip's setter, so the change lands after copy mode has ended.
void KepControlsRow::chipClicked(const std::function<void()>& apply) {
  endSlotCopy(store_);
  apply();
}

void KepControlsRow::build() {
  const ui::Alignment center = ui::Alignment::center();
  // addChild hands back a base pointer; the cast holds because the child was just created with
  // this type.
  midi_ = static_cast<KepControlsMidiGroup*>(addChild(std::make_unique<KepControlsMidiGroup>(store_)));
  tune_ = static_cast<KepControlsTuneGroup*>(addChild(std::make_unique<KepControlsTuneGroup>(store_)));

  auto label = [&](const char* text, KepRect rect) {
    KepPlaceModifier::place(*this, rect, center, std::make_unique<KepGroupLabel>(text));
  };
  auto placeKnob = [&](const KnobSpec& spec) {
    KepKnob* knob = KepPlaceModifier::place(*this, spec.rect, center, std::make_unique<KepKnob>());
    knob->setIdentifier(spec.name);
    knobs_[spec.name] = knob;
  };
  // A name that is not in the table yields the first entry (SPEED).
  auto findSpec = [](const char* name) -> const KnobSpec& {
    for (const KnobSpec& spec : kControlsRowKnobs) {
      if (std::string(spec.name) == name) return spec;
    }
    return kControlsRowKnobs[0];
  };

  // In drawing order.
  label("LFO", {399.34, 236, 139, 9});
  // Each group label spans its group's knobs. LFO starts at 399.34 and is 139 wide, ending at
  // 538.34, which is DELAY's 505.34 + 33. FILTER, SHAPE and OUTPUT are laid out the same way.
  placeKnob(findSpec("SPEED"));
  lfoMode_ = KepPlaceModifier::place(*this, {399.34, 245.2, 49, 14}, center, makeChip("lfoModeChip"));
  // The target chip ends at 489.34 + 49 = 538.34, flush with the right edge of DELAY.
  lfoTarget_ = KepPlaceModifier::place(*this, {489.34, 245.2, 49, 14}, center, makeChip("lfoTargetChip"));
  placeKnob(findSpec("DEPTH"));
  placeKnob(findSpec("DELAY"));
  label("FILTER", {569.38, 236, 139, 9});
  placeKnob(findSpec("HPF"));
  placeKnob(findSpec("GAIN"));
  // Centred over the LPF knob: 684.88 + 14 / 2 = 691.88 = 675.38 + 33 / 2. VEL > LEVEL sits over
  // LEVEL the same way.
  miniKnobs_[kMiniKnobs[0].name] =
      KepPlaceModifier::place(*this, kMiniKnobs[0].rect, center, std::make_unique<KepMiniKnob>());
  placeKnob(findSpec("LPF"));
  label("SHAPE", {739.39, 236, 86, 9});
  placeKnob(findSpec("ATTACK"));
  placeKnob(findSpec("RELEASE"));
  label("OUTPUT", {856.41, 236, 139, 9});
  output_ = KepPlaceModifier::place(*this, {901.41, 245.2, 49, 14}, center, makeChip("outputChip"));
  placeKnob(findSpec("SPREAD"));
  placeKnob(findSpec("PAN"));
  miniKnobs_[kMiniKnobs[1].name] =
      KepPlaceModifier::place(*this, kMiniKnobs[1].rect, center, std::make_unique<KepMiniKnob>());
  placeKnob(findSpec("LEVEL"));
  // Identifiers are set here, after both mini knobs have been placed and entered under their
  // names.
  for (const MiniKnobSpec& spec : kMiniKnobs) miniKnobs_[spec.name]->setIdentifier(spec.name);

  // Toggles between trig and free, and any mode other than trig becomes trig. Nothing happens
  // while no slot is selected.
  lfoMode_->setAction([this] {
    chipClicked([this] {
      const SampleSlot* slot = selectedSlotOf(store_);
      if (!slot) return;
      const LfoPhaseMode current = slot->lfoPhaseMode;
      const LfoPhaseMode next = current == LfoPhaseMode::trig ? LfoPhaseMode::free : LfoPhaseMode::trig;
      store_.setSelectedSlotLfoPhaseMode(next);
      store_.showLastChangedControl("LFO MODE", lfoModeText(next));
    });
  });
  // Cycles the target from PITCH to LPF to LOOP and back to PITCH.
  lfoTarget_->setAction([this] {
    chipClicked([this] {
      const SampleSlot* slot = selectedSlotOf(store_);
      if (!slot) return;
      const LfoTarget next = nextLfoTarget(slot->lfoTarget);
      store_.setSelectedSlotLfoTarget(next);
      store_.showLastChangedControl("LFO TARGET", lfoTargetText(next));
    });
  });
  // Steps to the next output case, wrapping from the last back to the first.
  output_->setAction([this] {
    chipClicked([this] {
      const SampleSlot* slot = selectedSlotOf(store_);
      if (!slot) return;
      const SlotOutput next = nextOutput(slot->output);
      store_.setSelectedSlotOutput(next);
      store_.showLastChangedControl("OUTPUT", outputText(next));
    });
  });
}

// With no slots the controls keep their previous configs. The index is clamped for choosing the
// slot: with 4 slots, 9 becomes 3 and -1 becomes 0.
void KepControlsRow::refresh() {
  const auto& slots = store_.preset().slots;
  if (slots.empty()) return;
  // environmentChanged also calls refresh(), so a theme change recolours every knob.
  const KepKnobTheme& theme = environment(KepThemeKey);
  const SampleSlot& slot = slots[std::clamp(store_.selectedSlotIndex(), 0, static_cast<int>(slots.size()) - 1)];

  for (const KnobSpec& spec : kControlsRowKnobs) {
    KepKnob::Config config;
    config.label = spec.name;
    config.value = readSelectedSlotField(store_, spec.field);
    config.range = {spec.lower, spec.upper};
    config.color = theme.bodyColor(spec.themed);
    config.pointerColor = theme.dialColor(spec.themed);
    // All main knobs show 11 markers; on 0 to 100 that is one marker per 10.
    config.markerCount = 11;
    config.modulation = store_.controlModulation(spec.modulation);
    config.callbacks = slotFieldCallbacks(store_, spec.name, spec.field);
    // operator[] always finds an entry here, because build() registered every name from this
    // table.
    knobs_[spec.name]->update(std::move(config));
  }
  // DELAY waits for a retriggered LFO: free-running, it is faded and takes no input.
  const bool lfoFree = slot.lfoPhaseMode == LfoPhaseMode::free;
  // Placed by build(), so this lookup always hits.
  KepKnob* delay = knobs_["DELAY"];
  delay->setOpacity(lfoFree ? kDelayDimmedOpacity : 1);
  // HitTestMode::none keeps a faded DELAY from taking drags or clicks.
  delay->setHitTestMode(lfoFree ? ui::HitTestMode::none : ui::HitTestMode::normal);

  for (const MiniKnobSpec& spec : kMiniKnobs) {
    KepMiniKnob::Config config;
    config.value = readSelectedSlotField(store_, spec.field);
    config.range = {0, 100};
    // Mini knobs in this row are never dimmed.
    config.dimmed = false;
    config.callbacks = slotFieldCallbacks(store_, spec.name, spec.field);
    miniKnobs_[spec.name]->update(std::move(config));
  }

  chipFace(lfoMode_).update(lfoModeText(slot.lfoPhaseMode));
  // The target text fades to 0.35 only when the target is LOOP and the LFO retriggers.
  const bool targetDimmed = slot.lfoTarget == LfoTarget::loop && slot.lfoPhaseMode == LfoPhaseMode::trig;
  chipFace(lfoTarget_).update(lfoTargetText(slot.lfoTarget),
                              theme.color(KepThemeColor::chipText).opacity(targetDimmed ? 0.35 : 1));
  // MASTER uses the chip's default colours. Any numbered output uses the theme's chipLit colour at
  // 1 and 0.6 opacity, or at 0.45 and 0.3 while individual outputs are bypassed.
  if (slot.output == SlotOutput::master) {
    chipFace(output_).update(outputText(slot.output));
  } else {
    const bool faded = store_.bypassIndividualOutputs();
    const ui::Color lit = theme.color(KepThemeColor::chipLit);
    chipFace(output_).update(outputText(slot.output), lit.opacity(faded ? 0.45 : 1), lit.opacity(faded ? 0.3 : 0.6));
  }
}

}  // namespace kep
