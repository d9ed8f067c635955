// The slot actions: one undo step and one adoption per edit, copy mode, mute painting, previews,
// captures, clearing, readouts of the modulation, and the global levels.

#include "SampleStoreFixture.h"

namespace kep {
namespace {

using testing::rampFrames;
using testing::SampleStoreTestBase;

// Every test starts with slot 0 holding a 10-frame ramp and slot 1 a 20-frame ramp, both at 8000
// Hz, with slot 1 selected; the recorded calls are emptied last, so call-order expectations see
// only what the test itself triggers.
class SampleStoreSlotActionsTest : public SampleStoreTestBase {
protected:
    void SetUp() override {
        installHostedFakes();
        installDrumsFakes();
        putSample(0, rampFrames(10), 8000, "zero");
        putSample(1, rampFrames(20), 8000, "one");
        store.selectSlot(1);
        calls.clear();
    }
};

// Each listed action, run once on the selected slot, must push exactly one undo step holding the
// preset from just before it, adopt exactly once with the whole six-slot preset, really change the
// preset, and leave copy mode.
TEST_F(SampleStoreSlotActionsTest, EveryEditIsOneUndoStepAndPassesTheWholePresetOn) {
    struct Case {
        std::string name;
        std::function<void(SampleStore&)> edit;
    };
    const std::vector<Case> cases{
        {"setSelectedSlotField", [](SampleStore& s) { s.setSelectedSlotField(&SampleSlot::fine, 5); }},
        {"resetSelectedSlotValue", [](SampleStore& s) { s.resetSelectedSlotValue(&SampleSlot::filterLpf); }},
        {"editSelectedSlot", [](SampleStore& s) { s.editSelectedSlot([](SampleSlot& slot) { slot.outputPan = 20; }); }},
        {"cycleSelectedSlotLoopMode", [](SampleStore& s) { s.cycleSelectedSlotLoopMode(); }},
        {"toggleSelectedSlotMute", [](SampleStore& s) { s.toggleSelectedSlotMute(); }},
        {"toggleSelectedSlotSolo", [](SampleStore& s) { s.toggleSelectedSlotSolo(); }},
        {"setSelectedSlotLfoTarget", [](SampleStore& s) { s.setSelectedSlotLfoTarget(LfoTarget::loop); }},
        {"setSelectedSlotLfoPhaseMode", [](SampleStore& s) { s.setSelectedSlotLfoPhaseMode(LfoPhaseMode::trig); }},
        {"setSelectedSlotVoiceMode", [](SampleStore& s) { s.setSelectedSlotVoiceMode(SynthVoiceMode::mono); }},
        {"setSelectedSlotOutput", [](SampleStore& s) { s.setSelectedSlotOutput(SlotOutput::out4); }},
        {"setSelectedSlotKey", [](SampleStore& s) { s.setSelectedSlotKey(48); }},
        {"setSelectedSlotGainDb", [](SampleStore& s) { s.setSelectedSlotGainDb(-3); }},
        {"setSelectedSlotEndSample", [](SampleStore& s) { s.setSelectedSlotEndSample(7); }},
        {"setSelectedSlotDisplayName", [](SampleStore& s) { s.setSelectedSlotDisplayName("Tom"); }},
        {"setSelectedSlotStartKeepingEnd", [](SampleStore& s) { s.setSelectedSlotStartKeepingEnd(2, 20); }},
        {"setSelectedSlotSampleStart", [](SampleStore& s) { s.setSelectedSlotSampleStart(3); }},
        {"setSelectedSlotSampleEnd", [](SampleStore& s) { s.setSelectedSlotSampleEnd(5); }},
        {"setSelectedSlotSampleGain", [](SampleStore& s) { s.setSelectedSlotSampleGain(2); }},
        {"renameSelectedSlotSample", [](SampleStore& s) { s.renameSelectedSlotSample("Ride.wav"); }},
        {"trimSelectedSlotSample", [](SampleStore& s) { s.trimSelectedSlotSample(); }},
        {"resampleSelectedSlotSample", [](SampleStore& s) { s.resampleSelectedSlotSample(4000); }},
        {"reduceSelectedSlotSampleRate", [](SampleStore& s) { s.reduceSelectedSlotSampleRate(); }},
        {"selectSlotOrPasteCopy", [](SampleStore& s) { s.selectSlotOrPasteCopy(3); }},
        {"beginMutePaint", [](SampleStore& s) { s.beginMutePaint(1); }},
        {"clearSelectedSlot", [](SampleStore& s) { s.clearSelectedSlot(); }},
        {"setMasterOutputDb", [](SampleStore& s) { s.setMasterOutputDb(-5); }},
    };
    // State is rebuilt per case because the store is shared across iterations and earlier edits
    // such as clearing or trimming would otherwise leave nothing for the next case to change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from slot 1 holding its sample with a window and an off-default cutoff.
        putSample(1, rampFrames(20), 8000, "one");
        SamplePreset p = store.preset();
        p.slots[1].sampleStartSmpl = 1;
        p.slots[1].sampleEndSmpl = 12;
        p.slots[1].filterLpf = 60;
        store.preset.set(p);
        store.selectSlot(1);
        // The copy source is set to 0 so every case also proves the edit ends copy mode; for
        // selectSlotOrPasteCopy(3) it also means slot 0 is pasted into slot 3.
        store.copySourceSlotIndex.set(0);
        pause();
        // The step count is read per case instead of assumed, because the undo stack keeps growing
        // across iterations.
        const size_t steps = store.undoStack().size();
        const SamplePreset before = store.preset();
        adopted.clear();

        c.edit(store);

        EXPECT_EQ(store.undoStack().size(), steps + 1);
        // The newest undo entry must be the exact pre-edit preset, which is what undo brings back.
        EXPECT_EQ(store.undoStack().back(), before);
        ASSERT_EQ(adopted.size(), 1u);
        EXPECT_EQ(adopted[0], store.preset());
        // Six slots confirm the adopted value is the whole preset, not only the edited slot.
        EXPECT_EQ(adopted[0].slots.size(), 6u);
        EXPECT_NE(store.preset(), before);
        EXPECT_FALSE(store.copySourceSlotIndex());
    }
}

// Two edits 0.3 s apart share one undo step yet are each adopted; 0.7 s later, 1.0 s after the
// first, a second step opens, and the drums undo hook fires once per new step rather than once per
// edit.
TEST_F(SampleStoreSlotActionsTest, EditsWithinTheMergeWindowShareOneStepButEachIsAdopted) {
    pause();
    store.setSelectedSlotOutput(SlotOutput::out1);
    loop.advance(0.3);
    // Unlike a reset to a value already stored, which the reset test shows is skipped, a setter
    // given the current value still adopts.
    store.setSelectedSlotOutput(SlotOutput::out1);  // the same value still runs a whole edit
    EXPECT_EQ(store.undoStack().size(), 1u);
    EXPECT_EQ(adopted.size(), 2u);
    loop.advance(0.7);
    store.setSelectedSlotOutput(SlotOutput::out1);
    EXPECT_EQ(store.undoStack().size(), 2u);
    EXPECT_EQ(countCalls("drumsDidPushUndoStep"), 2u);
}

// ---------------------------------------------------------------- selection and copy mode

TEST_F(SampleStoreSlotActionsTest, CopyModePastesSampleAndSettingsButKeepsTheTargetsPlace) {
    // The source slot 1 gets a non-default cutoff and loop mode; target slot 4 gets routing, mute,
    // solo and an HPF that the paste must overwrite.
    SamplePreset p = store.preset();
    p.slots[1].filterLpf = 30;
    p.slots[1].loopMode = SlotLoopMode::alternate;
    p.slots[4].channel = 11;
    p.slots[4].key = 40;
    p.slots[4].mute = true;
    p.slots[4].solo = true;
    p.slots[4].filterHpf = 70;
    store.preset.set(p);
    const SampleSlot targetBefore = slot(4);
    pause();

    // Copy mode takes the selected slot, here 1, as the source.
    store.toggleCopySource();
    EXPECT_EQ(store.copySourceSlotIndex(), 1);
    calls.clear();
    // With copy mode on, tapping a slot pastes into it, then selects it.
    store.selectSlotOrPasteCopy(4);

    const SampleSlot& pasted = slot(4);
    EXPECT_EQ(pasted.sampleData, slot(1).sampleData);
    EXPECT_EQ(pasted.sampleID, "one1");
    EXPECT_EQ(pasted.filterLpf, 30);
    // The target's HPF of 70 is replaced by the source's value, since sound settings come from the
    // source.
    EXPECT_EQ(pasted.filterHpf, 0);
    EXPECT_EQ(pasted.loopMode, SlotLoopMode::alternate);
    // Channel, key, mute and solo stay with the target: they decide where the slot listens and
    // whether it plays.
    EXPECT_EQ(pasted.channel, 11);
    EXPECT_EQ(pasted.key, 40);
    EXPECT_TRUE(pasted.mute);
    EXPECT_TRUE(pasted.solo);
    // Order matters to the host side: the undo step is pushed before adoption, and the sequencer
    // track copy from 1 to 4 follows.
    EXPECT_EQ(calls, (std::vector<std::string>{"drumsDidPushUndoStep", "adopt", "drumsCopySlotTrack(1,4)"}));
    EXPECT_EQ(store.selectedSlotIndex(), 4);
    EXPECT_FALSE(store.copySourceSlotIndex());

    store.undo();
    EXPECT_EQ(slot(4), targetBefore);
}

// Tapping the source slot itself only ends copy mode, with no step and no adoption.
TEST_F(SampleStoreSlotActionsTest, CopyOntoItselfOrFromAnEmptySlotCopiesNothing) {
    store.toggleCopySource();
    store.selectSlotOrPasteCopy(1);
    EXPECT_FALSE(store.copySourceSlotIndex());
    EXPECT_TRUE(store.undoStack().empty());
    EXPECT_TRUE(adopted.empty());

    // Slot 2 holds no sample, so it cannot become a copy source.
    store.selectSlot(2);  // empty slot
    store.toggleCopySource();
    EXPECT_FALSE(store.copySourceSlotIndex());

    // COPY twice turns copy mode off again; a tap without copy mode only selects.
    store.selectSlot(0);
    // The second toggle turns copy mode off again, so the following tap on 5 merely selects.
    store.toggleCopySource();
    store.toggleCopySource();
    EXPECT_FALSE(store.copySourceSlotIndex());
    store.selectSlotOrPasteCopy(5);
    EXPECT_EQ(store.selectedSlotIndex(), 5);
    EXPECT_TRUE(store.undoStack().empty());
}

// Indexes -1, 6 and 99 fall outside the six slots; every slot action here must ignore them,
// leaving preset, selection and the call log untouched.
TEST_F(SampleStoreSlotActionsTest, SlotArgumentsOutsideTheSixSlotsDoNothing) {
    const SamplePreset before = store.preset();
    for (int slot : {-1, 6, 99}) {
        store.selectSlot(slot);
        store.selectSlotOrPasteCopy(slot);
        store.beginMutePaint(slot);
        store.paintMute(slot);
        store.beginSlotPreview(slot);
        store.endSlotPreview(slot);
        store.beginSlotCapture(slot);
        store.endSlotCapture(slot);
    }
    EXPECT_EQ(store.preset(), before);
    EXPECT_EQ(store.selectedSlotIndex(), 1);
    EXPECT_TRUE(calls.empty());
}

// Selecting the already-selected slot still ends copy mode, but the index does not change, so
// observers are not notified until slot 5 is chosen.
TEST_F(SampleStoreSlotActionsTest, SelectingEndsCopyModeAndNotifiesOnlyOnChange) {
    int notified = 0;
    auto s = store.selectedSlotIndex.observe([&](int) { ++notified; });
    store.toggleCopySource();
    store.selectSlot(1);
    EXPECT_FALSE(store.copySourceSlotIndex());
    EXPECT_EQ(notified, 0);
    store.selectSlot(5);
    EXPECT_EQ(notified, 1);
}

// ---------------------------------------------------------------- resets and setters

TEST_F(SampleStoreSlotActionsTest, ResetsGoToTheSlotsOwnDefaults) {
    // Defaults depend on the slot index: slot 3 resets to channel 4 and key 63, matching slot 0 →
    // 1/60 and slot 5 → 6/65 in DefaultSlotValues.
    store.selectSlot(3);
    SamplePreset p = store.preset();
    p.slots[3].channel = 12;
    p.slots[3].key = 90;
    store.preset.set(p);
    pause();
    store.resetSelectedSlotValue(&SampleSlot::channel);
    store.resetSelectedSlotValue(&SampleSlot::key);
    EXPECT_EQ(slot(3).channel, 4);
    EXPECT_EQ(slot(3).key, 63);
    // Resetting values that already equal their defaults (channel just reset, envRelease never
    // changed) pushes no step and adopts nothing.
    pause();
    adopted.clear();
    const size_t steps = store.undoStack().size();
    store.resetSelectedSlotValue(&SampleSlot::channel);
    store.resetSelectedSlotValue(&SampleSlot::envRelease);
    EXPECT_EQ(store.undoStack().size(), steps);
    EXPECT_TRUE(adopted.empty());
}

// Moving the end to or below the start pulls the start down: start 5 with end 1 gives start 0, and
// end 0 gives start 0; an end of 100 above start 20 leaves the start alone.
TEST_F(SampleStoreSlotActionsTest, EndSampleMovesTheStartBelowIt) {
    SamplePreset p = store.preset();
    p.slots[1].sampleStartSmpl = 5;
    store.preset.set(p);
    store.setSelectedSlotEndSample(1);
    EXPECT_EQ(slot(1).sampleStartSmpl, 0);
    EXPECT_EQ(slot(1).sampleEndSmpl, 1);
    p = store.preset();
    p.slots[1].sampleStartSmpl = 20;
    store.preset.set(p);
    store.setSelectedSlotEndSample(100);
    EXPECT_EQ(slot(1).sampleStartSmpl, 20);
    store.setSelectedSlotEndSample(0);
    EXPECT_EQ(slot(1).sampleStartSmpl, 0);
}

// Starting from the fixture's slot, three cycles give forward, alternate, then off, so the cycle
// wraps after alternate.
TEST_F(SampleStoreSlotActionsTest, LoopModeCycles) {
    std::vector<SlotLoopMode> modes;
    for (int i = 0; i < 3; ++i) {
        store.cycleSelectedSlotLoopMode();
        modes.push_back(slot(1).loopMode);
    }
    EXPECT_EQ(modes, (std::vector<SlotLoopMode>{SlotLoopMode::forward, SlotLoopMode::alternate, SlotLoopMode::off}));
}

// ---------------------------------------------------------------- mute painting

TEST_F(SampleStoreSlotActionsTest, MuteDragPaintsEachPadOnceAsOneStep) {
    pause();
    store.beginMutePaint(1);
    for (int pad : {2, 1, 3}) store.paintMute(pad);
    store.endMutePaint();
    EXPECT_TRUE(slot(1).mute);
    EXPECT_TRUE(slot(2).mute);
    EXPECT_TRUE(slot(3).mute);
    EXPECT_FALSE(slot(0).mute);
    EXPECT_EQ(store.undoStack().size(), 1u);
    EXPECT_EQ(adopted.size(), 3u);
    // Ending the drag clears both the paint target and the touched set, so a later paintMute has
    // no drag to join.
    EXPECT_FALSE(store.slotMutePaintTarget);
    EXPECT_TRUE(store.slotMutePaintTouched.empty());

    // From a muted pad the drag unmutes, leaving pads already unmuted alone.
    pause();
    adopted.clear();
    store.beginMutePaint(2);
    store.paintMute(0);
    store.paintMute(3);
    EXPECT_FALSE(slot(2).mute);
    EXPECT_FALSE(slot(3).mute);
    EXPECT_EQ(adopted.size(), 2u);
    EXPECT_EQ(store.undoStack().size(), 2u);
    store.endMutePaint();

    // Without beginMutePaint there is no target, so painting is ignored.
    store.paintMute(4);  // outside a drag
    EXPECT_FALSE(slot(4).mute);
}

// ---------------------------------------------------------------- previews and captures

TEST_F(SampleStoreSlotActionsTest, PreviewsPlayNoteSixtyOncePerSlot) {
    SamplePreset p = store.preset();
    p.slots[1].channel = 9;
    store.preset.set(p);
    store.toggleCopySource();
    store.beginSlotPreview(1);
    store.beginSlotPreview(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"beginPreview(1,60)", "drumsDidBeginSlotPreview(1,60,9)"}));
    EXPECT_FALSE(store.copySourceSlotIndex());
    // The slot-to-note map lets endSlotPreview stop exactly the note that was started.
    EXPECT_EQ(store.activeSlotPreviewNotes, (std::map<int, int>{{1, 60}}));

    calls.clear();
    // Ending a preview never started, or previewing a slot without a sample, sends nothing.
    store.endSlotPreview(0);    // never started
    store.beginSlotPreview(4);  // no sample
    EXPECT_TRUE(calls.empty());
    store.endSlotPreview(1);
    // The first end removes the map entry, so the repeated end finds nothing to stop.
    store.endSlotPreview(1);
    EXPECT_EQ(calls, std::vector<std::string>{"endPreview(1,60)"});
}

