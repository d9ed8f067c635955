// The drawn editor on a project whose slot list holds null in place of slot 3, the other five slots
// whole with their samples, behind a real processor, opened on it or restored while open: it shows
// the five slots and an empty slot 3, tells the user, and a save holds all five, as the sampler
// window does. The notice is not hidden
// by the kept-project notice or an import's result, and goes with the document it tells of. A
// whole number written as a float (33.0) is read and saved as the number; an integer beyond 64 bits
// is read as the engine reads it, as none, so that the save plays as the project did.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ManualRunLoop.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "Shared/SampleStore/PreservedStateNotice.h"
#include "tests/support/ProcessorStrikes.h"
#include "tests/support/ProjectStates.h"
#include "tests/support/SlotEntries.h"
#include "tests/support/StateParts.h"
#include "vst3/KepSampleProcessor.h"
#include "vst3/support/MemoryStream.h"
#include "vst3/winui/Dialogs/ModalDialog.h"
#include "vst3/winui/Document/EditorPresetJson.h"
#include "vst3/winui/Editor/HeadlessEditorWindow.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Files/PresetTransfer.h"
#include "WinuiTestSupport.h"

namespace kep::vst3::winui {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSlotThreeMessage =
    "Slot 3 of this preset could not be read. It is empty now; the other slots are as they were saved.";

// Six slots, each with a sample and settings of its own.
SamplePreset kitPreset() {
    SamplePreset preset = makeDefaultSamplePreset();
    preset.presetName = "Six";
    for (int k = 0; k < kSampleSlotCount; ++k) {
        std::vector<int16_t> frames(static_cast<size_t>(200 + 10 * k));
        for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<int16_t>(((i * 37) % 200) * 16);
        SampleSlot& slot = preset.slots[static_cast<size_t>(k)];
        slot.sampleData = SampleBytes(test::makeWav(frames));
        slot.sampleID = "slot-" + std::to_string(k);
        slot.sampleLengthSmpl = static_cast<int64_t>(frames.size());
        slot.sampleEndSmpl = slot.sampleLengthSmpl;
        slot.filterLpf = 40 + k;
        slot.outputPan = 20 + k;
    }
    return preset;
}

// The processor's instance with a state restored, and the drawn editor opened on it.
struct OpenedProject {
    IPtr<KepSampleProcessor> processor = IPtr<KepSampleProcessor>::adopt(new KepSampleProcessor);
    platform::ManualRunLoop loop;
    IPtr<KepSampleEditorViewWin> view;

    explicit OpenedProject(const std::vector<std::vector<uint8_t>>& states) {
        for (const std::vector<uint8_t>& state : states) {
            auto stream = IPtr<MemoryStream>::adopt(new MemoryStream(state));
            processor->setState(stream->stream());
        }
        view = IPtr<KepSampleEditorViewWin>::adopt(new KepSampleEditorViewWin(nullptr, &processor->engine()));
        view->setWindowFactory([this](void*, int w, int h, double zoom) {
            return std::make_unique<HeadlessEditorWindow>(loop, w, h, zoom);
        });
        EXPECT_TRUE(view->open(reinterpret_cast<void*>(uintptr_t{1}), "X11EmbedWindowID"));
    }
    ~OpenedProject() {
        view->close();
        view = nullptr;
    }
    std::vector<uint8_t> save() {
        auto stream = IPtr<MemoryStream>::adopt(new MemoryStream);
        EXPECT_EQ(processor->getState(stream->stream()), kResultOk);
        return stream->bytes();
    }
    const EditorDocument& document() const { return view->model.document; }
    const ModalDialog& dialog() const { return *view->modalDialog; }
};

class DrawnEditorUnreadSlots : public ::testing::Test {
protected:
    void SetUp() override {
        // A project as a host saves it: the kit as the engine's blob, its sequencer block, its size.
        kit_ = kep::test::stateHolding(
            *makeCombinedPresetDocument(encodeSamplePreset(kitPreset()), std::nullopt, false));
        project_ = kep::test::withSlotEntry(kit_, 2, nullptr);
        SamplePreset expected = kitPreset();
        expected.slots[2] = makeDefaultSampleSlot(3, 62);
        std::string error;
        ASSERT_EQ(readEditorDocument(encodeSamplePreset(expected), expected_, error), kEditorDocumentRead);
    }

