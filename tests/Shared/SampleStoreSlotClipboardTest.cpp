// The slot clipboard file: its exact text, copy and paste with and without the sequencer track,
// the bare-slot form and the files that read as empty.

#include <nlohmann/json.hpp>

#include "SampleStoreFilesFixture.h"
#include "platform/Json.h"

namespace kep {
namespace {

using testing::SampleStoreFilesTestBase;

// Sequencer-track pastes are recorded as slot and text pairs instead of being applied, so tests
// can check what was handed on.
class SampleStoreSlotClipboardTest : public SampleStoreFilesTestBase {
protected:
    std::vector<std::pair<int, std::string>> pastedTracks;

    void SetUp() override {
        installHostedFakes();
        store.drumsApplySlotTrackClipboardPayload = [this](int slot, const SampleStore::Bytes& bytes) {
            pastedTracks.emplace_back(slot, std::string(bytes.begin(), bytes.end()));
        };
    }

    std::filesystem::path clipboardFile() const { return env.root() / "SlotClipboard" / "slot.json"; }

    // Slot index 1 (shown as "2") gets a sample, a cutoff, a name holding a slash, routing and
    // mute; slot 4 gets routing and solo that a paste into it must keep.
    void prepareSlot2() {
        putSample(1, testing::rampFrames(64), 32000, "copied");
        SamplePreset p = store.preset();
        p.slots[1].filterLpf = 40;
        p.slots[1].displayFileName = "Snare/Rim";
        p.slots[1].channel = 2;
        p.slots[1].key = 61;
        p.slots[1].mute = true;
        p.slots[4].solo = true;
        p.slots[4].channel = 9;
        p.slots[4].key = 40;
        store.preset.set(p);
    }
};

// Copying writes one compact line with sorted keys; the track payload handed back by the drums
// hook is re-parsed and written sorted under "steps_track".
TEST_F(SampleStoreSlotClipboardTest, FileIsCompactSortedJsonWithTheTrack) {
    prepareSlot2();
    store.selectedSlotIndex.set(1);
    store.drumsSlotTrackClipboardPayload = [](int slot) {
        std::string text = "{\"version\":1,\"track\":{\"name\":\"T" + std::to_string(slot) + "\"},\"scene_patterns\":[1,null]}";
        return std::optional<SampleStore::Bytes>(SampleStore::Bytes(text.begin(), text.end()));
    };
    store.copySlotToClipboard();
    EXPECT_EQ(store.lastChangedControlInfo()->name, "SLOT COPIED");
    EXPECT_EQ(store.lastChangedControlInfo()->value, "2");

    const std::string text = testing::readText(clipboardFile());
    // rfind with position 0 tests only the prefix.
    EXPECT_EQ(text.rfind("{\"format_version\":1,\"slot\":{", 0), 0u);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find(": "), std::string::npos);
    // Exactly the slot's JSON form, re-written compact with sorted keys.
    nlohmann::json expected = nlohmann::json::object();
    expected["format_version"] = 1;
    expected["slot"] = sampleSlotToJson(store.preset().slots[1]);
    expected["steps_track"] = *platform::json::parse(
        "{\"scene_patterns\":[1,null],\"track\":{\"name\":\"T1\"},\"version\":1}");
    // escapeSlashes matters because the display name "Snare/Rim" contains a slash.
    platform::json::WriteStyle style = platform::json::WriteStyle::compactSorted();
    style.escapeSlashes = true;
    EXPECT_EQ(text, platform::json::write(expected, style));
    // The slot's keys come in sorted order.
    const auto slotKeys = sampleSlotToJson(store.preset().slots[1]);
    // Each slot key must appear after the previous one, proving sorted order inside the slot
    // object.
    size_t last = 0;
    for (const auto& [key, value] : slotKeys.items()) {
        const size_t at = text.find("\"" + key + "\":");
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last) << key;
        last = at;
    }
}

// Pasting copies everything from the clipboard slot except channel, key, mute and solo, which stay
// with the target; copy mode ends, one adoption happens, the track goes to slot 4, and the readout
// shows "5".
TEST_F(SampleStoreSlotClipboardTest, PasteTakesTheSlotButKeepsWhereTheTargetListens) {
    prepareSlot2();
    store.selectedSlotIndex.set(1);
    store.drumsSlotTrackClipboardPayload = [](int) {
        std::string text = "{\"version\":1}";
        return std::optional<SampleStore::Bytes>(SampleStore::Bytes(text.begin(), text.end()));
    };
    store.copySlotToClipboard();
    const SampleSlot copied = store.preset().slots[1];
    const SampleSlot target = store.preset().slots[4];

    store.selectedSlotIndex.set(4);
    store.copySourceSlotIndex.set(2);
    adopted.clear();
    store.pasteSlotFromClipboard();
    const SampleSlot& pasted = store.preset().slots[4];
    SampleSlot expected = copied;
    expected.channel = target.channel;
    expected.key = target.key;
    expected.mute = target.mute;
    expected.solo = target.solo;
    EXPECT_EQ(pasted, expected);
    EXPECT_EQ(pasted.sampleID, "copied1");
    EXPECT_FALSE(store.copySourceSlotIndex());
    EXPECT_EQ(adopted.size(), 1u);
    EXPECT_EQ(pastedTracks, (std::vector<std::pair<int, std::string>>{{4, "{\"version\":1}"}}));
    EXPECT_EQ(store.lastChangedControlInfo()->name, "SLOT PASTED");
    EXPECT_EQ(store.lastChangedControlInfo()->value, "5");
    EXPECT_EQ(store.undoStack().size(), 1u);
    store.undo();
    EXPECT_EQ(store.preset().slots[4], target);

    // Into the slot that was copied: unchanged, but still one step and a readout.
    store.selectedSlotIndex.set(1);
    store.clearHistory();
    store.pasteSlotFromClipboard();
    EXPECT_EQ(store.preset().slots[1], copied);
    EXPECT_EQ(store.undoStack().size(), 1u);
    EXPECT_EQ(store.lastChangedControlInfo()->value, "2");
}