// With the input mode at its default (off), capture is refused.
TEST_F(SampleStoreSlotActionsTest, CapturesNeedTheInputAndRunOncePerSlot) {
    store.beginSlotCapture(2);  // input off
    EXPECT_TRUE(calls.empty());

    // Calls are cleared after the mode change so only capture calls are compared.
    store.setRecInputMode(2);
    calls.clear();
    store.toggleCopySource();
    // A repeated begin on a capturing slot is ignored; capturing also selects the slot, raises its
    // activity flag and ends copy mode.
    store.beginSlotCapture(2);
    store.beginSlotCapture(2);
    EXPECT_EQ(calls, std::vector<std::string>{"beginCapture(2)"});
    EXPECT_EQ(store.selectedSlotIndex(), 2);
    EXPECT_TRUE(store.slotRecordActivity()[2]);
    EXPECT_EQ(store.activeSlotCaptureIndexes, std::set<int>{2});
    EXPECT_FALSE(store.copySourceSlotIndex());

    calls.clear();
    // Slot 3 never started capturing, so ending it sends nothing.
    store.endSlotCapture(3);  // never started
    EXPECT_TRUE(calls.empty());
    store.endSlotCapture(2);
    EXPECT_EQ(calls, std::vector<std::string>{"endCapture(2)"});
    EXPECT_FALSE(store.slotRecordActivity()[2]);
}

