/*
 * Builds the MIDI-learn overlay from a fixed layout table. The overlay view passes hits through,
 * and holds an input blocker over the panel plus one hotspot per table entry. Each child is
 * positioned with KepPlaceModifier in canvas points. Hotspots take the control's rectangle grown
 * by 3 points on every side.
 */
#include "KepSampleEditor/Window/MidiLearnOverlay.h"

#include "KepSampleEditor/Controls/KepPlaceModifier.h"
#include "KepSampleEditor/Window/MidiLearnHotspot.h"

namespace kep {
namespace {

// Takes presses and wheel turns so that the controls beneath stay still.
class InputBlocker : public ui::View {
public:
  InputBlocker() { setIdentifier("learn.blocker"); }
  // Consuming the press keeps it from the control underneath.
  bool onPointerDown(const ui::PointerEvent&) override { return true; }
  bool onWheel(const ui::WheelEvent&) override { return true; }
};

}  // namespace

// The table is built once on first call and returned by reference after that.
const std::array<MidiLearnHotspotPlacement, 19>& midiLearnHotspotLayout() {
  using E = MIDILearnElement;
  static const std::array<MidiLearnHotspotPlacement, 19> layout{{
      {E::sampleStartPm, {721.98, 90.97, 232.42, 12.8}},
      {E::sampleEndPm, {721.98, 136.28, 232.42, 12.8}},
      {E::sampleLoopPm, {721.98, 181.59, 232.42, 12.8}},
      {E::octave, {229.33, 263.2, 33, 46.8}},
      {E::coarse, {282.33, 263.2, 33, 46.8}},
      {E::fine, {335.33, 263.2, 33, 46.8}},
      {E::lfoRate, {399.34, 263.2, 33, 46.8}},
      {E::lfoDepth, {452.34, 263.2, 33, 46.8}},
      {E::lfoDelay, {505.34, 263.2, 33, 46.8}},
      {E::filterHpf, {569.38, 263.2, 33, 46.8}},
      {E::filterGain, {622.38, 263.2, 33, 46.8}},
      {E::filterLpf, {675.38, 263.2, 33, 46.8}},
      {E::envAttack, {739.39, 263.2, 33, 46.8}},
      {E::envRelease, {792.39, 263.2, 33, 46.8}},
      {E::outputSpread, {856.41, 263.2, 33, 46.8}},
      {E::outputPan, {909.41, 263.2, 33, 46.8}},
      {E::outputLevel, {962.41, 263.2, 33, 46.8}},
      {E::mute, {96.59, 257.5, 48, 20}},
      {E::solo, {96.59, 289.5, 48, 20}},
  }};
  return layout;
}

MidiLearnOverlay::MidiLearnOverlay(SampleStore& store) {
  setIdentifier("MidiLearnOverlay");
  // The overlay view itself takes no hits, so areas outside the blocker and the hotspots, such as
  // the top bar, stay usable.
  setHitTestMode(ui::HitTestMode::passThrough);
  // The blocker spans x 10 to 1014 and y 49.98 to 325 on the canvas, below the top strip.
  KepPlaceModifier::place(*this, {10, 49.98, 1004, 275.02}, ui::Alignment::center(), std::make_unique<InputBlocker>());
  for (const auto& entry : midiLearnHotspotLayout()) {
    const KepRect& r = entry.rect;
    // Growing by 3 on each side turns the octave knob's {229.33, 263.2, 33, 46.8} into {226.33,
    // 260.2, 39, 52.8}.
    KepPlaceModifier::place(*this, {r.x - 3, r.y - 3, r.w + 6, r.h + 6}, ui::Alignment::center(),
                            std::make_unique<MidiLearnHotspot>(store, entry.element));
  }
}

}  // namespace kep
