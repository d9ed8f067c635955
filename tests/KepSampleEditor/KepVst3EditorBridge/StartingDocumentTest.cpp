// An instance that no project was restored into, without any editor: the engine gets the document
// an editor starts with and plays it; an editor opened later shows that document, starts with an
// empty undo history and hands the host back the very same bytes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HolderFixture.h"
#include "KepSampleEditor/KepVst3EditorBridge/DrumsStore.h"
#include "KepSampleEditor/KepVst3EditorBridge/EngineConfig.h"
#include "Shared/Library/PresetStorage.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "Shared/SampleStore/SampleStore.h"
#include "vst3/KepVst3EditorBridge.h"

namespace kep::testing {
namespace {

class StartingDocumentTest : public HolderTest {
protected:
    // The sampler half of the engine's blob.
    SamplePreset engineSamplerPreset() {
        const std::string blob = engineBlob();
        EXPECT_EQ(classifyPresetDocument(blob), PresetDocumentKind::combined) << blob.substr(0, 200);
        return parseSamplePreset(*extractPresetMember("kep_sample", blob));
    }

    // An editor opened on the engine: it shows the blob, sends nothing back, has nothing to undo,
    // and the host saves the same bytes while it is open and after it closed.
    void expectEditorKeepsTheDocument() {
        const std::string started = engineBlob();
        log.sampleSlots.clear();
        log.configs.clear();
        open();
        EXPECT_EQ(holder->store().preset().slots, engineSamplerPreset().slots);
        EXPECT_TRUE(log.sampleSlots.empty()) << "the engine already plays the document";
        EXPECT_FALSE(holder->store().canUndo());
        EXPECT_FALSE(holder->drumsStore()->canUndo());
        EXPECT_FALSE(holder->store().hostedPreservedStateBlob());
        EXPECT_EQ(savedBlob(), started) << "opening the editor rewrote the state";
        holder->invalidate();
        EXPECT_EQ(engineBlob(), started) << "closing the editor rewrote the state";
    }
};

TEST_F(StartingDocumentTest, WithoutADefaultPresetTheInitialInstrumentPlays) {
    KepVst3ApplyStartingDocument(&hooks);
    const SamplePreset preset = engineSamplerPreset();
    EXPECT_EQ(readUseSequencerFlag(engineBlob()), false) << "the initial instrument has the sequencer off";
    ASSERT_FALSE(log.configs.empty());
    EXPECT_EQ(log.configs.back(), encodeEngineConfig(preset));
    harness.run(256);
    EXPECT_EQ(harness.slot(0).filterLpf, preset.slots[0].filterLpf);
    EXPECT_EQ(harness.engine.processorState().restoredBlobGeneration(), 0u) << "no restore happened";
    expectEditorKeepsTheDocument();
}

TEST_F(StartingDocumentTest, TheUsersDefaultPresetIsTheStartingDocument) {
    SamplePreset preset = makeDefaultSamplePreset();
    preset.presetName = "Mine";
    preset.slots[0].sampleData = SampleBytes(wavOf(rampFrames(800)));
    preset.slots[0].sampleID = "DEFAULT-SAMPLE";
    preset.slots[0].sampleLengthSmpl = 800;
    preset.slots[0].sampleEndSmpl = 800;
    preset.slots[0].channel = 3;
    preset.slots[0].key = 50;
    preset.slots[0].filterLpf = 44;
    const std::string text = encodeSamplePreset(preset);
    ASSERT_TRUE(writePresetFile("Default", std::nullopt,
                                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size())));

    KepVst3ApplyStartingDocument(&hooks);
    const SamplePreset started = engineSamplerPreset();
    EXPECT_EQ(started.slots[0].sampleID, "DEFAULT-SAMPLE");
    EXPECT_EQ(started.slots[0].filterLpf, 44);
    EXPECT_EQ(log.sampleSlots, std::vector<int>{0}) << "the preset's sample goes to the engine";
    harness.run(256);
    EXPECT_EQ(harness.slot(0).filterLpf, 44);
    EXPECT_EQ(harness.slot(0).channel, 3);
    expectEditorKeepsTheDocument();
}

} // namespace
} // namespace kep::testing
