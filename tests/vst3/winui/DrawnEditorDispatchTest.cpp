// Control dispatch and the sampler panel's refresh in an opened drawn editor with a real engine:
// what each control writes into the document and the engine, what the panel then shows, what
// reaches the host, and which edits make undo steps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "vst3/winui/Dialogs/ModalDialog.h"
#include "vst3/winui/Widgets/Caption.h"
#include "vst3/winui/Widgets/Chip.h"
#include "vst3/winui/Widgets/HSlider.h"
#include "vst3/winui/Widgets/InputToggle.h"
#include "vst3/winui/Widgets/Knob.h"
#include "vst3/winui/Widgets/LastChangedLabel.h"
#include "vst3/winui/Widgets/Led.h"
#include "vst3/winui/Widgets/MiniKnob.h"
#include "vst3/winui/Widgets/PadButton.h"
#include "vst3/winui/Widgets/SegDisplay.h"
#include "vst3/winui/Widgets/TextLabel.h"
#include "vst3/winui/Widgets/TopBarChip.h"
#include "DrawnEditorTestSupport.h"

namespace kep::vst3::winui {
namespace {

using test::DrawnEditor;

// Pairs the last-changed label's name and value so a single EXPECT_EQ can check both.
std::pair<std::string, std::string> lastChanged(KepSampleEditorViewWin& v) {
    return {v.lastChangedLabel->name, v.lastChangedLabel->value};
}

TEST(DrawnEditorDispatch, VolumeLawAndValueTexts) {
    struct Case {
        int32_t knob;
        int32_t db;
    };
    // Knob 500 maps to 0 dB, the end points 0 and 1000 map to -48 and +12 dB, and the steps
    // between them are uneven (125 gives -24, 250 gives -14).
    for (const Case c : {Case{0, -48}, Case{125, -24}, Case{250, -14}, Case{500, 0}, Case{750, 6}, Case{1000, 12}})
        EXPECT_EQ(KepSampleEditorViewWin::VolumeDbFromKnob(c.knob), c.db) << c.knob;

    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    // valueChanged is called after setValue to run the control's dispatch the way a user edit
    // does.
    v.masterVolumeKnob->setValue(1000);
    v.masterVolumeKnob->valueChanged();
    EXPECT_EQ(e.model().document.master_output_db, 12);
    EXPECT_EQ(lastChanged(v), std::make_pair(std::string("VOLUME"), std::string("+12 dB")));
    // The top bar maps it back onto the knob.
    v.SyncTopBar();
    EXPECT_EQ(v.masterVolumeKnob->getValue(), 1000);

    // The start slider is in thousandths: 505 is shown as 50.5%.
    v.startSlider->setValue(505);
    v.startSlider->valueChanged();
    EXPECT_EQ(e.model().CurrentSlot().sample_start_pm, 505);
    EXPECT_EQ(lastChanged(v), std::make_pair(std::string("START"), std::string("50.5%")));
}

TEST(DrawnEditorDispatch, KnobEditReachesTheEngineTheHostAndUndo) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    // Slot 1 is selected so the edit lands in slots[1]. The host then receives exactly one edit,
    // carrying that slot, the control's kind and the value 37.
    v.SelectSlot(1);
    const size_t before = e.undoEntries();
    Knob* lpf = v.samplerKnobs[8];
    lpf->setValue(37);
    lpf->valueChanged();
    EXPECT_EQ(e.model().document.slots[1].filter_lpf, 37);
    EXPECT_EQ(lastChanged(v), std::make_pair(std::string("LPF"), std::string("37")));
    ASSERT_EQ(e.transport.parameterEdits.size(), 1u);
    EXPECT_EQ(e.transport.parameterEdits[0].slot, 1);
    EXPECT_EQ(e.transport.parameterEdits[0].kind, 5);
    EXPECT_EQ(e.transport.parameterEdits[0].value, 37);
    EXPECT_EQ(e.undoEntries(), before + 1);
    // Undo restores the previous value of 100 in both the document and the knob.
    e.model().Undo();
    EXPECT_EQ(e.model().document.slots[1].filter_lpf, 100);
    EXPECT_EQ(lpf->getValue(), 100);
}

// Two changed fields are reported as two edits. Three changed at once are reported as none. A
// single change is reported, and with the argument true a change is not reported.
TEST(DrawnEditorDispatch, HostReportsOnlySmallChanges) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    EditorSlot& slot = e.model().document.slots[0];
    slot.sample_start_pm = 100;
    slot.sample_end_pm = 900;
    v.ReportParameterEdits(false);
    ASSERT_EQ(e.transport.parameterEdits.size(), 2u);
    EXPECT_EQ(e.transport.parameterEdits[0].kind, 15);
    EXPECT_EQ(e.transport.parameterEdits[1].kind, 17);