// Traced cases: mode 0 disables input but allows monitoring; mode 1 enables both; mode 1 in an
// instrument host is blocked; mode 2 in an instrument host is enabled and unblocked but offers no
// monitoring.
TEST_F(SampleStoreSlotActionsTest, RecordingInputReadouts) {
    struct Case {
        int64_t mode;
        bool instrument;
        bool enabled, monitor, blocked;
    };
    for (const Case& c : {Case{0, false, false, true, false}, Case{1, false, true, true, false},
                          Case{1, true, true, true, true}, Case{2, true, true, false, false}}) {
        SamplePreset p = store.preset();
        p.recInputMode = c.mode;
        store.preset.set(p);
        store.setHostedIsInstrument(c.instrument);
        EXPECT_EQ(store.isRecInputEnabled(), c.enabled) << c.mode;
        EXPECT_EQ(store.isRecMonitorAvailable(), c.monitor) << c.mode;
        EXPECT_EQ(store.isRecordingBlockedAsInstrument(), c.blocked) << c.mode;
    }
}

// ---------------------------------------------------------------- modulation readouts

TEST_F(SampleStoreSlotActionsTest, ControlModulationReadsTheTargetsColumnOfTheSelectedSlot) {
    // The readout vector holds 6 slots × 11 targets, indexed 11 × slot + target column; slot 1's
    // row holds column + 1, so each target's value shows its column, and off, having no column,
    // reads 0.
    std::vector<int> values(66, 0);
    for (int t = 0; t < 11; ++t) values[11 * 1 + t] = t + 1;
    // Column 4 is the LPF column, as the lpf case reading 5 shows; slot 0's row gets -50 there.
    values[11 * 0 + 4] = -50;
    store.updateSlotControlModulation(values);
    struct Case {
        ControlTarget target;
        int value;
    };
    for (const Case& c :
         {Case{ControlTarget::off, 0}, Case{ControlTarget::start, 1}, Case{ControlTarget::end, 2},
          Case{ControlTarget::loop, 3}, Case{ControlTarget::hpf, 4}, Case{ControlTarget::lpf, 5},
          Case{ControlTarget::attack, 6}, Case{ControlTarget::release, 7}, Case{ControlTarget::pan, 8},
          Case{ControlTarget::level, 9}, Case{ControlTarget::loopMode, 10}, Case{ControlTarget::fine, 11}}) {
        EXPECT_EQ(store.controlModulation(c.target), c.value) << rawValue(c.target);
    }
    // Changing the selection switches the readout to slot 0's row.
    store.selectSlot(0);
    EXPECT_EQ(store.controlModulation(ControlTarget::lpf), -50);
}