// A format_version above 1 reads as empty, a non-numeric or missing one is accepted, "steps_track"
// is passed on only when it is an object, and an object without "slot" is read as the slot itself,
// so {} pastes default values.
TEST_F(SampleStoreSlotClipboardTest, FileFormsThatPasteAndThatReadAsEmpty) {
    struct Case {
        std::string name;
        std::string file;
        bool pastes;
        std::optional<std::string> track;
        int64_t filterLpf = 100;
    };
    const std::string slot = "{\"filter_lpf\":33}";
    const std::vector<Case> cases{
        {"full form", "{\"format_version\":1,\"slot\":" + slot + "}", true, std::nullopt, 33},
        {"newer version", "{\"format_version\":2,\"slot\":" + slot + "}", false, std::nullopt},
        {"version as text", "{\"format_version\":\"abc\",\"slot\":" + slot + "}", true, std::nullopt, 33},
        {"version missing", "{\"slot\":" + slot + ",\"steps_track\":{\"b\":1,\"a\":[2]}}", true,
         "{\"a\":[2],\"b\":1}", 33},
        {"track not an object", "{\"slot\":" + slot + ",\"steps_track\":[1]}", true, std::nullopt, 33},
        {"slot not an object", "{\"slot\":[1]}", false, std::nullopt},
        {"bare slot", slot, true, std::nullopt, 33},
        {"empty object", "{}", true, std::nullopt, SampleSlot{}.filterLpf},
        {"not JSON", "slot", false, std::nullopt},
        {"array", "[1]", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.dialog.set(std::nullopt);
        store.clearHistory();
        pastedTracks.clear();
        SamplePreset p = store.preset();
        // The target is reset per case with a cutoff of 55 and mute on, so kept fields (channel 3,
        // key 62, mute) and a changed cutoff are both visible.
        p.slots[2] = makeDefaultSampleSlot(3, 62);
        p.slots[2].filterLpf = 55;
        p.slots[2].mute = true;
        store.preset.set(p);
        store.selectedSlotIndex.set(2);
        testing::writeText(clipboardFile(), c.file);
        store.pasteSlotFromClipboard();
        if (!c.pastes) {
            EXPECT_EQ(alertTitle(), "Paste slot");
            EXPECT_EQ(alertMessage(), "The slot clipboard is empty.");
            EXPECT_FALSE(store.canUndo());
            EXPECT_EQ(store.preset().slots[2].filterLpf, 55);
            continue;
        }
        EXPECT_FALSE(store.dialog());
        EXPECT_EQ(store.preset().slots[2].filterLpf, c.filterLpf);
        EXPECT_EQ(store.preset().slots[2].channel, 3);
        EXPECT_EQ(store.preset().slots[2].key, 62);
        EXPECT_TRUE(store.preset().slots[2].mute);
        if (c.track) {
            ASSERT_EQ(pastedTracks.size(), 1u);
            EXPECT_EQ(pastedTracks[0].second, *c.track);
        } else {
            EXPECT_TRUE(pastedTracks.empty());
        }
    }
}

// With HOME empty and XDG_DATA_HOME unset there is no storage root, so copy alerts, paste reads as
// empty and no content is reported.
TEST_F(SampleStoreSlotClipboardTest, NoStorageRootMeansNoClipboard) {
    ::setenv("HOME", "", 1);
    ::unsetenv("XDG_DATA_HOME");
    store.copySlotToClipboard();
    EXPECT_EQ(alertTitle(), "Copy slot");
    EXPECT_EQ(alertMessage(), "Could not write the slot to the clipboard.");
    store.pasteSlotFromClipboard();
    EXPECT_EQ(alertMessage(), "The slot clipboard is empty.");
    EXPECT_FALSE(store.slotClipboardHasContent());
}

TEST_F(SampleStoreSlotClipboardTest, UnwritableClipboardFolderShowsTheCopyAlert) {
    // A plain file where the clipboard folder belongs makes the write fail.
    testing::writeText(env.root() / "SlotClipboard", "a file where the folder belongs");
    store.copySlotToClipboard();
    EXPECT_EQ(alertMessage(), "Could not write the slot to the clipboard.");
}

} // namespace
} // namespace kep
