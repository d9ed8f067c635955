/*
 * Builds six slot columns at canvas coordinates and keeps them in step with the store. build
 * places every element once and keeps non-owning pointers in columns_. refresh runs at
 * construction, on each observed store change and on a theme change, and rewrites every column's
 * LED, pad, activity bar and mute configs from the store. Record pads and mute buttons are
 * subclasses that forward their presses to recPadChanged/recPadEnded and
 * muteDragChanged/muteDragEnded, which turn them into store capture and mute-paint calls.
 * heldRecPads_ and mutePaintStarted_ are the only gesture state, and they decide which store call
 * each event makes.
 */
#include "KepSampleEditor/Window/KepSlotsGroup.h"

#include "KepSampleEditor/Controls/KepLED.h"
#include "KepSampleEditor/Controls/KepLayerView.h"
#include "KepSampleEditor/Controls/KepMSButton.h"
#include "KepSampleEditor/Controls/KepPad.h"
#include "KepSampleEditor/Controls/KepPlaceModifier.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "KepSampleEditor/Window/KepSelectedSlotField.h"
#include "Shared/SampleStore/SampleStore.h"
#include "ui/Label.h"

#include <cmath>
#include <string>

namespace kep {
namespace {

// A pad that also follows its press as a drag starting with the press itself: `began` on the
// press, `ended` on the release or when the press ends otherwise (the pad removed or hidden).
class HeldPad : public KepPad {
public:
  std::function<void()> began;
  std::function<void()> ended;

  // began fires only after the base pad accepts the press. ended is sent on both release and
  // cancel, so either way of ending the press reaches recPadEnded.
  bool onPointerDown(const ui::PointerEvent& event) override {
    if (!KepPad::onPointerDown(event)) return false;
    if (began) began();
    return true;
  }
  void onPointerUp(const ui::PointerEvent& event) override {
    KepPad::onPointerUp(event);
    if (ended) ended();
  }
  void onPointerCancel() override {
    KepPad::onPointerCancel();
    if (ended) ended();
  }
};

// The mute button that paints: every move of a press reports the pointer's x in the button.
class PaintingMuteButton : public KepMSButton {
public:
  std::function<void(double)> changed;
  std::function<void()> ended;