// The loop-mode modulation sits in column 9. The cases show 12 leaves the mode, 13 moves it one
// mode and 40 two; results clamp at off and alternate, and nullopt means the shown mode equals the
// stored one.
TEST_F(SampleStoreSlotActionsTest, LoopModeModulationMovesByQuarterSteps) {
    struct Case {
        SlotLoopMode stored;
        int modulation;
        std::optional<SlotLoopMode> shown;
    };
    const std::vector<Case> cases{{SlotLoopMode::off, 40, SlotLoopMode::alternate},
                                  {SlotLoopMode::forward, -40, SlotLoopMode::off},
                                  {SlotLoopMode::off, 10, std::nullopt},
                                  {SlotLoopMode::alternate, 40, std::nullopt},
                                  {SlotLoopMode::off, 12, std::nullopt},
                                  {SlotLoopMode::off, 13, SlotLoopMode::forward},
                                  {SlotLoopMode::forward, -13, SlotLoopMode::off},
                                  {SlotLoopMode::off, 0, std::nullopt},
                                  {SlotLoopMode::off, 100, SlotLoopMode::alternate}};
    for (const Case& c : cases) {
        SamplePreset p = store.preset();
        p.slots[1].loopMode = c.stored;
        store.preset.set(p);
        std::vector<int> values(66, 0);
        values[11 * 1 + 9] = c.modulation;
        store.updateSlotControlModulation(values);
        EXPECT_EQ(store.modulatedLoopMode(), c.shown) << rawValue(c.stored) << " " << c.modulation;
    }
}

