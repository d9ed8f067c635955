/*
 * The slider panel for the selected slot: START, END and LOOP sliders, RANDOM START and X-FADE
 * mini knobs, and a loop-mode button. build() places every control once at fixed canvas
 * rectangles. refresh() rebuilds each control's Config from the selected slot whenever the preset,
 * selected slot or control modulation changes. The LOOP label, LOOP slider and X-FADE knob are
 * dimmed while the loop mode is off.
 */
#include "KepSampleEditor/Window/KepSlidersGroup.h"

#include "KepSampleEditor/Controls/KepHSlider.h"
#include "KepSampleEditor/Controls/KepMiniKnob.h"
#include "KepSampleEditor/Controls/KepMiniKnobLabel.h"
#include "KepSampleEditor/Controls/KepPlaceModifier.h"
#include "KepSampleEditor/Controls/KepSliderActionButton.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "KepSampleEditor/Window/KepSelectedSlotField.h"
#include "Shared/SampleStore/SampleStore.h"
#include "ui/Label.h"

#include <algorithm>
#include <cstdio>

namespace kep {
namespace {

std::unique_ptr<ui::Label> sliderLabel(const char* text) {
  auto label = std::make_unique<ui::Label>(text);
  // Gives identifiers like "label START", kept apart from the slider's own "START".
  label->setIdentifier(std::string("label ") + text);
  label->setAlignment(ui::Alignment::leading());
  label->setHitTestMode(ui::HitTestMode::none);
  return label;
}

}  // namespace

KepSlidersGroup::KepSlidersGroup(SampleStore& store) : store_(store) {
  setIdentifier("KepSlidersGroup");
  setHitTestMode(ui::HitTestMode::passThrough);
  build();
  auto changed = [this](const auto&) { refresh(); };
  subscriptions_.push_back(store_.preset.observe(changed));
  subscriptions_.push_back(store_.selectedSlotIndex.observe(changed));
  subscriptions_.push_back(store_.slotControlModulation.observe(changed));
  refresh();
}

KepSlidersGroup::~KepSlidersGroup() = default;

std::string KepSlidersGroup::loopModeText(SlotLoopMode mode) {
  switch (mode) {
    case SlotLoopMode::off: return "OFF";
    case SlotLoopMode::forward: return "FWD";
    case SlotLoopMode::alternate: return "ALT";
  }
  // Reached only by a value outside the three listed enumerators.
  return "OFF";
}

std::string KepSlidersGroup::permilleText(int permille) {
  char text[32];
  // Example: 1000 → "100.0%", 455 → "45.5%".
  std::snprintf(text, sizeof text, "%.1f%%", permille / 10.0);
  return text;
}

void KepSlidersGroup::build() {
  const ui::Alignment leading = ui::Alignment::leading();
  const ui::Alignment center = ui::Alignment::center();
  auto slider = [&](const char* identifier, KepRect rect) {
    KepHSlider* s = KepPlaceModifier::place(*this, rect, center, std::make_unique<KepHSlider>());
    s->setIdentifier(identifier);
    return s;
  };
  auto miniKnob = [&](const char* identifier, KepRect rect) {
    KepMiniKnob* k = KepPlaceModifier::place(*this, rect, center, std::make_unique<KepMiniKnob>());
    k->setIdentifier(identifier);
    return k;
  };

  startLabel_ = KepPlaceModifier::place(*this, {721.98, 75.98, 273.42, 11.0}, leading, sliderLabel("START"));
  start_ = slider("START", {721.98, 90.97, 232.42, 12.8});
  randomCaption_ =
      KepPlaceModifier::place(*this, {959.41, 79.17, 36.0, 7.2}, center, std::make_unique<KepMiniKnobLabel>("Random"));
  random_ = miniKnob("RANDOM START", {970.41, 90.38, 14.0, 14.0});
  endLabel_ = KepPlaceModifier::place(*this, {721.98, 120.3, 273.42, 11.0}, leading, sliderLabel("END"));
  end_ = slider("END", {721.98, 136.28, 232.42, 12.8});
  loopMode_ = KepPlaceModifier::place(*this, {963.41, 134.69, 28.0, 16.0}, center,
                                      std::make_unique<KepSliderActionButton>());
  loopMode_->setIdentifier("loopMode");
  loopLabel_ = KepPlaceModifier::place(*this, {721.98, 166.61, 273.42, 11.0}, leading, sliderLabel("LOOP"));
  loop_ = slider("LOOP", {721.98, 181.59, 232.42, 12.8});
  crossfadeCaption_ =
      KepPlaceModifier::place(*this, {959.41, 169.8, 36.0, 7.2}, center, std::make_unique<KepMiniKnobLabel>("X-fade"));
  crossfade_ = miniKnob("X-FADE", {970.41, 181.0, 14.0, 14.0});
}

void KepSlidersGroup::refresh() {
  const auto& slots = store_.preset().slots;
  // An empty preset leaves the controls as last configured.
  if (slots.empty()) return;
  const KepKnobTheme& theme = environment(KepThemeKey);
  const SampleSlot& slot = slots[std::clamp(store_.selectedSlotIndex(), 0, static_cast<int>(slots.size()) - 1)];
  const bool loopOff = slot.loopMode == SlotLoopMode::off;

  const ui::TextStyle labelStyle{ui::Font::system(8.9, ui::FontWeight::bold), theme.color(KepThemeColor::sliderLabel),
                                 0.7};
  // The labels are held as View* but were created by sliderLabel, so the cast back to Label holds.
  for (ui::View* label : {startLabel_, endLabel_, loopLabel_}) static_cast<ui::Label*>(label)->setStyle(labelStyle);
  loopLabel_->setOpacity(loopOff ? kDimmedLabelOpacity : 1);

  struct SliderSpec {
    KepHSlider* slider;
    const char* name;
    SampleStore::SlotIntField field;
    ControlTarget target;
    bool dimmed;
  };
  for (const SliderSpec& spec : {SliderSpec{start_, "START", &SampleSlot::sampleStartPm, ControlTarget::start, false},
                                 SliderSpec{end_, "END", &SampleSlot::sampleEndPm, ControlTarget::end, false},
                                 SliderSpec{loop_, "LOOP", &SampleSlot::sampleLoopPm, ControlTarget::loop, loopOff}}) {
    KepHSlider::Config config;
    config.permille = readSelectedSlotField(store_, spec.field);
    config.dimmed = spec.dimmed;
    // Scales by 10 to match the slider's permille units, e.g. 25 → 250.
    config.modulationPermille = store_.controlModulation(spec.target) * 10;
    // Local copies are captured rather than spec or this; the store must outlive the sliders.
    SampleStore& store = store_;
    const auto field = spec.field;
    const std::string name = spec.name;
    config.permilleSetter = [&store, field](int value) { writeSelectedSlotField(store, field, value); };
    config.onInteractionBegan = [&store] { endSlotCopy(store); };
    // Slider readouts show a percentage with one decimal, unlike the knobs' whole numbers.
    config.onValueChanged = [&store, name](int value) { store.showLastChangedControl(name, permilleText(value)); };
    spec.slider->update(std::move(config));
  }

  KepMiniKnob::Config random;
  random.value = readSelectedSlotField(store_, &SampleSlot::randomStartPerc);
  // Both knobs' fields are percentages limited to 0–100.
  random.range = {0, 100};
  random.callbacks = slotFieldCallbacks(store_, "RANDOM START", &SampleSlot::randomStartPerc);
  random_->update(std::move(random));
  randomCaption_->update("Random", false);

  KepMiniKnob::Config crossfade;
  crossfade.value = readSelectedSlotField(store_, &SampleSlot::loopCrossfadePerc);
  crossfade.range = {0, 100};
  crossfade.dimmed = loopOff;
  crossfade.callbacks = slotFieldCallbacks(store_, "X-FADE", &SampleSlot::loopCrossfadePerc);
  crossfade_->update(std::move(crossfade));
  crossfadeCaption_->update("X-fade", loopOff);

  KepSliderActionButton::Config mode;
  mode.label = loopModeText(slot.loopMode);
  mode.isActiveMode = !loopOff;
  // The modulated label is set only when the store reports a modulated mode.
  if (const auto modulated = store_.modulatedLoopMode()) mode.modulatedLabel = loopModeText(*modulated);
  mode.action = [this] { store_.cycleSelectedSlotLoopMode(); };
  loopMode_->update(std::move(mode));
}

}  // namespace kep
