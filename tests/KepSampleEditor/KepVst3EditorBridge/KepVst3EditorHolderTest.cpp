/*
 * Tests for the editor holder, run through the HolderTest fixture. Each test may first seed the
 * engine's state with restoreIntoEngine or a saved "Default" preset file, then calls open(). It
 * then drives the holder's SampleStore and SequencerStore and checks what reached the engine
 * through the fixture's log: configs, sample slots, parameter and scene edits, scene documents and
 * mapping records. The manual run loop's clock (loop.advance) and tick() decide when timed pushes
 * and polls happen. harness.run feeds the engine 256-frame blocks, so notes, controllers and
 * recordings take effect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "HolderFixture.h"
#include "KepSampleEditor/KepVst3EditorBridge/DrumsStore.h"
#include "KepSampleEditor/KepVst3EditorBridge/EngineConfig.h"
#include "Shared/Library/PresetStorage.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/Sequencer/PresetJson.h"
#include "Shared/SequencerStore/SequencerStore.h"

namespace kep::testing {
namespace {

TEST_F(HolderTest, StartsFromTheInitialInstrumentWithoutABlob) {
    open();
    // The initial instrument's sequencer preset carries six tracks even with no engine blob to
    // restore from.
    EXPECT_EQ(holder->sequencerStore().preset().tracks.size(), 6u);
    EXPECT_FALSE(holder->sequencerStore().useSequencer()) << "Initialize switches the sequencer off";
    EXPECT_TRUE(holder->isProviderRegistered());
    ASSERT_FALSE(log.configs.empty());
    EXPECT_EQ(log.configs.back(), encodeEngineConfig(holder->store().preset()));
    ASSERT_EQ(log.mappingRecords.size(), 1u) << "the editor sends its mappings once at start-up";
    // The start-up mapping record has 27 entries, one per element, all zero here; the controller
    // test below applies a record of the same length.
    EXPECT_EQ(log.mappingRecords.back(), std::vector<int32_t>(27, 0));
    EXPECT_TRUE(engineBlob().empty()) << "nothing is pushed until the editor closes";

    // Invalidating both unregisters the state provider and writes the editor's combined document
    // into the engine; before it, engineBlob() stayed empty.
    holder->invalidate();
    EXPECT_FALSE(holder->isProviderRegistered());
    const std::string pushed = engineBlob();
    EXPECT_EQ(classifyPresetDocument(pushed), PresetDocumentKind::combined);
    // The flag pushed at close still reflects the Initialize step that switched the sequencer off
    // at start.
    EXPECT_EQ(readUseSequencerFlag(pushed), false);
    holder->invalidate();  // once only
}

TEST_F(HolderTest, RestoresTheEngineBlobWithoutSendingItBack) {
    // The third argument of combinedDocument becomes the document's useSequencer flag; true here
    // is checked after opening.
    restoreIntoEngine(combinedDocument(presetWithSample(33), true));
    open();
    SampleStore& store = holder->store();
    EXPECT_EQ(store.preset().slots[0].filterLpf, 33);
    EXPECT_EQ(store.preset().slots[0].sampleID, "SAMPLE-A");
    EXPECT_TRUE(holder->sequencerStore().useSequencer());
    EXPECT_TRUE(log.sampleSlots.empty()) << "the engine already holds the restored samples";
    EXPECT_EQ(holder->previousSampleIDs()[0], "SAMPLE-A");
    // A readable document leaves no preserved blob behind; compare the format-2 test below, where
    // one is kept.
    EXPECT_FALSE(store.hostedPreservedStateBlob());

    // The next edit reports only its own change to the host and sends no sample.
    loop.advance(1.0);
    store.setSelectedSlotField(&SampleSlot::filterLpf, 20);
    ASSERT_EQ(log.parameterEdits.size(), 1u);
    // The triple is {slot, element, value}: element 5 is the LPF, the same index the mapping test
    // marks as LPF.
    EXPECT_EQ(log.parameterEdits[0], (std::array<int32_t, 3>{0, 5, 20}));
    EXPECT_TRUE(log.sampleSlots.empty());
}

TEST_F(HolderTest, LoadsTheDefaultPresetWhenTheEngineHasNoBlob) {
    const std::string text = combinedDocument(presetWithSample(44), true);
    // The file is saved as "Default" with no folder (nullopt) and holds the combined document's
    // raw bytes; with an empty engine blob, open() falls back to it.
    ASSERT_TRUE(writePresetFile("Default", std::nullopt, std::span<const uint8_t>(
                                                             reinterpret_cast<const uint8_t*>(text.data()), text.size())));
    open();
    EXPECT_EQ(holder->store().preset().slots[0].filterLpf, 44);
    EXPECT_EQ(holder->store().currentPresetName(), "Default");
    // Slot 0 is the only slot with a sample in presetWithSample, so only its sample goes to the
    // engine.
    EXPECT_EQ(log.sampleSlots, std::vector<int>{0}) << "a loaded preset's samples go to the engine";
    EXPECT_TRUE(log.parameterEdits.empty()) << "a load is no edit the host should see";
}

TEST_F(HolderTest, AdoptionSendsChangedSamplesAndReportsOneOrTwoEdits) {
    open();
    SampleStore& store = holder->store();
    // Start-up traffic is cleared so each following check sees only what the edit under test sent.
    log.sampleSlots.clear();
    log.configs.clear();
    log.parameterEdits.clear();

    loop.advance(1.0);
    store.setSelectedSlotField(&SampleSlot::filterLpf, 40);
    // A single field change sends exactly one config and no sample, because the sample ID did not
    // change.
    EXPECT_EQ(log.configs.size(), 1u);
    EXPECT_TRUE(log.sampleSlots.empty());
    EXPECT_EQ(log.parameterEdits, (std::vector<std::array<int32_t, 3>>{{0, 5, 40}}));

    // Two values in one adoption go out in slot-then-element order: END (15) before START (17).
    log.parameterEdits.clear();
    store.editSelectedSlot([](SampleSlot& s) {
        s.sampleStartPm = 100;
        s.sampleEndPm = 900;
    });
    EXPECT_EQ(log.parameterEdits, (std::vector<std::array<int32_t, 3>>{{0, 15, 900}, {0, 17, 100}}));

    // Three or more: a load, not an edit; the engine still gets everything.
    log.parameterEdits.clear();
    log.configs.clear();
    SamplePreset loaded = presetWithSample(10);
    loaded.slots[1].coarse = 5;
    loaded.slots[2].mute = true;
    // Against the store's current state this load changes three fields: slot 0's LPF (40 to 10),
    // slot 1's coarse and slot 2's mute. That is past the two-edit limit, so no parameter edit is
    // reported.
    ASSERT_TRUE(store.loadDocument(encodeSamplePreset(loaded), false, true).isSuccess());
    EXPECT_TRUE(log.parameterEdits.empty());
    EXPECT_EQ(log.sampleSlots, std::vector<int>{0});
    ASSERT_FALSE(log.configs.empty());
    // The config appears to start with two header entries followed by 41 entries per slot, as in
    // the recording test. Entry 26 of slot 0 carries the LPF of 10 from presetWithSample(10).
    EXPECT_EQ(log.configs.back()[2 + 26], 10);

    // The same sample id again sends nothing.
    log.sampleSlots.clear();
    // Loading the identical document again compares sample IDs per slot and finds slot 0's
    // unchanged.
    ASSERT_TRUE(store.loadDocument(encodeSamplePreset(loaded), false, true).isSuccess());
    EXPECT_TRUE(log.sampleSlots.empty());
}

TEST_F(HolderTest, PollMirrorsTheEngine) {
    open();
    SampleStore& store = holder->store();
    SequencerStore& sequencer = holder->sequencerStore();
    ASSERT_TRUE(store.loadDocument(encodeSamplePreset(presetWithSample(100)), false, true).isSuccess());
    // One 256-frame block lets the engine take in the loaded preset before the polls start.
    harness.run(256);

    tick();
    tick();
    EXPECT_TRUE(log.sceneEdits.empty()) << "the scene the editor opened on is the host's already";
    // An editor-side scene change is reported on the next tick as a scene edit carrying the new
    // index.
    sequencer.activeSceneIndex.set(2);
    tick();
    EXPECT_EQ(log.sceneEdits, (std::vector<int32_t>{2}));
    // The host's own "Scene", left between two steps (7 x 0.45 rounds to 3): the editor shows the
    // scene and tells the host nothing.
    harness.parameter(200000, 0.45);
    harness.run(256);
    tick();
    tick();
    EXPECT_EQ(sequencer.activeSceneIndex(), 3);
    EXPECT_EQ(log.sceneEdits, (std::vector<int32_t>{2}));

    // Slot activity from a played note.
    harness.noteOn(0, 60);
    harness.run(256);
    tick();
    EXPECT_TRUE(store.slotMIDIActivity()[0]);

    // MIDI-in capture follows the selected slot's channel.
    store.midiInCaptureEnabled.set(true);
    SamplePreset preset = store.preset();
    // Slot channels count from 1 in the preset; the engine's capture channel counts from 0, so 16
    // becomes 15, and -1 means capture off.
    preset.slots[0].channel = 16;
    store.preset.set(preset);
    tick();
    EXPECT_EQ(harness.engine.midiInCaptureChannel(), 15);
    store.midiInCaptureEnabled.set(false);
    tick();
    EXPECT_EQ(harness.engine.midiInCaptureChannel(), -1);
}

TEST_F(HolderTest, ControllerChangesEnterThePresetWithoutUndoOrEngineCall) {
    open();
    SampleStore& store = holder->store();
    // The record is indexed by element and holds a controller number per element; only element 5
    // (LPF) is mapped, to CC 74.
    std::array<int32_t, 27> record{};
    record[5] = 74;  // LPF
    // The call goes straight to the engine through log.real.
    log.real.applyMidiMappings(&harness.engine, record.data(), 27);
    harness.run(256);
    const size_t undoSteps = store.undoStack().size();
    const size_t configs = log.configs.size();

    // CC 127 maps to the top of the LPF range, 100. The value 64 below gives 64 × 100 / 127 =
    // 50.4, which becomes 50.
    harness.controller(0, 74, 127);
    harness.run(256);
    tick();
    EXPECT_EQ(store.preset().slots[0].filterLpf, 100);
    harness.controller(0, 74, 64);
    harness.run(256);
    tick();
    EXPECT_EQ(store.preset().slots[0].filterLpf, 50);
    ASSERT_TRUE(store.lastChangedControlInfo());
    EXPECT_EQ(store.lastChangedControlInfo()->name, "LPF");
    EXPECT_EQ(store.lastChangedControlInfo()->value, "50");
    // Controller moves change the preset without an undo step and without sending a config back to
    // the engine, which produced them.
    EXPECT_EQ(store.undoStack().size(), undoSteps);
    EXPECT_EQ(log.configs.size(), configs);
}

TEST_F(HolderTest, SceneLaunchDocumentIsPushedAtMostEveryFourTenths) {
    open();
    SequencerStore& sequencer = holder->sequencerStore();
    tick();
    const size_t pushes = log.sceneDocuments.size();
    ASSERT_GE(pushes, 1u);
    const auto document = sequencer.encodeDocument();
    EXPECT_TRUE(log.sceneDocuments.back() == std::string(document->begin(), document->end()));

    // Bumping the revision marks the scene-launch document as changed; the push waits for the
    // 0.4-second spacing.
    ++sequencer.sceneLaunchDocumentRevision;
    tick();
    EXPECT_EQ(log.sceneDocuments.size(), pushes) << "too soon after the last push";
    // Advancing the clock alone triggers the push, so a timer on the run loop sends the pending
    // document without another tick.
    loop.advance(0.4);
    EXPECT_EQ(log.sceneDocuments.size(), pushes + 1);
    tick();
    EXPECT_EQ(log.sceneDocuments.size(), pushes + 1) << "unchanged revision";
}

TEST_F(HolderTest, FinishedRecordingBecomesTheSlotSampleAndAFile) {
    open();
    SampleStore& store = holder->store();
    log.sampleSlots.clear();
    log.configs.clear();

    store.setRecInputMode(1);
    // Eight blocks of 256 frames at a constant 0.25 give the engine 2048 samples to record into
    // slot 4 (slot index 4, shown as S5).
    log.real.captureStart(&harness.engine, 4);
    for (int block = 0; block < 8; ++block) {
        std::fill_n(harness.input(), 256, 0.25f);
        harness.run(256);
    }
    log.real.captureStop(&harness.engine, 4);
    harness.run(256);
    tick();

    const SampleSlot& slot = store.preset().slots[4];
    ASSERT_TRUE(slot.sampleData);
    EXPECT_EQ(slot.sourceFolderID, "recordings");
    // The name counts slots from one, so slot index 4 becomes "REC S5 ".
    EXPECT_EQ(slot.sourceFileName.rfind("REC S5 ", 0), 0u) << slot.sourceFileName;
    EXPECT_GT(slot.sampleLengthSmpl, 0);
    EXPECT_TRUE(std::filesystem::exists(storage.storageRoot() / "Recordings" / slot.sourceFileName));
    EXPECT_TRUE(log.sampleSlots.empty()) << "the engine recorded it; only the configuration goes";
    ASSERT_FALSE(log.configs.empty());
    // Slot 4's block starts at 2 + 4 × 41 = 166, and its first entry is the sample length.
    EXPECT_EQ(log.configs.back()[2 + 4 * 41], slot.sampleLengthSmpl);
    EXPECT_FALSE(store.undoStack().empty());
}

TEST_F(HolderTest, RecordingNamesCountSlotsFromOne) {
    // Only the prefix, total length and the last three digits of the millisecond count (250)
    // followed by ".wav" are checked.
    const std::string name = vst3::KepVst3EditorHolder::recordingFileName(5, 1741010709250);
    EXPECT_EQ(name.rfind("REC S6 ", 0), 0u);
    EXPECT_EQ(name.size(), std::string("REC S6 20250303-140509-250.wav").size());
    EXPECT_EQ(name.substr(name.size() - 8), "-250.wav");
}

TEST_F(HolderTest, ProviderHandsTheHostTheEditorsDocument) {
    open();
    SampleStore& store = holder->store();
    loop.advance(1.0);
    store.setSelectedSlotField(&SampleSlot::filterLpf, 27);
    // Pending run-loop work is flushed so the provider hands over the state after the edit.
    loop.runPending();
    const std::string saved = savedBlob();
    ASSERT_EQ(classifyPresetDocument(saved), PresetDocumentKind::combined);
    // The combined document's "kep_sample" member is the sampler preset, which carries the edit of
    // 27.
    EXPECT_EQ(parseSamplePreset(*extractPresetMember("kep_sample", saved)).slots[0].filterLpf, 27);
    EXPECT_EQ(savedBlob(), saved) << "a second save asks again and gets the same text";

    // A copy with less room takes what fits and empties the cache.
    const int32_t size = vst3::KepVst3EditorHolder::providerSizeCallback(holder.get());
    ASSERT_GT(size, 10);
    std::vector<uint8_t> part(10);
    EXPECT_EQ(vst3::KepVst3EditorHolder::providerCopyCallback(holder.get(), part.data(), 10), 10);
    EXPECT_EQ(vst3::KepVst3EditorHolder::providerCopyCallback(holder.get(), part.data(), 10), 0);
    EXPECT_EQ(vst3::KepVst3EditorHolder::providerSizeCallback(nullptr), 0);

    holder->invalidate();
    EXPECT_EQ(vst3::KepVst3EditorHolder::providerSizeCallback(holder.get()), 0);
}

TEST_F(HolderTest, UnreadableStateIsPreservedUntilTheUserReplacesIt) {
    // The third argument marks the document as format 2, which this editor reads as an unsupported
    // version.
    const std::string newer = combinedDocument(presetWithSample(33), true, 2);
    restoreIntoEngine(newer);
    open();
    SampleStore& store = holder->store();
    ASSERT_TRUE(store.hostedPreservedStateBlob());
    EXPECT_EQ(store.hostedPreservedStateOutcome(), PresetLoadOutcome::unsupportedVersion("format 2"));
    ASSERT_TRUE(store.dialog());
    EXPECT_EQ(store.dialog()->title, "Preset not loaded");
    EXPECT_EQ(savedBlob(), newer) << "the host keeps saving the state it gave";

    // Confirming the overwrite hands the editor's own document to the engine.
    auto request = *store.dialog();
    store.dialog.set(std::nullopt);
    request.onConfirm("");
    loop.runPending();
    EXPECT_FALSE(store.hostedPreservedStateBlob());
    EXPECT_NE(engineBlob(), newer);
    // After confirming, the engine holds the editor's own format-1 document instead of the
    // preserved format-2 one.
    EXPECT_EQ(readFormatVersion(engineBlob()), 1);
}

TEST_F(HolderTest, ClosingKeepsAPreservedState) {
    const std::string newer = combinedDocument(presetWithSample(33), true, 3);
    restoreIntoEngine(newer);
    open();
    // Closing does not overwrite a preserved unreadable state with the editor's document.
    holder->invalidate();
    EXPECT_EQ(engineBlob(), newer);
}

TEST_F(HolderTest, ProjectRestoredWhileOpenIsLoadedWithoutEcho) {
    open();
    log.sampleSlots.clear();
    log.configs.clear();
    restoreIntoEngine(combinedDocument(presetWithSample(61), false));
    // A restore while the editor is open is picked up on the next poll. It is loaded without
    // sending samples or configs back to the engine that already has them.
    tick();
    EXPECT_EQ(holder->store().preset().slots[0].filterLpf, 61);
    EXPECT_FALSE(holder->sequencerStore().useSequencer());
    EXPECT_TRUE(log.sampleSlots.empty());
    EXPECT_TRUE(log.configs.empty());
}

TEST_F(HolderTest, EscapeClosesTheTopmostThingAndReturnConfirmsAlerts) {
    open();
    SampleStore& store = holder->store();
    SequencerStore& sequencer = holder->sequencerStore();
    // The tips open with the first editor of the process.
    if (store.isTipsPresented()) {
        EXPECT_TRUE(holder->handleEscape());
    }
    EXPECT_FALSE(store.isTipsPresented());
    EXPECT_FALSE(holder->handleEscape()) << "nothing open";

    // With both a dropdown and the About panel open, each Escape closes only the topmost one, the
    // dropdown first.
    store.dropdown.set(DropdownRequest{});
    store.isAboutPresented.set(true);
    EXPECT_TRUE(holder->handleEscape());
    EXPECT_FALSE(store.dropdown());
    EXPECT_TRUE(store.isAboutPresented()) << "one thing per key";
    EXPECT_TRUE(holder->handleEscape());
    EXPECT_FALSE(store.isAboutPresented());

    sequencer.drumsSettingsDialogPresented.set(true);
    EXPECT_TRUE(holder->handleEscape());
    EXPECT_FALSE(sequencer.drumsSettingsDialogPresented());

    int confirmed = 0;
    DialogRequest alert;
    alert.kind = DialogRequest::Kind::confirm;
    alert.onConfirm = [&](const std::string&) { ++confirmed; };
    store.dialog.set(alert);
    // Return on a confirm alert calls onConfirm once and clears the dialog.
    EXPECT_TRUE(holder->handleReturn());
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(store.dialog());

    DialogRequest prompt = alert;
    prompt.kind = DialogRequest::Kind::prompt;
    store.dialog.set(prompt);
    EXPECT_FALSE(holder->handleReturn()) << "the prompt's own field takes Return";
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(holder->handleArrowKey(1)) << "arrows are not taken while a dialog is open";
}

TEST_F(HolderTest, InvalidatedHolderIgnoresEverything) {
    open();
    holder->invalidate();
    log.configs.clear();
    log.sceneEdits.clear();
    // After invalidate, adopting a preset and polling send nothing. The hosted callbacks the
    // stores called into are cleared too.
    holder->adoptPreset(makeDefaultSamplePreset());
    holder->poll();
    EXPECT_TRUE(log.configs.empty());
    EXPECT_TRUE(log.sceneEdits.empty());
    EXPECT_FALSE(holder->store().hostedAdoptPreset);
    EXPECT_FALSE(holder->sequencerStore().hostedAppPlayConfigure);
    EXPECT_FALSE(holder->store().hostedImportSample);
}

} // namespace
} // namespace kep::testing

namespace kep::testing {
namespace {

// Opening an editor leaves no step behind: neither over a restored project nor over the initialised
// instrument ("Initialize" at start-up once left a step back to empty slots).
TEST_F(HolderTest, TheEditorOpensWithACleanHistory) {
    // Each pass opens a fresh holder, and the holder is reset at the end of the pass. The restored
    // case seeds the engine first.
    for (const bool restored : {true, false}) {
        SCOPED_TRACE(restored ? "restored project" : "initialised instrument");
        if (restored) restoreIntoEngine(combinedDocument(presetWithSample(33), false));
        open();
        SampleStore& store = holder->store();
        const SamplePreset opened = store.preset();
        const bool sequencerOn = holder->sequencerStore().useSequencer();
        EXPECT_FALSE(store.drumsCanUndo());
        EXPECT_FALSE(store.drumsCanRedo());
        // Undo with an empty history must leave both the preset and the sequencer switch as they
        // were.
        store.drumsUndo();
        EXPECT_EQ(store.preset(), opened) << "undo does nothing";
        EXPECT_EQ(holder->sequencerStore().useSequencer(), sequencerOn);

        // One edit: undo gives back exactly the opened document, redo the edit.
        loop.advance(1.0);
        store.setSelectedSlotField(&SampleSlot::filterLpf, 12);
        const SamplePreset edited = store.preset();
        ASSERT_TRUE(store.drumsCanUndo());
        store.drumsUndo();
        EXPECT_EQ(store.preset(), opened);
        EXPECT_FALSE(store.drumsCanUndo());
        store.drumsRedo();
        EXPECT_EQ(store.preset(), edited);
        holder->invalidate();
        holder.reset();
    }
}

// The arrows' look (what the top bar asks) after each move of the history, and a notice to the
// views every time it can have changed, also for the sequencer's steps.
TEST_F(HolderTest, UndoAndRedoAvailabilityFollowsTheHistory) {
    open();
    SampleStore& store = holder->store();
    SequencerStore& sequencer = holder->sequencerStore();
    int notices = 0;
    // The counter counts every availability notice; the watch handle keeps the observer registered
    // for the test's length.
    auto watch = store.observeUndoAvailability([&] { ++notices; });
    struct Row {
        const char* step;
        std::function<void()> act;
        bool canUndo;
        bool canRedo;
    };
    const Row rows[] = {
        {"open", [] {}, false, false},
        {"sampler edit", [&] { loop.advance(1.0); store.setSelectedSlotField(&SampleSlot::filterLpf, 7); }, true, false},
        {"sequencer edit", [&] {
             // The sequencer edit is wrapped in a named transaction and joins the same history as
             // sampler edits, so two undos are needed to reach the start.
             sequencer.beginUndoTransaction("Swing");
             sequencer.setSwingPercent(60);
             sequencer.endUndoTransaction();
         }, true, false},
        {"undo", [&] { store.drumsUndo(); }, true, true},
        {"undo", [&] { store.drumsUndo(); }, false, true},
        {"undo past the first step", [&] { store.drumsUndo(); }, false, true},
        {"redo", [&] { store.drumsRedo(); }, true, true},
        {"redo", [&] { store.drumsRedo(); }, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        const int before = notices;
        row.act();
        EXPECT_EQ(store.drumsCanUndo(), row.canUndo);
        EXPECT_EQ(store.drumsCanRedo(), row.canRedo);
        // "open" performs no action, and an undo past the first step changes nothing, so only
        // these two rows are spared the notice check.
        if (std::string(row.step) != "open" && std::string(row.step) != "undo past the first step") {
            EXPECT_GT(notices, before) << "the arrows are told to look again";
        }
    }
}

} // namespace
} // namespace kep::testing