// ---------------------------------------------------------------- names

TEST(SampleDisplayNameTest, NamesFromPaths) {
    struct Case {
        std::string input;
        std::string name;
    };
    const std::vector<Case> cases{
        {"C:\\Samples\\Drums\\Kick 01.wav", "Kick 01"},
        {"   ", ""},
        {"", ""},
        {"loops/break.final.aif", "break.final"},
        {" folder/ spaced name .wav \n", "spaced name"},
        {".hidden", ".hidden"},
        {"trailing/slash/", "slash"},
        {std::string(100, 'x') + ".wav", std::string(80, 'x')},
        {"REC S1 20260101-000000-000.wav", "REC S1 20260101-000000-000"},
    };
    for (const Case& c : cases) EXPECT_EQ(sampleDisplayName(c.input), c.name) << c.input;
}

// Without bytes, or with empty bytes, the panel shows the empty marker; bytes with no name show
// "sample". sourceFileName wins over samplePath, and displayFileName wins over both.
TEST(SampleDisplayNameTest, PanelNames) {
    SampleSlot slot;
    EXPECT_EQ(panelSampleName(slot), "- EMPTY -");
    slot.sampleData = SampleBytes();
    EXPECT_EQ(panelSampleName(slot), "- EMPTY -");
    slot.sampleData = SampleBytes(std::vector<uint8_t>{1});
    EXPECT_EQ(panelSampleName(slot), "sample");
    slot.samplePath = "/old/place/Conga.aiff";
    EXPECT_EQ(panelSampleName(slot), "Conga");
    slot.sourceFileName = "sub/Bongo.wav";
    EXPECT_EQ(slotDisplayName(slot), "Bongo");
    slot.displayFileName = "Mine";
    EXPECT_EQ(panelSampleName(slot), "Mine");
}