    slot.coarse = 3;
    slot.fine = 4;
    e.model().document.slots[5].mute = true;
    v.ReportParameterEdits(false);
    EXPECT_EQ(e.transport.parameterEdits.size(), 2u);  // three at once: a load, not an edit
    slot.octave = 1;
    v.ReportParameterEdits(false);
    ASSERT_EQ(e.transport.parameterEdits.size(), 3u);
    EXPECT_EQ(e.transport.parameterEdits[2].kind, 11);
    slot.octave = 2;
    v.ReportParameterEdits(true);
    EXPECT_EQ(e.transport.parameterEdits.size(), 3u);
}

// The output chip pressed twice still reads "OUT 1" and leaves output 1. The LFO phase text reads
// "TRIG" while the chip's own label reads "RETRIG". Mute pressed twice ends off.
TEST(DrawnEditorDispatch, SlotChipsCycleAndShowTheirState) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    const EditorSlot& slot = e.model().CurrentSlot();
    struct Case {
        Chip* chip;
        float value;
        std::string name, text;
    };
    const std::vector<Case> cases = {
        {v.outputChip, 1, "OUTPUT", "OUT 1"},   {v.outputChip, 0, "OUTPUT", "OUT 1"},
        {v.voiceModeChip, 1, "VOICE MODE", "MONO"}, {v.lfoPhaseChip, 1, "LFO PHASE", "TRIG"},
        {v.lfoTargetChip, 1, "LFO TARGET", "LPF"},  {v.loopModeChip, 1, "LOOP MODE", "FWD"},
        {v.muteChip, 1, "MUTE", "ON"},             {v.muteChip, 0, "MUTE", "OFF"},
    };
    for (const Case& c : cases) {
        e.press(c.chip, c.value);
        EXPECT_EQ(lastChanged(v), std::make_pair(c.name, c.text)) << c.name;
    }
    EXPECT_EQ(slot.output, 1);
    EXPECT_EQ(v.outputChip->label, "OUT 1");
    EXPECT_EQ(slot.voice_mode, 1);
    EXPECT_EQ(v.voiceModeChip->label, "MONO");
    // MONO voice mode shows the portamento knob, and loop mode 1 undims the loop slider.
    EXPECT_TRUE(v.portamentoKnob->isVisible());
    EXPECT_EQ(v.lfoPhaseChip->label, "RETRIG");
    EXPECT_EQ(slot.loop_mode, 1);
    EXPECT_FALSE(v.loopSlider->dimmed);
    EXPECT_FALSE(slot.mute);
}

// Slot 2's fields are set before selecting it, so the selection alone must refresh the panel.
TEST(DrawnEditorDispatch, SamplerPanelShowsTheDocument) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    EditorDocument& doc = e.model().document;
    doc.rec_input_mode = 0;
    EditorSlot& slot = doc.slots[2];
    slot.output = 3;
    slot.root_key = 120;
    slot.loop_mode = 0;
    slot.sample_path = "C:\\Samples\\kick.wav";
    slot.lfo_phase_mode = 1;
    v.SelectSlot(2);
    EXPECT_EQ(v.outputChip->label, "OUT 3");
    const ui::Color lit = v.themes.palette().color(PaletteKey::chipLit);
    EXPECT_EQ(v.outputChip->style.textColor, lit);
    // The border alpha is the lit alpha times 0.6, rounded to a 1/255 step. For example, alpha 1
    // gives round(153) / 255 = 0.6.
    EXPECT_NEAR(v.outputChip->style.borderColor.alpha, std::round(lit.alpha * 255 * 0.6) / 255, 1e-9);
    // Root key 120 is displayed as 99 while the document keeps 120.
    EXPECT_EQ(v.rootKeyDisplay->getValue(), 99);
    EXPECT_EQ(slot.root_key, 120);
    for (PadButton* pad : v.recPads) EXPECT_TRUE(pad->disabled);
    EXPECT_TRUE(v.slotPads[2]->selected);
    EXPECT_TRUE(v.slotLights[2]->lit);
    EXPECT_FALSE(v.slotPads[0]->selected);
    // Loop mode 0 dims the loop slider, the crossfade knob and the loop caption.
    EXPECT_TRUE(v.loopSlider->dimmed);
    EXPECT_TRUE(v.crossfadeKnob->dimmed);
    EXPECT_TRUE(v.loopCaption->dimmed);
    EXPECT_TRUE(v.samplerKnobs[5]->dimmed);  // DELAY with a free-running LFO
    // The name label drops the folder and the extension of "C:\Samples\kick.wav".
    EXPECT_EQ(v.sampleNameLabel->getText(), "kick");
    EXPECT_FALSE(v.copyChip->enabled);

    // Input mode 2 enables the record pads and dims the monitor knob.
    doc.rec_input_mode = 2;
    v.SyncSamplerPanel();
    EXPECT_FALSE(v.recPads[0]->disabled);
    EXPECT_TRUE(v.monitorKnob->dimmed);
    // A slot index beyond the six leaves the views alone.
    e.model().currentSlotIndex = 6;
    doc.rec_input_mode = 0;
    v.SyncSamplerPanel();
    EXPECT_FALSE(v.recPads[0]->disabled);
}

