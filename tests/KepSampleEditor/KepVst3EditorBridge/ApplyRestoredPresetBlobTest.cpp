#include <gtest/gtest.h>

#include <string>

#include "HolderFixture.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "vst3/KepVst3EditorBridge.h"

namespace kep::testing {
namespace {

// A restored project without any editor: the engine gets the samples, the settings, the input
// settings and the sequencer switch from the blob alone.
class ApplyRestoredTest : public HolderTest {
protected:
    void putBlob(const std::string& document) {
        harness.engine.processorState().pushPresetBlob(reinterpret_cast<const uint8_t*>(document.data()),
                                                       static_cast<int32_t>(document.size()));
    }
};

TEST_F(ApplyRestoredTest, CombinedDocumentReachesTheEngine) {
    SamplePreset preset = makeDefaultSamplePreset();
    preset.slots[3].sampleData = SampleBytes(wavOf(rampFrames(400)));
    preset.slots[3].sampleID = "S";
    preset.slots[3].sampleLengthSmpl = 400;
    preset.slots[3].filterLpf = 12;
    preset.recInputMode = 7;  // not a mode: goes out as 0, as the store sends it
    harness.engine.sequencer().setEnabled(true);
    putBlob(*makeCombinedPresetDocument(encodeSamplePreset(preset), std::nullopt, false));

    KepVst3ApplyRestoredPresetBlob(&hooks);
    EXPECT_EQ(log.sampleSlots, std::vector<int>{3});
    ASSERT_EQ(log.configs.size(), 1u);
    EXPECT_EQ(log.configs[0][2 + 3 * 41 + 26], 12);
    EXPECT_FALSE(harness.engine.sequencer().isEnabled());
    harness.run(256);
    EXPECT_EQ(harness.slot(3).filterLpf, 12);
}

TEST_F(ApplyRestoredTest, PlainPresetLeavesTheSequencerSwitchAndOtherBlobsChangeNothing) {
    harness.engine.sequencer().setEnabled(true);
    putBlob(encodeSamplePreset(makeDefaultSamplePreset()));
    KepVst3ApplyRestoredPresetBlob(&hooks);
    EXPECT_TRUE(harness.engine.sequencer().isEnabled());
    EXPECT_EQ(log.configs.size(), 1u);

    for (const std::string& blob : {std::string("not json"), std::string("{\"format_version\":1,\"kep_steps\":{}}"),
                                    std::string("{\"kep_sample\":{\"version\":\"v9\"}}")}) {
        log.configs.clear();
        putBlob(blob);
        KepVst3ApplyRestoredPresetBlob(&hooks);
        EXPECT_TRUE(log.configs.empty()) << blob;
    }
    KepVst3ApplyRestoredPresetBlob(nullptr);
}

} // namespace
} // namespace kep::testing