// ---------------------------------------------------------------- sample group

TEST_F(SampleStoreSlotActionsTest, ClearQuestionNamesTheSlotAndClearsOnConfirm) {
    store.selectSlot(0);
    SamplePreset p = store.preset();
    p.slots[0].channel = 7;
    p.slots[0].key = 33;
    p.slots[0].mute = true;
    p.slots[0].filterLpf = 20;
    store.preset.set(p);
    store.isLoadDialogPresented.set(true);
    store.isWaveformDialogPresented.set(true);
    store.toggleCopySource();
    pause();

    store.confirmClearSlot();
    ASSERT_TRUE(store.dialog());
    const DialogRequest question = *store.dialog();
    EXPECT_EQ(question.kind, DialogRequest::Kind::confirm);
    EXPECT_EQ(question.title, "Clear slot");
    EXPECT_EQ(question.message, "Clear \"slot 1\" ?");
    EXPECT_EQ(question.confirmLabel, "Clear");
    EXPECT_EQ(question.cancelLabel, "Cancel");
    EXPECT_FALSE(question.prefersGlobalAccent);
    EXPECT_FALSE(store.copySourceSlotIndex());
    EXPECT_FALSE(store.isLoadDialogPresented());
    EXPECT_FALSE(store.isWaveformDialogPresented());

    // Cancelling only clears the request.
    const SamplePreset before = store.preset();
    store.dialog.set(std::nullopt);
    EXPECT_EQ(store.preset(), before);
    EXPECT_TRUE(store.undoStack().empty());

    calls.clear();
    // Confirming empties the sample and resets sound settings (cutoff 20 back to 100) but keeps
    // channel, key and mute; the step is pushed before adoption, then the drums track is cleared.
    question.onConfirm("");
    const SampleSlot& cleared = slot(0);
    EXPECT_FALSE(cleared.sampleData);
    EXPECT_EQ(cleared.filterLpf, 100);
    EXPECT_EQ(cleared.channel, 7);
    EXPECT_EQ(cleared.key, 33);
    EXPECT_TRUE(cleared.mute);
    EXPECT_EQ(calls, (std::vector<std::string>{"drumsDidPushUndoStep", "adopt", "drumsClearSlotTrack(0)"}));
    store.undo();
    EXPECT_EQ(store.preset(), before);
}