TEST(DrawnEditorDispatch, LoopModeUnderModulation) {
    struct Case {
        int32_t loopMode;
        int32_t modulation;
        const char* label;
    };
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    // For mode 0, modulation +13 turns the loop on while +12 does not. For mode 1, -13 gives OFF
    // and +40 gives ALT.
    for (const Case c : {Case{0, 13, "FWD"}, Case{0, 12, "OFF"}, Case{1, -13, "OFF"}, Case{1, 40, "ALT"}}) {
        e.model().CurrentSlot().loop_mode = c.loopMode;
        v.controlModulation[9] = c.modulation;
        v.SyncSamplerPanel();
        EXPECT_EQ(v.loopModeChip->label, c.label) << c.loopMode << " " << c.modulation;
    }
}

TEST(DrawnEditorDispatch, PresetSizeText) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    const std::string first = v.PresetSizeText();
    EXPECT_NE(first.find(" KB"), std::string::npos);
    // Unchanged audio: the stored text, even when other fields changed.
    e.model().document.preset_name = std::string(5000, 'x');
    EXPECT_EQ(v.PresetSizeText(), first);
    // A slot's audio of about 1.5 MB in Base64.
    e.model().document.slots[0].sample_data = SampleBytes(std::vector<uint8_t>(1125000, 0));
    e.model().document.slots[0].sample_id = "A";
    EXPECT_NE(v.PresetSizeText().find(" MB"), std::string::npos);
}

TEST(DrawnEditorDispatch, InputControlsAndTheirUndo) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    const size_t before = e.undoEntries();
    // Input gain and monitor level changes add no undo entry, while the input mode toggle adds
    // one.
    v.inputKnob->setValue(40);
    v.inputKnob->valueChanged();
    v.monitorKnob->setValue(30);
    v.monitorKnob->valueChanged();
    EXPECT_EQ(e.model().document.rec_input_gain, 40);
    EXPECT_EQ(e.model().document.rec_monitor_level, 30);
    EXPECT_EQ(lastChanged(v), std::make_pair(std::string("MONITOR INPUT"), std::string("30")));
    EXPECT_EQ(e.undoEntries(), before);
    e.press(v.inputModeToggle);
    EXPECT_EQ(e.model().document.rec_input_mode, 1);
    EXPECT_EQ(e.undoEntries(), before + 1);
}

TEST(DrawnEditorDispatch, CopySlotModeAndOtherControls) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    EditorDocument& doc = e.model().document;
    doc.slots[1].filter_lpf = 20;
    doc.slots[1].sample_id = "SRC";
    doc.slots[4].channel = 5;
    doc.slots[4].key = 38;
    doc.slots[4].mute = true;
    e.model().sequencer.tracks[1].patterns[0].lanes[kLaneVelocity].steps[2] = 9;
    v.SelectSlot(1);
    // With slot 1 selected, the copy chip makes it the source and lights the chip.
    e.press(v.copyChip);
    EXPECT_EQ(v.copySourceSlot, 1);
    EXPECT_EQ(v.copyChip->getValue(), 1);
    // The clock moves on a second before the pad press.
    e.nowMs += 1000;
    // Pressing a target pad copies the source's sound settings and its sequencer track, and ends
    // the mode. The target keeps its own channel, key and mute, and becomes both the current slot
    // and the current track.
    e.press(v.slotPads[4]);
    EXPECT_EQ(v.copySourceSlot, -1);
    EXPECT_EQ(doc.slots[4].filter_lpf, 20);
    EXPECT_EQ(doc.slots[4].channel, 5);
    EXPECT_EQ(doc.slots[4].key, 38);
    EXPECT_TRUE(doc.slots[4].mute);
    EXPECT_EQ(e.model().currentSlotIndex, 4);
    EXPECT_EQ(e.model().currentTrackIndex, 4);
    EXPECT_EQ(e.model().sequencer.tracks[4].patterns[0].lanes[kLaneVelocity].steps[2], 9);

    // Any other control ends the mode first; the source pad copies nothing.
    e.press(v.copyChip);
    e.press(v.soloChip);
    EXPECT_EQ(v.copySourceSlot, -1);
    // Here the source is slot 4 itself, so pressing its own pad ends the mode without copying
    // anything.
    e.press(v.copyChip);
    e.press(v.slotPads[4]);
    EXPECT_EQ(v.copySourceSlot, -1);
    EXPECT_EQ(e.model().currentSlotIndex, 4);
}