    test::ScopedStorageHome home_;
    std::vector<uint8_t> kit_;
    std::vector<uint8_t> project_;
    EditorDocument expected_;
};

TEST_F(DrawnEditorUnreadSlots, TheFiveSlotsAreShownSlotThreeIsToldOfAndEverySaveHoldsThemAll) {
    std::vector<uint8_t> saved;
    EditorDocument shown;
    {
        OpenedProject opened({project_});
        EXPECT_EQ(opened.document().slots, expected_.slots);
        EXPECT_TRUE(opened.dialog().shown);
        EXPECT_EQ(opened.dialog().title, "Slot not read");
        EXPECT_EQ(opened.dialog().message, kSlotThreeMessage);
        saved = opened.save();
        shown = opened.document();
    }
    const SamplePreset kit = kitPreset();
    const SamplePreset inSave = kep::test::samplerHalfOf(saved);
    for (int k = 0; k < kSampleSlotCount; ++k) {
        SCOPED_TRACE("slot " + std::to_string(k + 1));
        const SampleSlot& slot = inSave.slots[static_cast<size_t>(k)];
        if (k == 2) {
            EXPECT_TRUE(!slot.sampleData || slot.sampleData->empty());
            EXPECT_EQ(slot.channel, 3);
        } else {
            ASSERT_TRUE(slot.sampleData);
            EXPECT_TRUE(*slot.sampleData == *kit.slots[static_cast<size_t>(k)].sampleData);
            EXPECT_EQ(slot.filterLpf, 40 + k);
        }
    }

    OpenedProject reopened({saved});
    EXPECT_EQ(reopened.document().slots, shown.slots);
    EXPECT_FALSE(reopened.dialog().shown) << "a save of the editor's document has every slot";
}

// Restored while the editor is open, the project is shown and told of at the next tick.
TEST_F(DrawnEditorUnreadSlots, AProjectRestoredWhileOpenIsToldOfAtTheNextTick) {
    OpenedProject opened({kit_});
    EXPECT_FALSE(opened.dialog().shown);
    auto stream = IPtr<MemoryStream>::adopt(new MemoryStream(project_));
    ASSERT_EQ(opened.processor->setState(stream->stream()), kResultOk);
    opened.loop.advance(0.034);
    EXPECT_EQ(opened.document().slots, expected_.slots);
    ASSERT_TRUE(opened.dialog().shown);
    EXPECT_EQ(opened.dialog().message, kSlotThreeMessage);
}

// A project the processor then refused and keeps: the kept-project notice goes first, the slot
// notice follows it.
TEST_F(DrawnEditorUnreadSlots, TheSlotNoticeFollowsTheKeptProjectNotice) {
    OpenedProject opened({project_, {'n', 'o', 't', ' ', 'o', 'u', 'r', 's'}});
    EXPECT_EQ(opened.document().slots, expected_.slots);
    ASSERT_TRUE(opened.dialog().shown);
    EXPECT_EQ(opened.dialog().title, kPreservedStateNoticeTitle);
    opened.view->modalDialog->Dismiss();  // "Keep"
    EXPECT_TRUE(opened.dialog().shown);
    EXPECT_EQ(opened.dialog().message, kSlotThreeMessage);
}

// An imported preset with such an entry: the import's result first, then the notice; a preset
// loaded after it whose slots all read takes the notice away.
TEST_F(DrawnEditorUnreadSlots, AnImportedPresetIsToldOfAfterTheImportsResult) {
    OpenedProject opened({kit_});
    EXPECT_FALSE(opened.dialog().shown);
    const fs::path source = home_.home() / "Holes.json";
    std::ofstream(source) << kep::test::blobOf(project_);
    opened.view->presetTransfer().ImportOnePresetFrom(source);
    EXPECT_EQ(opened.document().slots, expected_.slots);
    ASSERT_TRUE(opened.dialog().shown);
    EXPECT_EQ(opened.dialog().title, "Import preset");
    opened.view->modalDialog->Accept();
    ASSERT_TRUE(opened.dialog().shown);
    EXPECT_EQ(opened.dialog().message, kSlotThreeMessage);

    const fs::path whole = home_.home() / "Whole.json";
    std::ofstream(whole) << kep::test::blobOf(kit_);
    ASSERT_TRUE(opened.view->LoadPresetFile(whole));
    EXPECT_FALSE(opened.dialog().shown) << "the notice outlived the document it told of";
}

TEST_F(DrawnEditorUnreadSlots, AWholeNumberWrittenAsAFloatIsReadAndSavedAsTheNumber) {
    nlohmann::json first = kep::test::slotEntryOf(kit_, 0);
    first["output_pan"] = 33.0;
    OpenedProject opened({kep::test::withSlotEntry(kit_, 0, first)});
    EXPECT_EQ(opened.document().slots[0].output_pan, 33);
    const nlohmann::json saved = kep::test::slotEntryOf(opened.save(), 0)["output_pan"];
    EXPECT_TRUE(saved.is_number_integer());
    EXPECT_EQ(saved, 33);
}

// Slot 1's pan written as the largest 64-bit unsigned number: the engine plays the slot centred, and
// so does the project the drawn editor saves.
TEST_F(DrawnEditorUnreadSlots, AnIntegerBeyondSixtyFourBitsIsReadAsTheEngineReadsItAndTheSavePlaysAlike) {
    nlohmann::json first = kep::test::slotEntryOf(kit_, 0);
    first["output_pan"] = std::numeric_limits<uint64_t>::max();
    const std::vector<uint8_t> project = kep::test::withSlotEntry(kit_, 0, first);
    auto played = [](const std::vector<uint8_t>& state) {
        auto processor = IPtr<KepSampleProcessor>::adopt(new KepSampleProcessor);
        auto stream = IPtr<MemoryStream>::adopt(new MemoryStream(state));
        EXPECT_EQ(processor->setState(stream->stream()), kResultOk);
        return kep::testing::strikeChannels(*processor, {0}, 30);
    };
    std::vector<uint8_t> saved;
    {
        OpenedProject opened({project});
        EXPECT_EQ(opened.document().slots[0].output_pan, 50);
        saved = opened.save();
    }
    EXPECT_EQ(kep::test::slotEntryOf(saved, 0)["output_pan"], 50);
    const std::vector<float> original = played(project);
    EXPECT_NE(original, played(kit_)) << "the kit's own pan of slot 1 should differ from the centre";
    EXPECT_EQ(played(saved), original);
}

} // namespace
} // namespace kep::vst3::winui
