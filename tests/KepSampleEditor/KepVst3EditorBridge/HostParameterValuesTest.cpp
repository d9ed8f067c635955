// What the host sees of the slot settings the sampler window hands the engine, through the real
// controller: a user's edit of one or two controls is an edit, as ever; a preset load, "Initialize"
// or a project restored while the window is open become the parameters' values without edits, the
// host told once to read them again; the document the window opens on changes nothing.

#include <gtest/gtest.h>

#include "HolderFixture.h"
#include "KepSampleEditor/KepVst3EditorBridge/DrumsStore.h"
#include "KepSampleEditor/KepVst3EditorBridge/EngineConfig.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/SampleStore.h"
#include "tests/support/EngineController.h"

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

} // namespace
} // namespace kep::testing
