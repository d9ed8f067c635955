// A project state the plug-in cannot read, through the processor as a host calls it with the
// sampler window's holder open: the state is refused, the processor keeps its bytes and saves them
// back exactly, through edits, until the user replaces them in the notice or a good state comes.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"
#include "engine/Engine.h"
#include "platform/ManualRunLoop.h"
#include "platform/UserDefaults.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "Shared/SampleStore/PreservedStateNotice.h"
#include "Shared/SampleStore/SampleStore.h"
#include "tests/support/DamagedStates.h"
#include "tests/support/TestPaths.h"
#include "tools/demo-state/DemoState.h"
#include "vst3/KepSampleProcessor.h"
#include "vst3/KepVst3EngineHookTable.h"
#include "vst3/support/MemoryStream.h"

namespace kep::testing {
namespace {

using vst3::IPtr;
using vst3::KepSampleProcessor;
using vst3::MemoryStream;

std::string blobOf(const std::vector<uint8_t>& state) {
    const size_t n = test::stateLe32(state, 8);
    return std::string(state.begin() + 12, state.begin() + 12 + static_cast<long>(n));
}

class RefusedStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit_ = demo::makeDemoState(std::filesystem::path(test::buildDir()) / "resources-staging" / "Presets" / "Drums" /
                                   "Kit 1.json");
        kitSlots_ = parseSamplePreset(*extractPresetMember("kep_sample", blobOf(kit_))).slots;
        hooks_ = vst3::buildEngineHooks(&processor_->engine());
    }
    void TearDown() override { close(); }

    vst3::tresult setState(const std::vector<uint8_t>& bytes) {
        auto stream = IPtr<MemoryStream>::adopt(new MemoryStream(bytes));
        return processor_->setState(stream->stream());
    }
    std::vector<uint8_t> getState() {
        auto stream = IPtr<MemoryStream>::adopt(new MemoryStream);
        EXPECT_EQ(processor_->getState(stream->stream()), vst3::kResultOk);
        return stream->bytes();
    }
    SampleStore& open() {
        holder_ = vst3::KepVst3EditorHolder::create(hooks_, loop_, &defaults_);
        holder_->start(nullptr);
        loop_.runPending();
        return holder_->store();
    }
    void close() {
        if (holder_) holder_->invalidate();
        holder_.reset();
    }
    void tick() { loop_.advance(vst3::KepVst3EditorHolder::kPollInterval); }

    // The notice as the user sees it; fails the test when another dialog, or none, is up.
    DialogRequest notice(SampleStore& store) {
        EXPECT_TRUE(store.dialog());
        if (!store.dialog()) return DialogRequest{};
        const DialogRequest request = *store.dialog();
        EXPECT_EQ(request.title, kPreservedStateNoticeTitle);
        EXPECT_EQ(request.message.value_or(""), preservedStateNoticeMessage(false));
        EXPECT_EQ(request.confirmLabel, kPreservedStateReplaceLabel);
        EXPECT_EQ(request.cancelLabel, kPreservedStateKeepLabel);
        return request;
    }

    ScopedStorage storage_;
    platform::ManualRunLoop loop_;
    platform::UserDefaults defaults_{std::filesystem::path()};
    IPtr<KepSampleProcessor> processor_ = IPtr<KepSampleProcessor>::adopt(new KepSampleProcessor);
    KepVst3EngineHooks hooks_{};
    std::shared_ptr<vst3::KepVst3EditorHolder> holder_;
    std::vector<uint8_t> kit_;
    std::vector<SampleSlot> kitSlots_;
};

TEST_F(RefusedStateTest, EveryDamageIsKeptThroughEditsUntilReplacedOrAGoodStateComes) {
    ASSERT_EQ(setState(kit_), vst3::kResultOk);
    SampleStore& store = open();
    ASSERT_EQ(store.preset().slots, kitSlots_);
    ASSERT_FALSE(store.dialog());
    SamplePreset other = makeDefaultSamplePreset();
    other.slots[2].filterLpf = 41;
    const std::string otherPreset = encodeSamplePreset(other);

    for (const test::DamagedState& c : test::damagedStates(kit_)) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(setState(c.bytes), vst3::kResultFalse);
        EXPECT_TRUE(getState() == c.bytes) << "the saved state is not the project's";
        EXPECT_EQ(store.preset().slots, kitSlots_) << "a refused state changed the editor";

        tick();
        DialogRequest request = notice(store);
        EXPECT_TRUE(store.hostedRefusedStateKept());
        // An edit in the editor, then "Keep": the project's bytes are still what a save writes.
        store.setSelectedSlotField(&SampleSlot::filterLpf, 12);
        loop_.runPending();
        ASSERT_EQ(store.preset().slots[store.selectedSlotIndex()].filterLpf, 12);
        store.dialog.set(std::nullopt);
        tick();
        EXPECT_TRUE(getState() == c.bytes) << "an edit changed the saved state";
        EXPECT_FALSE(store.dialog()) << "the notice came back by itself";

        // A preset loaded over it brings the notice back; "Replace" makes the current document
        // what the host saves.
        ASSERT_TRUE(store.loadDocument(otherPreset, true, true).isSuccess());
        request = notice(store);
        store.dialog.set(std::nullopt);
        request.onConfirm("");
        loop_.runPending();
        EXPECT_FALSE(store.hostedRefusedStateKept());
        EXPECT_EQ(processor_->engine().processorState().refusedStateNumber(), 0u);
        const std::vector<uint8_t> replaced = getState();
        ASSERT_FALSE(replaced == c.bytes);
        const auto current = store.encodeDocument();
        ASSERT_TRUE(current);
        EXPECT_EQ(blobOf(replaced), std::string(current->begin(), current->end()));
        EXPECT_EQ(parseSamplePreset(*extractPresetMember("kep_sample", blobOf(replaced))).slots[2].filterLpf, 41);

        // Refused again, then a good state: it is taken, shown without a notice, and saved.
        EXPECT_EQ(setState(c.bytes), vst3::kResultFalse);
        ASSERT_EQ(setState(kit_), vst3::kResultOk);
        tick();
        EXPECT_FALSE(store.dialog());
        EXPECT_FALSE(store.hostedRefusedStateKept());
        EXPECT_EQ(store.preset().slots, kitSlots_);
        EXPECT_EQ(parseSamplePreset(*extractPresetMember("kep_sample", blobOf(getState()))).slots, kitSlots_);
    }
}

// Without an editor nothing is lost either, and an editor opened later still tells the user;
// "Keep" and closing it leave the project's bytes to be saved.
TEST_F(RefusedStateTest, AnEditorOpenedOnAKeptStateShowsTheNoticeAndClosingKeepsIt) {
    ASSERT_EQ(setState(kit_), vst3::kResultOk);
    std::vector<uint8_t> damaged = kit_;
    std::fill(damaged.begin() + 12, damaged.begin() + 40, 'x');
    ASSERT_EQ(setState(damaged), vst3::kResultFalse);

    SampleStore& store = open();
    EXPECT_EQ(store.preset().slots, kitSlots_) << "the editor shows what the instance plays";
    notice(store);
    store.dialog.set(std::nullopt);
    store.setSelectedSlotField(&SampleSlot::filterLpf, 12);
    loop_.runPending();
    close();
    EXPECT_TRUE(getState() == damaged);

    // The next editor tells the user again.
    SampleStore& again = open();
    notice(again);
    EXPECT_TRUE(getState() == damaged);
}

} // namespace
} // namespace kep::testing
