// A project the plug-in cannot read, or the sampler window cannot load, through the processor as a
// host calls it with the window's holder open: the processor keeps the project and saves it back
// exactly, through edits, until the user replaces it in the notice or a good state comes; a project
// restored while the window is open is what a save holds, whatever the window showed before.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProcessorWindowFixture.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"
#include "engine/Engine.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PreservedStateNotice.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "tests/support/DamagedStates.h"
#include "tests/support/ProjectStates.h"
#include "tests/support/StateParts.h"
#include "vst3/KepSampleProcessor.h"
#include "vst3/support/MemoryStream.h"

namespace kep::testing {
namespace {

using vst3::IPtr;
using vst3::KepSampleProcessor;
using vst3::MemoryStream;

using test::blobOf;

class RefusedStateTest : public ProcessorWindowTest {
protected:
    void SetUp() override {
        ProcessorWindowTest::SetUp();
        kitSlots_ = test::samplerHalfOf(kit_).slots;
    }

    // The notice as the user sees it; fails the test when another dialog, or none, is up.
    DialogRequest notice(SampleStore& store, bool newerVersion = false) {
        EXPECT_TRUE(store.dialog());
        if (!store.dialog()) return DialogRequest{};
        const DialogRequest request = *store.dialog();
        EXPECT_EQ(request.title, kPreservedStateNoticeTitle);
        EXPECT_EQ(request.message.value_or(""), preservedStateNoticeMessage(newerVersion));
        EXPECT_EQ(request.confirmLabel, kPreservedStateReplaceLabel);
        EXPECT_EQ(request.cancelLabel, kPreservedStateKeepLabel);
        return request;
    }

    std::vector<int32_t> playedPattern() { return processor_->engine().sequencer().keptConfigBuffer(); }
    // The kit with a preset blob of a newer format: the processor takes it, this editor cannot load it.
    std::vector<uint8_t> newerKit() const {
        nlohmann::json document = nlohmann::json::parse(blobOf(kit_));
        document["format_version"] = 2;
        return test::withBlob(kit_, document.dump());
    }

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
        EXPECT_EQ(processor_->engine().processorState().keptState().number, 0u);
        const std::vector<uint8_t> replaced = getState();
        ASSERT_FALSE(replaced == c.bytes);
        const auto current = store.encodeDocument();
        ASSERT_TRUE(current);
        EXPECT_EQ(blobOf(replaced), std::string(current->begin(), current->end()));
        EXPECT_EQ(test::samplerHalfOf(replaced).slots[2].filterLpf, 41);

