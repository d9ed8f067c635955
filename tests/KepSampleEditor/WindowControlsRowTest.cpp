/*
 * Drives the sampler's controls row in a test window: knobs, mini knobs, chips and number displays
 * are found by label or accessor, moved with window drags and clicks, and checked against the
 * store's slot values, the readout text, the undo stack and the presets handed to the host. row()
 * builds the row once and reuses it, and render must run after input so the row reflects the
 * store. One drag, however many moves it takes, is one undo step. Tests call loop_.advance between
 * edits that must stay separate steps.
 */
#include "KepSampleEditor/Controls/KepButton.h"
#include "KepSampleEditor/Controls/KepKnob.h"
#include "KepSampleEditor/Controls/KepMSButton.h"
#include "KepSampleEditor/Controls/KepMiniKnob.h"
#include "KepSampleEditor/Controls/KepSegDisplay.h"
#include "KepSampleEditor/Theme/KepKnobTheme.h"
#include "KepSampleEditor/Window/KepCaptionText.h"
#include "KepSampleEditor/Window/KepChipLabel.h"
#include "KepSampleEditor/Window/KepControlsMidiGroup.h"
#include "KepSampleEditor/Window/KepControlsRow.h"
#include "KepSampleEditor/Window/KepControlsTuneGroup.h"
#include "tests/KepSampleEditor/WindowGroupsTestSupport.h"

namespace kep::test {
namespace {

class ControlsRowTest : public WindowGroupsTest {
protected:
  KepControlsRow* row() {
    // The row is built on first use only, so every accessor in a test talks to the same instance.
    if (!row_) row_ = show<KepControlsRow>();
    return row_;
  }
  void dragUp(ui::View* view, double points) {
    // The drag starts at the view's centre and goes straight up in 10 moves; render then shows the
    // store's new state.
    window_.drag(centerOf(view), centerOf(view) + ui::Point{0, -points}, 10);
    render();
  }
  // Chips keep their text in a KepChipLabel, so both helpers cast the button's label to reach it.
  static std::string chipText(KepButton* chip) { return static_cast<KepChipLabel*>(chip->label())->text(); }
  static KepChipLabel* chipFace(KepButton* chip) { return static_cast<KepChipLabel*>(chip->label()); }

