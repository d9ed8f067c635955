// What the host sees of the slot settings the sampler window hands the engine, through the real
// controller: a user's edit of one or two controls is an edit, as ever; a preset load, "Initialize"
// or a project restored while the window is open become the parameters' values without edits, the
// host told once to read them again; the document the window opens on changes nothing, nor does a
// project the window cannot load, opened or restored; what a learned controller moved reaches the
// host as values, and a control turned after either is still the one edit it is. A drag is only its
// own edits, whatever the host hands back, and the host's automation is never told back to it.

#include <gtest/gtest.h>

#include "HolderFixture.h"
#include "KepSampleEditor/KepVst3EditorBridge/DrumsStore.h"
#include "KepSampleEditor/KepVst3EditorBridge/EngineConfig.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/MIDILearnElement.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "tests/support/EngineController.h"
#include "tests/support/HostEchoes.h"
#include "tests/support/ProjectStates.h"
#include "vst3/KepSampleIds.h"

namespace kep::testing {
namespace {

class HostParameterValuesTest : public HolderTest {
protected:
    // The controller's slot values equal what the engine plays of this preset.
    static ::testing::AssertionResult holds(test::EngineController& host, const SamplePreset& preset) {
        const std::vector<int32_t> words = encodeEngineConfig(preset);
        return host.holds(words.data(), words.size());
    }
    static SamplePreset shapedPreset() {
        SamplePreset preset = presetWithSample(40);
        preset.slots[0].outputPan = 0;
        preset.slots[1].coarse = 7;
        preset.slots[2].mute = true;
        preset.slots[4].envRelease = 90;
        preset.slots[5].sampleStartPm = 250;
        return preset;
    }
    // The host restores the project in the engine and shows the controller the same state.
    void restoreIntoBoth(test::EngineController& host, const std::string& document) {
        restoreIntoEngine(document);
        host.showState(test::stateHolding(document));
    }
};

TEST_F(HostParameterValuesTest, LoadsAndInitializeBecomeTheValuesWithoutEditsAndOneControlIsAnEdit) {
    test::EngineController host(harness.engine);
    vst3::KepVst3EditorHolder& window = open();
    SampleStore& store = window.store();
    loop.advance(1.0);

    host.forget();
    const SamplePreset shaped = shapedPreset();
    ASSERT_TRUE(store.loadDocument(encodeSamplePreset(shaped), false, true).isSuccess());
    EXPECT_TRUE(holds(host, store.preset()));
    EXPECT_EQ(host.slotValue(0, kKindPan), 0.0);
    EXPECT_EQ(host.edits(), 0) << "a load writes no automation";
    EXPECT_EQ(host.valueRereads(), 1);

    host.forget();
    window.drumsStore()->initialize();
    loop.runPending();
    EXPECT_TRUE(holds(host, store.preset()));
    EXPECT_EQ(host.slotValue(0, kKindPan), 50.0);
    EXPECT_EQ(host.edits(), 0);
    EXPECT_EQ(host.valueRereads(), 1);

    host.forget();
    loop.advance(1.0);
    store.setSelectedSlotField(&SampleSlot::outputPan, 20);
    EXPECT_EQ(host.slotValue(0, kKindPan), 20.0);
    EXPECT_EQ(host.edits(), 1) << "one control turned is the user's edit";
    EXPECT_EQ(host.valueRereads(), 0);

    // The same document again changes nothing the host has.
    host.forget();
    ASSERT_TRUE(store.loadDocument(encodeSamplePreset(store.preset()), false, true).isSuccess());
    EXPECT_EQ(host.edits() + host.valueRereads(), 0);
}

TEST_F(HostParameterValuesTest, AProjectRestoredWhileOpenIsWhatTheHostShows) {
    test::EngineController host(harness.engine);
    const SamplePreset opened = shapedPreset();
    restoreIntoEngine(combinedDocument(opened, false));
    open();
    tick();
    EXPECT_EQ(host.valueRereads(), 0) << "the document the window opens on is the engine's already";

    SamplePreset restored = shapedPreset();
    restored.slots[3].filterHpf = 65;
    restored.slots[0].outputPan = 100;
    restored.slots[1].fine = -20;
    restoreIntoEngine(combinedDocument(restored, false));
    tick();
    EXPECT_TRUE(holds(host, restored));
    EXPECT_EQ(host.edits(), 0);
    EXPECT_EQ(host.valueRereads(), 1);
}

TEST_F(HostParameterValuesTest, AProjectTheWindowCannotLoadReportsNothingAndOneControlAfterItIsOneEdit) {
    test::EngineController host(harness.engine);
    restoreIntoBoth(host, test::projectOnScene(shapedPreset(), 3, 2));
    ASSERT_EQ(host.plain(vst3::kSceneParameterId), 3.0);
    host.forget();
    vst3::KepVst3EditorHolder& window = open();
    ASSERT_TRUE(window.holdsKeptState());
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_EQ(host.edits() + host.valueRereads(), 0) << "opening on a kept project";
    EXPECT_EQ(host.plain(vst3::kSceneParameterId), 3.0);

    // Closed and opened again: nothing either.
    window.invalidate();
    open();
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_EQ(host.edits() + host.valueRereads(), 0) << "reopening on a kept project";

    // "Keep" leaves the notice; then one control turned is that one edit.
    holder->store().setSelectedSlotField(&SampleSlot::outputPan, 20);
    EXPECT_EQ(host.edits(), 1);
    EXPECT_EQ(host.valueRereads(), 0);
    EXPECT_EQ(host.slotValue(0, kKindPan), 20.0);

    // A readable project on another scene, then one the window cannot load, restored while open.
    restoreIntoBoth(host, test::projectOnScene(shapedPreset(), 5, 1));
    tick();
    restoreIntoBoth(host, test::projectOnScene(shapedPreset(), 3, 2));
    host.forget();
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_EQ(host.edits(), 0) << "the window's reset document is no edit";
    EXPECT_EQ(host.plain(vst3::kSceneParameterId), 3.0);
}

TEST_F(HostParameterValuesTest, ALearnedControllersMoveReachesTheHostAsValuesAndAControlAfterItIsOneEdit) {
    test::EngineController host(harness.engine);
    vst3::KepVst3EditorHolder& window = open();
    std::array<int32_t, kMIDILearnElementCount> record{};
    record[static_cast<size_t>(MIDILearnElement::outputPan)] = 10;
    hooks.applyMidiMappings(hooks.engine, record.data(), static_cast<int32_t>(record.size()));
    harness.run(256);
    tick();
    host.forget();

    // The host's own automation, between two of the parameter's steps, is left as the host set it.
    const vst3::ParamID pan2 = vst3::slotParameterId(1, kKindPan);
    host.controller().setParamNormalized(pan2, 0.503);
    harness.parameter(pan2, 0.503);
    harness.run(256);
    tick();
    EXPECT_EQ(window.store().preset().slots[1].outputPan, 50);
    EXPECT_EQ(host.controller().getParamNormalized(pan2), 0.503);
    EXPECT_EQ(host.edits() + host.valueRereads(), 0);

    // Controller 10 on channel 1 pans every slot on that channel: slot 1 only, by default.
    harness.controller(0, 10, 0);
    harness.run(256);
    tick();
    EXPECT_EQ(window.store().preset().slots[0].outputPan, 0);
    EXPECT_EQ(host.slotValue(0, kKindPan), 0.0);
    EXPECT_EQ(host.edits(), 0) << "the user moved no control of the window";
    EXPECT_EQ(host.valueRereads(), 1);

    host.forget();
    window.store().selectedSlotIndex.set(1);
    window.store().setSelectedSlotField(&SampleSlot::envRelease, 60);
    EXPECT_EQ(host.edits(), 1);
    EXPECT_EQ(host.valueRereads(), 0);
}

TEST_F(HostParameterValuesTest, ADragIsOnlyItsOwnEditsAndTheHostsAutomationIsNeverToldBack) {
    test::EngineController host(harness.engine);
    vst3::KepVst3EditorHolder& window = open();
    harness.run(256);
    tick();
    SampleStore& store = window.store();
    const test::EditorUnderHost editor{
        [&](int32_t value) { store.setSelectedSlotField(&SampleSlot::outputPan, value); },
        [&](int32_t value) { store.setSelectedSlotField(&SampleSlot::filterLpf, value); },
        [&] { tick(); },
        [&](int32_t slot) { return static_cast<int32_t>(store.preset().slots[static_cast<size_t>(slot)].outputPan); }};
    ASSERT_EQ(store.selectedSlotIndex(), 0);
    {
        SCOPED_TRACE("a drag");
        test::expectADragIsOnlyItsOwnEdits(host, harness, editor);
    }
    {
        SCOPED_TRACE("the host's automation");
        test::expectTheHostsAutomationIsNeverToldBack(host, harness, editor);
    }
}

// The host's value between two steps stands for the setting the engine rounds it to: an editor's
// report of that setting is no news to the host, the next one is an edit.
TEST_F(HostParameterValuesTest, AReportOfWhatTheHostsValueStandsForIsNoEdit) {
    test::EngineController host(harness.engine);
    const vst3::ParamID pan = vst3::slotParameterId(0, kKindPan);
    host.controller().setParamNormalized(vst3::kSceneParameterId, 0.45);
    host.controller().setParamNormalized(pan, 0.663);
    host.forget();
    harness.engine.sendSceneEdit(3);
    harness.engine.sendParameterEdit(0, kKindPan, 66);
    EXPECT_EQ(host.edits(), 0);
    EXPECT_EQ(host.controller().getParamNormalized(vst3::kSceneParameterId), 0.45) << "the host's value stays";
    harness.engine.sendSceneEdit(4);
    harness.engine.sendParameterEdit(0, kKindPan, 67);
    EXPECT_EQ(host.edits(), 2);
    EXPECT_EQ(host.plain(vst3::kSceneParameterId), 4.0);
    EXPECT_EQ(host.slotValue(0, kKindPan), 67.0);
}

// A project of a newer format on its fourth scene, kept; "Replace" hands the engine the window's
// document: the host's scene and slot parameters become that document's, told once, no edit.
TEST_F(HostParameterValuesTest, ReplaceGivesTheHostTheDocumentsSceneAndSettingsAsValues) {
    test::EngineController host(harness.engine);
    restoreIntoBoth(host, test::projectOnScene(shapedPreset(), 3, 2));
    ASSERT_EQ(host.plain(vst3::kSceneParameterId), 3.0);
    vst3::KepVst3EditorHolder& window = open();
    tick();
    SampleStore& store = window.store();
    ASSERT_TRUE(store.dialog());
    const DialogRequest notice = *store.dialog();
    const int64_t shownScene = window.sequencerStore().activeSceneIndex();
    ASSERT_NE(shownScene, 3);
    host.forget();
    store.dialog.set(std::nullopt);
    notice.onConfirm("");  // "Replace"
    loop.runPending();
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_EQ(harness.engine.sequencer().currentScene(), shownScene);
    EXPECT_EQ(host.plain(vst3::kSceneParameterId), static_cast<double>(shownScene));
    EXPECT_TRUE(holds(host, store.preset()));
    EXPECT_EQ(host.edits(), 0) << "Replace is no edit of a control";
    EXPECT_EQ(host.valueRereads(), 1);
}

} // namespace
} // namespace kep::testing