TEST(DrawnEditorDispatch, ClearSlotAfterConfirmation) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    EditorSlot& slot = e.model().document.slots[2];
    slot.channel = 7;
    slot.solo = true;
    slot.filter_hpf = 50;
    slot.sample_data = SampleBytes(std::vector<uint8_t>(100, 1));
    e.model().sequencer.tracks[2].patterns[3].lanes[kLaneGate].steps[0] = 1;
    e.model().sequencer.tracks[2].controlTargetA = 4;
    v.SelectSlot(2);
    // Clearing asks for confirmation first; the message numbers slots from one, so index 2 reads
    // "slot 3".
    e.press(v.clearChip);
    ASSERT_TRUE(v.modalDialog->shown);
    EXPECT_EQ(v.modalDialog->message, "Clear \"slot 3\" ?");
    v.modalDialog->Accept();
    // Accepting resets the sound and sample data but keeps channel and solo. It also clears the
    // track's pattern steps and control target.
    EXPECT_EQ(slot.filter_hpf, 0);
    EXPECT_TRUE(slot.sample_data.empty());
    EXPECT_EQ(slot.channel, 7);
    EXPECT_TRUE(slot.solo);
    EXPECT_EQ(e.model().sequencer.tracks[2].patterns[3].lanes[kLaneGate].steps[0], 0);
    EXPECT_EQ(e.model().sequencer.tracks[2].controlTargetA, 0);
}

TEST(DrawnEditorDispatch, MutePaintingAndSoloClearing) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    EditorDocument& doc = e.model().document;
    doc.slots[0].mute = true;
    auto centre = [&](int i) { return v.slotMuteChips[i]->getViewSize().getCenter(); };
    // A stroke starting with `true` toggles the first chip, then writes that new state to every
    // chip dragged over. Slot 0 goes from muted to unmuted, so slots 1 and 2 are set unmuted. Slot
    // 3 goes from unmuted to muted, so slot 4 is muted, and returning to 3 keeps it muted.
    v.PaintMute(centre(0), true);
    v.PaintMute(centre(1), false);
    v.PaintMute(centre(2), false);
    EXPECT_FALSE(doc.slots[0].mute);
    EXPECT_FALSE(doc.slots[1].mute);
    v.PaintMute(centre(3), true);
    v.PaintMute(centre(4), false);
    v.PaintMute(centre(3), false);
    EXPECT_TRUE(doc.slots[3].mute);
    EXPECT_TRUE(doc.slots[4].mute);
    EXPECT_EQ(v.slotMuteChips[4]->getValue(), 1);

    const size_t before = e.undoEntries();
    // With no solo set, clearing commits no undo step.
    v.ClearAllSolo();
    EXPECT_EQ(e.undoEntries(), before);
    doc.slots[1].solo = doc.slots[3].solo = true;
    v.SyncTopBar();
    EXPECT_TRUE(v.soloClearChip->isVisible());
    e.nowMs += 1000;
    // With solos set, one press clears them all, hides the chip and commits one undo step.
    e.press(v.soloClearChip);
    EXPECT_FALSE(doc.slots[1].solo);
    EXPECT_FALSE(doc.slots[3].solo);
    EXPECT_FALSE(v.soloClearChip->isVisible());
    EXPECT_EQ(lastChanged(v), std::make_pair(std::string("SOLO"), std::string("ALL OFF")));
    EXPECT_EQ(e.undoEntries(), before + 1);
}

TEST(DrawnEditorDispatch, SequencerChipHidesThePanelAndSwitchesTheEngine) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    ASSERT_TRUE(e.engine.sequencer().isEnabled());
    // Switching off hides the resync and step-record chips, disables the engine's sequencer, and
    // moves the undo chip from 546 to 616, which is 70 further right.
    e.press(v.sequencerChip);
    EXPECT_FALSE(v.useSequencer());
    EXPECT_FALSE(e.engine.sequencer().isEnabled());
    EXPECT_FALSE(v.resyncChip->isVisible());
    EXPECT_FALSE(v.stepRecordChip->isVisible());
    EXPECT_NEAR(v.undoChip->getViewSize().left, 616, 1e-9);
    EXPECT_EQ(lastChanged(v), std::make_pair(std::string("SEQUENCER"), std::string("OFF")));
    e.press(v.sequencerChip);
    EXPECT_TRUE(e.engine.sequencer().isEnabled());
    EXPECT_TRUE(v.resyncChip->isVisible());
    EXPECT_NEAR(v.undoChip->getViewSize().left, 546, 1e-9);
}

} // namespace
} // namespace kep::vst3::winui