  KepControlsRow* row_ = nullptr;
};

TEST_F(ControlsRowTest, LpfDragOfSlotTwoIsOneUndoStepAndNamesTheValue) {
  // Slot index 1 is selected and a copy armed from slot index 4, to show that the edit lands on
  // the selected slot only and ends copy mode.
  store_.selectedSlotIndex.set(1);
  store_.copySourceSlotIndex.set(4);
  KepKnob* lpf = row()->knob("LPF");
  ASSERT_NE(lpf, nullptr);
  EXPECT_EQ(lpf->value(), 100);
  // 240 points cover 0..100: 103 points down lower the value by 43 (rounded steps).
  window_.drag(centerOf(lpf), centerOf(lpf) + ui::Point{0, 103}, 12);
  render();
  EXPECT_FALSE(store_.copySourceSlotIndex().has_value());
  EXPECT_EQ(slot(1).filterLpf, 57);
  EXPECT_EQ(slot(0).filterLpf, 100);
  EXPECT_EQ(readout(), "LPF 57");
  EXPECT_EQ(lpf->value(), 57);
  EXPECT_EQ(store_.undoStack().size(), 1u);
  // Each move hands a preset to the host, so several adopts happen while the undo stack grows by
  // one.
  EXPECT_GT(adopted_.size(), 1u);
  EXPECT_EQ(adopted_.back().slots[1].filterLpf, 57);
  // Undo returns both the slot and the knob to 100.
  store_.undo();
  render();
  EXPECT_EQ(slot(1).filterLpf, 100);
  EXPECT_EQ(lpf->value(), 100);
}

TEST_F(ControlsRowTest, EditsFarApartAreSeparateStepsAndDoubleClickAtDefaultRecordsNothing) {
  KepKnob* pan = row()->knob("PAN");
  // Each 24-point drag is a tenth of 240 points, so PAN goes 50, 60, 70; the advance between drags
  // keeps them as two undo steps.
  dragUp(pan, 24);
  loop_.advance(1);
  dragUp(pan, 24);
  EXPECT_EQ(slot(0).outputPan, 70);
  EXPECT_EQ(store_.undoStack().size(), 2u);

  loop_.advance(1);
  KepKnob* level = row()->knob("LEVEL");
  const size_t adoptedBefore = adopted_.size();
  // LEVEL already sits at its default of 100, so the double click records no undo step and no
  // adopt, though the readout still names it.
  doubleClick(level);
  EXPECT_EQ(store_.undoStack().size(), 2u);
  EXPECT_EQ(adopted_.size(), adoptedBefore);
  EXPECT_EQ(readout(), "LEVEL 100");

  // PAN's double click resets it from 70 to 50.
  doubleClick(pan);
  EXPECT_EQ(slot(0).outputPan, 50);
  EXPECT_EQ(readout(), "PAN 50");
}

TEST_F(ControlsRowTest, KnobsShowTheirRangesAndModulation) {
  struct Case {
    const char* name;
    int lower;
    int upper;
  };
  // SPREAD is the only range centred on zero; every other knob runs 0..100.
  const Case cases[] = {{"SPEED", 0, 100}, {"DEPTH", 0, 100}, {"DELAY", 0, 100},  {"HPF", 0, 100},
                        {"GAIN", 0, 100},  {"LPF", 0, 100},   {"ATTACK", 0, 100}, {"RELEASE", 0, 100},
                        {"SPREAD", -50, 50}, {"PAN", 0, 100}, {"LEVEL", 0, 100}};
  for (const Case& c : cases) {
    KepKnob* knob = row()->knob(c.name);
    ASSERT_NE(knob, nullptr) << c.name;
    EXPECT_EQ(knob->config().label, c.name);
    EXPECT_EQ(knob->range(), (KepIntRange{c.lower, c.upper})) << c.name;
  }
  // One value per modulation target per slot, all zero except index 4.
  std::vector<int> values(SampleStore::kModulationTargets * kSampleSlotCount, 0);
  values[4] = -40;  // the first slot's low-pass column
  store_.updateSlotControlModulation(values);
  render();
  ASSERT_EQ(store_.controlModulation(ControlTarget::lpf), -40);
  // The modulation reaches the LPF knob's config, while GAIN keeps 0.
  EXPECT_EQ(row()->knob("LPF")->config().modulation, -40);
  EXPECT_EQ(row()->knob("GAIN")->config().modulation, 0);

  KepKnob* spread = row()->knob("SPREAD");
  // 300 points are more than the 240-point travel, so SPREAD pins at its lower bound of -50.
  window_.drag(centerOf(spread), centerOf(spread) + ui::Point{0, 300}, 10);
  EXPECT_EQ(readout(), "SPREAD -50");
}

TEST_F(ControlsRowTest, DelayFollowsTheLfoMode) {
  KepKnob* delay = row()->knob("DELAY");
  EXPECT_EQ(slot(0).lfoPhaseMode, LfoPhaseMode::free);
  // In free mode DELAY is dimmed to 0.35 and takes no press; after retrig it is fully opaque and
  // can be dragged.
  EXPECT_DOUBLE_EQ(delay->opacity(), 0.35);
  EXPECT_FALSE(takesPress(delay));
  click(row()->lfoModeChip());
  EXPECT_EQ(slot(0).lfoPhaseMode, LfoPhaseMode::trig);
  EXPECT_EQ(readout(), "LFO MODE RETRIG");
  EXPECT_EQ(chipText(row()->lfoModeChip()), "RETRIG");
  EXPECT_DOUBLE_EQ(delay->opacity(), 1);
  dragUp(delay, 48);
  // 48 points are a fifth of 240, giving 20.
  EXPECT_EQ(slot(0).lfoDelay, 20);
  click(row()->lfoModeChip());
  EXPECT_EQ(chipText(row()->lfoModeChip()), "FREE");
  EXPECT_EQ(readout(), "LFO MODE FREE");
}

TEST_F(ControlsRowTest, LfoTargetCyclesAndFadesForALoopTargetOnRetrigger) {
  const KepKnobTheme& theme = KepKnobTheme::builtInDefault();
  const char* cycle[] = {"LPF", "LOOP", "PITCH"};
  store_.copySourceSlotIndex.set(3);
  // Three clicks step the target through LPF, LOOP and PITCH in that order; the copy armed from
  // slot index 3 is gone afterwards.
  for (const char* text : cycle) {
    click(row()->lfoTargetChip());
    EXPECT_EQ(chipText(row()->lfoTargetChip()), text);
    EXPECT_EQ(readout(), std::string("LFO TARGET ") + text);
  }
  EXPECT_FALSE(store_.copySourceSlotIndex().has_value());
  editPreset([](SamplePreset& p) {
    p.slots[0].lfoTarget = LfoTarget::loop;
    p.slots[0].lfoPhaseMode = LfoPhaseMode::trig;
  });
  // A loop target with retrig fades the target chip's text to 0.35 of the theme's alpha; switching
  // the mode back to free restores it.
  EXPECT_DOUBLE_EQ(chipFace(row()->lfoTargetChip())->shownTextColor().alpha,
                   theme.color(KepThemeColor::chipText).alpha * 0.35);
  click(row()->lfoModeChip());
  EXPECT_DOUBLE_EQ(chipFace(row()->lfoTargetChip())->shownTextColor().alpha,
                   theme.color(KepThemeColor::chipText).alpha);
}

TEST_F(ControlsRowTest, OutputChipCyclesAndLightsIndividualOutputs) {
  const ui::Color lit = KepKnobTheme::builtInDefault().color(KepThemeColor::chipLit);
  // Six clicks pass through five outputs and back to MASTER; the advance before each keeps them as
  // six undo steps.
  const char* cycle[] = {"OUT 1", "OUT 2", "OUT 3", "OUT 4", "OUT 5", "MASTER"};
  EXPECT_EQ(chipText(row()->outputChip()), "MASTER");
  for (const char* text : cycle) {
    loop_.advance(1);
    click(row()->outputChip());
    EXPECT_EQ(chipText(row()->outputChip()), text);
    EXPECT_EQ(readout(), std::string("OUTPUT ") + text);
  }
  EXPECT_EQ(store_.undoStack().size(), 6u);
  // A seventh click wraps to OUT 1, which lights the text and gives a border at 0.6.
  click(row()->outputChip());
  EXPECT_EQ(chipFace(row()->outputChip())->shownTextColor(), lit);
  EXPECT_EQ(chipFace(row()->outputChip())->shownBorderColor(), lit.opacity(0.6));
  // Bypassing individual outputs dims the lit chip to 0.45 text and 0.3 border.
  store_.bypassIndividualOutputs.set(true);
  render();
  EXPECT_EQ(chipFace(row()->outputChip())->shownTextColor(), lit.opacity(0.45));
  EXPECT_EQ(chipFace(row()->outputChip())->shownBorderColor(), lit.opacity(0.3));
  save("controls-row-out1-bypassed");
}

TEST_F(ControlsRowTest, MiniKnobsReportTheirNames) {
  KepMiniKnob* vel = row()->miniKnob("VEL > LPF");
  ASSERT_NE(vel, nullptr);
  // The mini knob maps 48 points to 20, as the large knobs do.
  dragUp(vel, 48);
  EXPECT_EQ(slot(0).filterVelToLpf, 20);
  EXPECT_EQ(readout(), "VEL > LPF 20");
  ASSERT_NE(row()->miniKnob("VEL > LEVEL"), nullptr);
}

TEST_F(ControlsRowTest, MidiGroupFollowsThePresetMode) {
  KepControlsMidiGroup* midi = row()->midiGroup();
  store_.selectedSlotIndex.set(2);
  render();
  // Slot index 2 shows channel 3 over 1..16 in this mode.
  EXPECT_EQ(midi->numberDisplay()->value(), 3);
  EXPECT_EQ(midi->numberDisplay()->range(), (KepIntRange{1, 16}));
  EXPECT_EQ(midi->caption()->text(), "CHANNEL");
  editPreset([](SamplePreset& p) { p.slots[2].channel = 9; });
  loop_.advance(1);
  // A double click takes the edited channel 9 back to its default of 3.
  doubleClick(midi->numberDisplay());
  EXPECT_EQ(slot(2).channel, 3);
  EXPECT_EQ(readout(), "MIDI CHANNEL 3");

  editPreset([](SamplePreset& p) {
    p.mode = PresetVoiceMode::single;
    p.slots[5].key = 80;
  });
  store_.selectedSlotIndex.set(5);
  render();
  // In single mode the display edits the key over 1..99, and the caption adds a note name.
  EXPECT_EQ(midi->numberDisplay()->range(), (KepIntRange{1, 99}));
  EXPECT_EQ(midi->caption()->text(), "KEY (G#4)");
  loop_.advance(1);
  doubleClick(midi->numberDisplay());
  // Here the double click resets key 80 to 65.
  EXPECT_EQ(slot(5).key, 65);
  EXPECT_EQ(readout(), "MIDI KEY 65");
  EXPECT_EQ(midi->caption()->text(), "KEY (F3)");

  struct Case {
    int64_t key;
    int shown;
    const char* caption;
  };
  // Keys outside 1..99 are clamped for display only: 0 shows as 1 and 120 as 99 on both displays,
  // while the stored key is unchanged.
  for (const Case& c : {Case{0, 1, "KEY (C#-2)"}, Case{120, 99, "KEY (D#6)"}}) {
    editPreset([&](SamplePreset& p) { p.slots[5].key = c.key; });
    EXPECT_EQ(midi->numberDisplay()->value(), c.shown);
    EXPECT_EQ(midi->caption()->text(), c.caption);
    EXPECT_EQ(row()->tuneGroup()->rootDisplay()->value(), c.shown);
    EXPECT_EQ(slot(5).key, c.key);
  }
  // 22 points make two steps on these displays, as the root going from 60 to 62 below shows.
  window_.drag(centerOf(midi->numberDisplay()), centerOf(midi->numberDisplay()) + ui::Point{0, -22}, 4);
  EXPECT_EQ(slot(5).key, 120);  // up from the shown 99 changes nothing, so nothing is written
  window_.drag(centerOf(midi->numberDisplay()), centerOf(midi->numberDisplay()) + ui::Point{0, 22}, 4);
  // Two steps down from the shown 99 give 97, which is written over the stored 120.
  EXPECT_EQ(slot(5).key, 97);
  EXPECT_EQ(readout(), "MIDI KEY 97");
}

TEST_F(ControlsRowTest, MuteAndSoloToggleWithoutAReadout) {
  KepControlsMidiGroup* midi = row()->midiGroup();
  click(midi->muteButton());
  EXPECT_TRUE(slot(0).mute);
  EXPECT_TRUE(midi->muteButton()->config().isActive);
  loop_.advance(1);
  click(midi->soloButton());
  EXPECT_TRUE(slot(0).solo);
  loop_.advance(1);
  click(midi->muteButton());
  EXPECT_FALSE(slot(0).mute);
  // Three toggles with advances between them make three undo steps.
  EXPECT_EQ(store_.undoStack().size(), 3u);
  EXPECT_EQ(readout(), "none");
}

TEST_F(ControlsRowTest, TuneGroupRootLockAndPortamento) {
  KepControlsTuneGroup* tune = row()->tuneGroup();
  EXPECT_TRUE(takesPress(tune->rootDisplay()));
  dragUp(tune->rootDisplay(), 22);
  // 22 points up move the root from 60 to 62.
  EXPECT_EQ(slot(0).rootKey, 62);
  EXPECT_EQ(readout(), "ROOT 62");

  editPreset([](SamplePreset& p) { p.mode = PresetVoiceMode::single; });
  // In single mode the root display is dimmed to kLockedOpacity, takes no press and shows 60.
  EXPECT_DOUBLE_EQ(tune->rootDisplay()->opacity(), KepControlsTuneGroup::kLockedOpacity);
  EXPECT_FALSE(takesPress(tune->rootDisplay()));
  EXPECT_EQ(tune->rootDisplay()->value(), 60);

  // Portamento is shown only in mono voice mode.
  EXPECT_TRUE(tune->portamentoKnob()->isHidden());
  click(tune->voiceModeChip());
  EXPECT_EQ(slot(0).synthVoiceMode, SynthVoiceMode::mono);
  EXPECT_EQ(readout(), "VOICE MODE MONO");
  EXPECT_FALSE(tune->portamentoKnob()->isHidden());
  dragUp(tune->portamentoKnob(), 24);
  // 24 points give 10 on the portamento knob.
  EXPECT_EQ(readout(), "PORTAMENTO 10");
  click(tune->voiceModeChip());
  EXPECT_EQ(readout(), "VOICE MODE POLY");
  EXPECT_TRUE(tune->portamentoKnob()->isHidden());

  EXPECT_EQ(tune->octaveKnob()->range(), (KepIntRange{-2, 2}));
  EXPECT_EQ(tune->octaveKnob()->config().markerCount, 5);
  // A 400-point drag downwards, longer than the 240 points that cover a knob's range, ends COARSE
  // at -12.
  window_.drag(centerOf(tune->coarseKnob()), centerOf(tune->coarseKnob()) + ui::Point{0, 400}, 10);
  EXPECT_EQ(slot(0).coarse, -12);
  EXPECT_EQ(readout(), "COARSE -12");
  EXPECT_EQ(tune->fineKnob()->range(), (KepIntRange{-50, 50}));
  save("controls-row-single-mono");
}

}  // namespace
}  // namespace kep::test