// The confirm action uses the slot selected when it runs, not when it was asked, so switching to
// slot 1 before confirming clears slot 1.
TEST_F(SampleStoreSlotActionsTest, ClearConfirmedLaterClearsTheSlotSelectedThen) {
    store.selectSlot(0);
    store.confirmClearSlot();
    const DialogRequest question = *store.dialog();
    store.selectSlot(1);
    question.onConfirm("");
    EXPECT_TRUE(slot(0).sampleData);
    EXPECT_FALSE(slot(1).sampleData);
}

// Opening the waveform editor closes the load and preset dialogs, stops a running audition through
// endAudition and resets its flags, and ends copy mode.
TEST_F(SampleStoreSlotActionsTest, WaveformEditorOpensInPlaceOfTheOtherDialogs) {
    store.isLoadDialogPresented.set(true);
    store.isPresetDialogPresented.set(true);
    store.waveformAuditionPlaying.set(true);
    store.waveformAuditionStartedAt.set(3.0);
    store.toggleCopySource();
    store.openWaveformEditor();
    EXPECT_TRUE(store.isWaveformDialogPresented());
    EXPECT_FALSE(store.isLoadDialogPresented());
    EXPECT_FALSE(store.isPresetDialogPresented());
    EXPECT_FALSE(store.waveformAuditionPlaying());
    EXPECT_FALSE(store.waveformAuditionStartedAt());
    EXPECT_FALSE(store.copySourceSlotIndex());
    EXPECT_EQ(calls, std::vector<std::string>{"endAudition"});
}

