// A project whose slot list holds null in place of slot 3, the other five slots whole with their
// samples, through the processor as a host calls it, without an editor and with the sampler
// window's holder open: the instance plays the five slots, the window shows them and tells the user
// of slot 3, and a save holds all five. A whole number written as a float (33.0) is the number.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProcessorWindowFixture.h"
#include "KepSampleEditor/KepVst3EditorBridge/EngineConfig.h"
#include "engine/Engine.h"
#include "engine/SamplerSettings.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PreservedStateNotice.h"
#include "Shared/SampleStore/SampleStore.h"
#include "tests/support/ProjectStates.h"
#include "tests/support/SlotEntries.h"
#include "tests/support/StateParts.h"

namespace kep::testing {
namespace {

using test::blobOf;
using test::samplerHalfOf;

constexpr const char* kSlotThreeTitle = "Slot not read";
constexpr const char* kSlotThreeMessage =
    "Slot 3 of this preset could not be read. It is empty now; the other slots are as they were saved.";

class UnreadSlotProjectTest : public ProcessorWindowTest {
protected:
    void SetUp() override {
        ProcessorWindowTest::SetUp();
        project_ = test::withSlotEntry(kit_, 2, nullptr);
        expected_ = samplerHalfOf(kit_).slots;
        expected_[2] = makeDefaultSampleSlot(3, 62);
        SampleStore::resetTipsShownForTesting();
    }

    // The peak of the main output after a note on slot k's channel.
    float strike(int k) {
        float peak = 0;
        for (float sample : strikeChannels(*processor_, {k}, 39)) peak = std::max(peak, std::abs(sample));
        return peak;
    }
    // What the engine plays: every slot's settings as the expected slots give them, and a sample in
    // every slot but the third.
    void expectPlaysTheFiveSlots() {
        for (int k = 0; k < kSampleSlotCount; ++k) {
            SCOPED_TRACE("slot " + std::to_string(k + 1));
            if (k == 2) {
                EXPECT_EQ(strike(k), 0.0f);
            } else {
                EXPECT_GT(strike(k), 0.01f);
            }
        }
        SamplePreset preset = makeDefaultSamplePreset();
        preset.slots = expected_;
        const std::vector<int32_t> words = encodeEngineConfig(preset);
        SamplerSettings settings;
        ASSERT_TRUE(SamplerSettings::decode(words.data(), words.size(), settings));
        settings.clampAll();
        EXPECT_EQ(processor_->engine().sampler().settings().slots, settings.slots);
    }

    std::vector<uint8_t> project_;
    std::vector<SampleSlot> expected_;
};

TEST_F(UnreadSlotProjectTest, WithoutAnEditorTheInstancePlaysTheFiveSlotsAndSavesTheProjectAsItCame) {
    ASSERT_EQ(setState(project_), vst3::kResultOk);
    expectPlaysTheFiveSlots();
    EXPECT_TRUE(getState() == project_);
}

// The window opens on the project with its tips: it shows the five slots and an empty slot 3 and
// tells of it; what a save holds, and what the saved project opens as again, agree.
TEST_F(UnreadSlotProjectTest, TheSamplerWindowShowsTheFiveSlotsTellsOfSlotThreeAndSavesThemAll) {
    ASSERT_EQ(setState(project_), vst3::kResultOk);
    SampleStore& store = open();
    EXPECT_EQ(store.preset().slots, expected_);
    EXPECT_TRUE(store.isTipsPresented());
    ASSERT_TRUE(store.dialog());
    EXPECT_EQ(store.dialog()->title, kSlotThreeTitle);
    EXPECT_EQ(store.dialog()->message, kSlotThreeMessage);
    expectPlaysTheFiveSlots();

    const std::vector<uint8_t> saved = getState();
    EXPECT_EQ(samplerHalfOf(saved).slots, expected_) << "a save lost a slot";
    close();
    EXPECT_EQ(samplerHalfOf(getState()).slots, expected_) << "closing handed over fewer slots";

    restart();
    ASSERT_EQ(setState(saved), vst3::kResultOk);
    SampleStore& again = open();
    EXPECT_EQ(again.preset().slots, expected_);
    EXPECT_FALSE(again.dialog()) << "a save of the window's document has every slot";
    expectPlaysTheFiveSlots();
}

// Restored while the window is open, the project is shown and told of at the next poll.
TEST_F(UnreadSlotProjectTest, AProjectRestoredWhileTheWindowIsOpenIsToldOfAtTheNextPoll) {
    ASSERT_EQ(setState(kit_), vst3::kResultOk);
    SampleStore& store = open();
    store.dialog.set(std::nullopt);
    store.isTipsPresented.set(false);
    ASSERT_EQ(setState(project_), vst3::kResultOk);
    tick();
    EXPECT_EQ(store.preset().slots, expected_);
    ASSERT_TRUE(store.dialog());
    EXPECT_EQ(store.dialog()->message, kSlotThreeMessage);
    EXPECT_EQ(samplerHalfOf(getState()).slots, expected_);
}

// The kept-project notice that comes at start-up goes first; the slot notice follows it.
TEST_F(UnreadSlotProjectTest, TheSlotNoticeFollowsTheKeptProjectNotice) {
    ASSERT_EQ(setState(project_), vst3::kResultOk);
    ASSERT_EQ(setState(refusedKit()), vst3::kResultFalse);
    SampleStore& store = open();
    EXPECT_EQ(store.preset().slots, expected_);
    ASSERT_TRUE(store.dialog());
    EXPECT_EQ(store.dialog()->title, kPreservedStateNoticeTitle);
    store.dialog.set(std::nullopt);  // "Keep"
    loop_.runPending();
    ASSERT_TRUE(store.dialog());
    EXPECT_EQ(store.dialog()->message, kSlotThreeMessage);
}

TEST_F(UnreadSlotProjectTest, AWholeNumberWrittenAsAFloatIsReadAndSavedAsTheNumber) {
    nlohmann::json first = test::slotEntryOf(kit_, 0);
    first["output_pan"] = 33.0;
    ASSERT_EQ(setState(test::withSlotEntry(kit_, 0, first)), vst3::kResultOk);
    ASSERT_NE(blobOf(getState()).find("\"output_pan\":33.0"), std::string::npos);
    SampleStore& store = open();
    EXPECT_EQ(store.preset().slots[0].outputPan, 33);
    const nlohmann::json saved = test::slotEntryOf(getState(), 0)["output_pan"];
    EXPECT_TRUE(saved.is_number_integer());
    EXPECT_EQ(saved, 33);
}

} // namespace
} // namespace kep::testing