  // The press itself reports its x, so a click without movement still paints the column under it.
  // The x is in the button's own coordinates, and muteDragChanged shifts it into row coordinates.
  bool onPointerDown(const ui::PointerEvent& event) override {
    if (!KepMSButton::onPointerDown(event)) return false;
    if (changed) changed(event.position.x);
    return true;
  }
  void onPointerDrag(const ui::PointerEvent& event) override {
    KepMSButton::onPointerDrag(event);
    if (changed) changed(event.position.x);
  }
  void onPointerUp(const ui::PointerEvent& event) override {
    KepMSButton::onPointerUp(event);
    if (ended) ended();
  }
  void onPointerCancel() override {
    KepMSButton::onPointerCancel();
    if (ended) ended();
  }
};

}  // namespace

// build must run before the subscriptions and the first refresh, because refresh writes through
// the column pointers that build fills in.
KepSlotsGroup::KepSlotsGroup(SampleStore& store) : store_(store) {
  setIdentifier("KepSlotsGroup");
  setHitTestMode(ui::HitTestMode::passThrough);
  build();
  // Every observed store value redraws all columns; the changed value itself is ignored.
  auto changed = [this](const auto&) { refresh(); };
  subscriptions_.push_back(store_.preset.observe(changed));
  subscriptions_.push_back(store_.selectedSlotIndex.observe(changed));
  subscriptions_.push_back(store_.copySourceSlotIndex.observe(changed));
  subscriptions_.push_back(store_.slotMIDIActivity.observe(changed));
  subscriptions_.push_back(store_.slotRecordActivity.observe(changed));
  refresh();
}

KepSlotsGroup::~KepSlotsGroup() = default;

// Example: x = 90 gives floor(90 / 39.985) = 2. x = 35 lies in the gap after the first 30.39-wide
// button and gives 0. The right edge, x = 230.315, gives 5.
int KepSlotsGroup::muteColumnAt(double x) {
  if (std::isnan(x) || x < 0 || x > kRowSpan) return -1;
  return std::clamp(static_cast<int>(std::floor(x / kColumnPitch)), 0, kColumns - 1);
}

void KepSlotsGroup::build() {
  const ui::Alignment center = ui::Alignment::center();
  // Columns start at columnX(i), 39.985 apart: column 1 (i = 0) sits at 185.34 and column 6 at
  // 385.265. Every row uses the same x with a fixed y.
  for (int i = 0; i < kColumns; ++i) {
    Column& c = columns_[i];
    const double x0 = columnX(i);
    const std::string n = std::to_string(i + 1);

    c.selectionLED = KepPlaceModifier::place(*this, {x0 + 7.19, 72.98, 16, 4}, center, std::make_unique<KepLED>());
    c.selectionLED->setIdentifier("selectionLED" + n);

    auto pad = std::make_unique<KepPad>();
    pad->setIdentifier("slotPad" + n);
    // The label pointer is kept so refresh can restyle the number without rebuilding the pad.
    c.number = static_cast<ui::Label*>(pad->setLabel(std::make_unique<ui::Label>(n)));
    c.slotPad = KepPlaceModifier::place(*this, {x0, 79.98, kColumnWidth, 28.8}, center, std::move(pad));

    c.midiActivity =
        KepPlaceModifier::place(*this, {x0 + 7.19, 112.78, 16, 4}, center, std::make_unique<KepLayerView>());
    c.midiActivity->setIdentifier("midiActivity" + n);

    c.recordLED = KepPlaceModifier::place(*this, {x0 + 7.19, 126.37, 16, 4}, center, std::make_unique<KepLED>());
    c.recordLED->setIdentifier("recordLED" + n);

    auto recPad = std::make_unique<HeldPad>();
    recPad->setIdentifier("recordPad" + n);
    // i is captured by value, so each record pad reports its own slot.
    recPad->began = [this, i] { recPadChanged(i); };
    recPad->ended = [this, i] { recPadEnded(i); };
    c.recordPad = KepPlaceModifier::place(*this, {x0, 133.37, kColumnWidth, 28.8}, center, std::move(recPad));

    auto mute = std::make_unique<PaintingMuteButton>();
    mute->setIdentifier("mute" + n);
    // Each mute button reports its own slot with a local x, but the painted column is worked out
    // from the row position. One drag started on any button can therefore cross into the others.
    mute->changed = [this, i](double localX) { muteDragChanged(i, localX); };
    mute->ended = [this] { muteDragEnded(); };
    c.mute = KepPlaceModifier::place(*this, {x0, 185.78, kColumnWidth, 19.2}, center, std::move(mute));
  }
}

// Pad and mute configs are built fresh on every call and handed over whole; nothing from a
// previous refresh is reused.
void KepSlotsGroup::refresh() {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const SamplePreset& preset = store_.preset();
  const int selected = store_.selectedSlotIndex();
  const bool copyArmed = store_.copySourceSlotIndex().has_value();
  const auto midi = store_.slotMIDIActivity();
  const auto recording = store_.slotRecordActivity();
  const bool inputEnabled = store_.isRecInputEnabled();

  for (int i = 0; i < kColumns; ++i) {
    Column& c = columns_[i];
    const bool isSelected = i == selected;
    c.selectionLED->update(isSelected);

    KepPad::Config pad;
    pad.fill = theme.color(KepThemeColor::slotPad);
    pad.stroke = theme.color(KepThemeColor::slotPadBorder);
    pad.activeStroke = theme.color(KepThemeColor::slotPadBorderActive);
    pad.isActive = isSelected;
    // While a slot copy is armed, every slot pad blinks.
    pad.isBlinking = copyArmed;
    pad.action = [this, i] { store_.selectSlotOrPasteCopy(i); };
    c.slotPad->update(std::move(pad));
    c.number->setStyle({ui::Font::system(10, ui::FontWeight::semibold),
                        theme.color(isSelected ? KepThemeColor::slotPadTextActive : KepThemeColor::slotPadText)});

    const bool midiOn = midi[i];
    const ui::Color activityColor = theme.color(KepThemeColor::slotMidiActivity);
    // The closure captures the flag and colour by value, so the layer shows this refresh's state
    // until the next refresh replaces the closure.
    c.midiActivity->setConfigure([midiOn, activityColor](KepShapeLayer& layer, ui::Size size) {
      layer.frame = {0, 0, size.width, size.height};
      layer.cornerRadius = 1;
      layer.backgroundColor = activityColor;
      layer.hidden = !midiOn;
    });

    c.recordLED->update(recording[i]);

    KepPad::Config rec;
    rec.fill = theme.color(KepThemeColor::recPad);
    rec.stroke = theme.color(KepThemeColor::recPadBorder);
    rec.activeStroke = ui::Color::clear();
    rec.action = [this] { endSlotCopy(store_); };
    c.recordPad->update(std::move(rec));
    // When record input is off, the pad is dimmed to 0.38 and stops taking hits, so no capture can
    // start from it.
    c.recordPad->setOpacity(inputEnabled ? 1 : kRecPadDisabledOpacity);
    c.recordPad->setHitTestMode(inputEnabled ? ui::HitTestMode::normal : ui::HitTestMode::none);

    // A slot index beyond the preset's slot list shows as unmuted rather than being read out of
    // range.
    const bool muted = static_cast<size_t>(i) < preset.slots.size() && preset.slots[i].mute;
    KepMSButton::Config mute;
    mute.label = "M";
    mute.isActive = muted;
    mute.activeColor = theme.color(KepThemeColor::muteActive);
    mute.activeBorderColor = ui::Color::fromBytes(15, 16, 18);
    c.mute->update(std::move(mute));
  }
}

// insert reports whether the slot was newly added, so a repeated began for an already held pad
// sends no second beginSlotCapture.
void KepSlotsGroup::recPadChanged(int slot) {
  // Only the first event of a press starts a capture.
  if (heldRecPads_.insert(slot).second) store_.beginSlotCapture(slot);
}

// endSlotCapture is sent even when the slot was not in heldRecPads_, so every end of a press
// reaches the store.
void KepSlotsGroup::recPadEnded(int slot) {
  heldRecPads_.erase(slot);
  store_.endSlotCapture(slot);
}

// The button's canvas offset is added and the row start subtracted: slot 2 at local x 10 gives 10
// + 265.31 - 185.34 = 89.97, which is column 2. The first valid column of a drag begins the paint
// and later ones only paint. Positions outside the row are ignored without ending the drag.
void KepSlotsGroup::muteDragChanged(int slot, double localX) {
  const int column = muteColumnAt(localX + columnX(slot) - kFirstColumnX);
  if (column < 0) return;
  if (!mutePaintStarted_) {
    mutePaintStarted_ = true;
    store_.beginMutePaint(column);
  } else {
    store_.paintMute(column);
  }
}

// The flag is reset first so the next drag starts a new paint with beginMutePaint.
void KepSlotsGroup::muteDragEnded() {
  mutePaintStarted_ = false;
  store_.endMutePaint();
}

void KepSlotsGroup::detachedFromRoot() {
  // Held pads get their cancel from the window; a paint in progress ends with the group.
  mutePaintStarted_ = false;
  store_.endMutePaint();
}

}  // namespace kep