// Saving an empty slot offers no file.
TEST_F(SampleStoreSlotActionsTest, SavingTheSlotSampleOffersItWithItsGain) {
    testing::ScopedTemporaryDirectory temporary;
    store.selectSlot(2);
    store.saveSelectedSlotSample();  // empty slot
    EXPECT_FALSE(store.slotSampleSaveTempURL());

    putSample(2, {100, -100, 200}, 44100);
    SamplePreset p = store.preset();
    // A gain of -6 dB scales by about 0.501, so 100, -100, 200 are written as 50, -50, 100; the
    // file takes the display name plus ".wav".
    p.slots[2].sampleGainDb = -6;
    p.slots[2].displayFileName = "Clap";
    store.preset.set(p);
    store.saveSelectedSlotSample();
    ASSERT_TRUE(store.slotSampleSaveTempURL());
    EXPECT_EQ(store.slotSampleSaveTempURL()->filename(), "Clap.wav");
    const auto saved = decodeWAV(testing::readFile(*store.slotSampleSaveTempURL()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->samples, (std::vector<int16_t>{50, -50, 100}));
    EXPECT_EQ(saved->sampleRate, 44100);

    // Bytes that are no WAV of ours are offered as stored.
    const std::vector<uint8_t> odd{'n', 'o', 't', ' ', 'w', 'a', 'v'};
    // Bytes that do not decode as WAV are written unchanged, and with no display name the file is
    // "sample.wav".
    p = store.preset();
    p.slots[2].sampleData = SampleBytes(odd);
    p.slots[2].displayFileName = "";
    store.preset.set(p);
    store.saveSelectedSlotSample();
    EXPECT_EQ(store.slotSampleSaveTempURL()->filename(), "sample.wav");
    EXPECT_EQ(testing::readFile(*store.slotSampleSaveTempURL()), odd);
}

// ---------------------------------------------------------------- global levels

TEST_F(SampleStoreSlotActionsTest, MasterVolumeIsClampedAndRecordedOnlyWhenItChanges) {
    struct Case {
        int64_t value;
        int64_t stored;
    };
    for (const Case& c : {Case{-60, -48}, Case{20, 12}, Case{-7, -7}}) {
        pause();
        const size_t steps = store.undoStack().size();
        store.setMasterOutputDb(c.value);
        EXPECT_EQ(store.preset().masterOutputDb, c.stored);
        EXPECT_EQ(store.undoStack().size(), steps + 1);
        pause();
        store.setMasterOutputDb(c.value);
        EXPECT_EQ(store.undoStack().size(), steps + 1);
    }
}

// Input gain and monitor level clamp to 0..100 (250 → 100, -5 → 0); each setter adopts once and
// ends by sending inputConfig(mode, gain, monitor), and neither touches the undo stack.
TEST_F(SampleStoreSlotActionsTest, InputGainAndMonitorLevelAreNoUndoSteps) {
    struct Case {
        int64_t value;
        int64_t stored;
    };
    for (const Case& c : {Case{250, 100}, Case{-5, 0}, Case{37, 37}}) {
        calls.clear();
        store.setRecInputGain(c.value);
        store.setRecMonitorLevel(c.value);
        EXPECT_EQ(store.preset().recInputGain, c.stored);
        EXPECT_EQ(store.preset().recMonitorLevel, c.stored);
        const std::string config = "inputConfig(0," + std::to_string(c.stored) + "," + std::to_string(c.stored) + ")";
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), config);
        EXPECT_EQ(countCalls("adopt"), 2u);
    }
    EXPECT_TRUE(store.undoStack().empty());
    // Writing the values already stored makes no calls at all.
    calls.clear();
    store.setRecInputGain(37);
    store.setRecMonitorLevel(37);
    EXPECT_TRUE(calls.empty());
}

} // namespace
} // namespace kep