        // Refused again, then a good state: it is taken, shown without a notice, and saved.
        EXPECT_EQ(setState(c.bytes), vst3::kResultFalse);
        ASSERT_EQ(setState(kit_), vst3::kResultOk);
        tick();
        EXPECT_FALSE(store.dialog());
        EXPECT_FALSE(store.hostedRefusedStateKept());
        EXPECT_EQ(store.preset().slots, kitSlots_);
        EXPECT_EQ(test::samplerHalfOf(getState()).slots, kitSlots_);
    }
}

// Without an editor nothing is lost either, and an editor opened later still tells the user;
// "Keep" and closing it leave the project's bytes to be saved.
TEST_F(RefusedStateTest, AnEditorOpenedOnAKeptStateShowsTheNoticeAndClosingKeepsIt) {
    ASSERT_EQ(setState(kit_), vst3::kResultOk);
    const std::vector<uint8_t> damaged = refusedKit();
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

// A project this editor cannot load goes on playing as it came while the window is open: nothing of
// the editor's starting document reaches the engine, and the project is saved whole through "Keep",
// a pattern edit and "Initialize", until "Replace" hands over the editor's document with its pattern.
TEST_F(RefusedStateTest, AProjectTheEditorCannotLoadPlaysAndSavesAsItCameUntilReplaced) {
    const std::vector<uint8_t> newer = newerKit();
    ASSERT_EQ(setState(newer), vst3::kResultOk);
    const std::vector<int32_t> played = playedPattern();
    ASSERT_FALSE(played.empty());

    SampleStore& store = open();
    notice(store, true);
    EXPECT_EQ(playedPattern(), played) << "opening sent the editor's starting pattern";
    EXPECT_TRUE(getState() == newer);
    store.dialog.set(std::nullopt);  // "Keep"
    holder_->sequencerStore().setLastStep(LaneKind::gate, 3);
    loop_.runPending();
    tick();
    EXPECT_TRUE(getState() == newer) << "a pattern edit changed the saved project";
    holder_->drumsStore()->initialize();
    loop_.runPending();
    const DialogRequest request = notice(store, true);
    EXPECT_TRUE(getState() == newer) << "Initialize changed the saved project";

    store.dialog.set(std::nullopt);
    request.onConfirm("");  // "Replace"
    loop_.runPending();
    const std::vector<uint8_t> replaced = getState();
    const auto current = store.encodeDocument();
    ASSERT_TRUE(current);
    EXPECT_EQ(blobOf(replaced), std::string(current->begin(), current->end()));
    EXPECT_NE(playedPattern(), played) << "the editor's pattern did not go with its document";
    close();
    EXPECT_EQ(blobOf(getState()), blobOf(replaced)) << "closing changed what Replace saved";
}

// What the processor plays of slot 1's and slot 2's notes struck at once.
std::vector<float> strikeSlotsOneAndTwo(KepSampleProcessor& processor) {
    return strikeChannels(processor, {0, 1}, 119);
}

// After "Replace" the instance plays what a save of it holds: the editor's whole document, not the
// kept project's samples and settings, nor a mix of both after "Keep" and an edit to one slot.
TEST_F(RefusedStateTest, AfterReplaceTheInstancePlaysWhatASaveHolds) {
    enum class Before { nothing, slotEdit, kitLoaded };
    const struct {
        const char* name;
        Before before;
    } cases[] = {{"Replace", Before::nothing},
                 {"Keep, an edit to one slot, Replace", Before::slotEdit},
                 {"Keep, a kit loaded, Replace", Before::kitLoaded}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ASSERT_EQ(setState(newerKit()), vst3::kResultOk);
        const std::vector<float> kept = strikeSlotsOneAndTwo(*processor_);
        SampleStore& store = open();
        DialogRequest request = notice(store, true);
        store.dialog.set(std::nullopt);  // "Keep"
        if (c.before == Before::slotEdit) {
            store.setSelectedSlotField(&SampleSlot::outputPan, 10);
            loop_.runPending();
        } else if (c.before == Before::kitLoaded) {
            SamplePreset kit = test::samplerHalfOf(kit_);
            kit.slots[0].outputPan = 0;
            kit.slots[1].filterLpf = 30;
            ASSERT_TRUE(store.loadDocument(encodeSamplePreset(kit), true, true).isSuccess());
            request = notice(store, true);
            store.dialog.set(std::nullopt);
        }
        request.onConfirm("");  // "Replace"
        loop_.runPending();
        tick();
        const std::vector<float> live = strikeSlotsOneAndTwo(*processor_);
        if (c.before != Before::kitLoaded) {
            EXPECT_FALSE(live == kept) << "the kept project still plays";
        }

        IPtr<KepSampleProcessor> reopened = IPtr<KepSampleProcessor>::adopt(new KepSampleProcessor);
        auto stream = IPtr<MemoryStream>::adopt(new MemoryStream(getState()));
        ASSERT_EQ(reopened->setState(stream->stream()), vst3::kResultOk);
        EXPECT_TRUE(strikeSlotsOneAndTwo(*reopened) == live) << "what plays is not what the save holds";
    }
}

// A host restores another project while the window is open and saves it, or closes the window,
// before the next tick: the save holds the restored project; the editor then takes it.
TEST_F(RefusedStateTest, AProjectRestoredWhileOpenIsWhatASaveBeforeTheNextTickHolds) {
    ASSERT_EQ(setState(kit_), vst3::kResultOk);
    SampleStore& store = open();
    SamplePreset other = makeDefaultSamplePreset();
    other.presetName = "Other";
    const std::string otherBlob = encodeSamplePreset(other);
    const std::vector<uint8_t> otherState = test::withBlob(kit_, otherBlob);

    ASSERT_EQ(setState(otherState), vst3::kResultOk);
    EXPECT_EQ(blobOf(getState()), otherBlob) << "saved at once";
    tick();
    EXPECT_EQ(store.preset().presetName, "Other");

    ASSERT_EQ(setState(kit_), vst3::kResultOk);
    close();  // before the tick that would have loaded it
    EXPECT_EQ(blobOf(getState()), blobOf(kit_)) << "closing handed over the document from before the restore";
    SampleStore& again = open();
    EXPECT_EQ(again.preset().slots, kitSlots_);
}

// A refused state after a project of a newer format: what a save holds is the refused one, and the
// notice tells of a state that could not be read.
TEST_F(RefusedStateTest, TheNoticeTellsOfTheStateASaveHolds) {
    ASSERT_EQ(setState(newerKit()), vst3::kResultOk);
    const std::vector<uint8_t> damaged = refusedKit();
    ASSERT_EQ(setState(damaged), vst3::kResultFalse);
    SampleStore& store = open();
    notice(store, false);
    EXPECT_TRUE(getState() == damaged);
}

} // namespace
} // namespace kep::testing
