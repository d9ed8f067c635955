#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <utility>
#include <vector>
#include <string>

#include "HolderFixture.h"
#include "platform/Json.h"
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

// A restored state's document keeps the long Base64 of its samples in the state's own text; the
// reader checks it there and sends it to the engine from there, as it would a document's strings
// (a compact combined document, and a pretty plain preset whose "/" are escaped).
TEST_F(ApplyRestoredTest, SamplesLeftInTheStateTextReachTheEngine) {
    SamplePreset preset = makeDefaultSamplePreset();
    preset.slots[1].sampleData = SampleBytes(wavOf(rampFrames(5000)));  // Base64 long enough to stay
    preset.slots[5].sampleData = SampleBytes(wavOf(rampFrames(100)));
    const std::string plain = encodeSamplePreset(preset);
    ASSERT_NE(plain.find("\\/"), std::string::npos);
    static std::vector<std::pair<int, std::vector<int32_t>>> samples;
    KepVst3EngineHooks recording = hooks;
    recording.loadSlotSample = [](void* e, int32_t slot, const int32_t* words, int32_t count, double rate) {
        samples.emplace_back(slot, std::vector<int32_t>(words, words + count));
        HookLog::current()->real.loadSlotSample(e, slot, words, count, rate);
    };
    const auto wordsOf = [](const std::vector<int16_t>& frames) {
        std::vector<int32_t> words;
        for (const int16_t f : frames) words.push_back(std::bit_cast<int32_t>(static_cast<float>(f) / 32768.0f));
        return words;
    };
    const std::vector<std::pair<int, std::vector<int32_t>>> expected{{1, wordsOf(rampFrames(5000))},
                                                                     {5, wordsOf(rampFrames(100))}};
    for (const std::string& text : {*makeCombinedPresetDocument(plain, std::nullopt, false), plain}) {
        samples.clear();
        const std::optional<nlohmann::json> document =
            platform::json::parseLeavingLongStringsInText(text, "sample_data");
        ASSERT_TRUE(document);
        const auto handOver = KepVst3ReadRestoredPresetDocument(recording, &*document);
        ASSERT_TRUE(handOver);
        (*handOver)();
        EXPECT_TRUE(samples == expected);

        // A character outside the alphabet in the text left aside refuses the document.
        std::string damaged = text;
        size_t at = damaged.find("\"sample_data\"") + 1000;
        while (std::isalnum(static_cast<unsigned char>(damaged[at])) == 0) ++at;
        damaged[at] = '!';
        const auto refused = platform::json::parseLeavingLongStringsInText(damaged, "sample_data");
        ASSERT_TRUE(refused);
        EXPECT_FALSE(KepVst3ReadRestoredPresetDocument(hooks, &*refused));
    }
}

} // namespace
} // namespace kep::testing
