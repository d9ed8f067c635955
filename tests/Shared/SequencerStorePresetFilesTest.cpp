// The preset and chord-progression lists: their entries, loading from them, deleting with a
// confirmation and the list reopened, and loading preset bytes.

#include "SequencerStoreTestSupport.h"

#include "Shared/Sequencer/ChordProgressionPreset.h"
#include "Shared/Sequencer/PresetJson.h"
#include "platform/StorageFolders.h"

#include <filesystem>

namespace kep::testing {
namespace {

namespace fs = std::filesystem;
constexpr auto kStorePresets = SequencerFileKind::presets;
constexpr auto kStoreChords = SequencerFileKind::chordProgressions;

// The fixture replaces the base store with one whose preset files live under a fresh temporary
// folder. files is optional because it can only be built once that folder is known.
class PresetListTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        auto made = platform::makeTemporaryFolder("kep-sequencer-lists-");
        ASSERT_TRUE(made);
        folder = *made;
        files.emplace(folder / "Kep Steps");
        store = std::make_unique<SequencerStore>(loop, documentWithTracks(2), &defaults, *files);
    }
    void TearDown() override
    {
        StoreTest::TearDown();
        std::error_code error;
        fs::remove_all(folder, error);
    }
    void write(SequencerFileKind kind, const std::string& name, const std::string& text)
    {
        std::error_code error;
        // ASSERT inside a void helper returns only from the helper, so the calling test keeps
        // running after a failed write.
        ASSERT_TRUE(files->writeStoredFile(name, kind, text, error));
    }
    std::vector<std::string> labels() const
    {
        // Requires a dropdown to be shown; dropdown() is dereferenced without a check.
        std::vector<std::string> out;
        for (const StepsDropdownItem& item : store->dropdown()->items)
            out.push_back(item.label);
        return out;
    }
    // What the dropdown layer does when an entry is chosen or deleted.
    void choose(size_t index)
    {
        // The item is copied before the dropdown is cleared, because clearing destroys the items
        // vector. The action then runs with no dropdown pending, so any dropdown or dialog it
        // raises is left in place.
        const StepsDropdownItem item = store->dropdown()->items.at(index);
        store->dropdown.set(std::nullopt);
        item.action();
    }
    void remove(size_t index)
    {
        const StepsDropdownItem item = store->dropdown()->items.at(index);
        store->dropdown.set(std::nullopt);
        item.onDelete();
    }
    void confirmDialog()
    {
        // Same order as choose: copy, clear, then answer with the request's initial text, so a
        // dropdown reopened by the answer survives.
        const StepsDialogRequest request = *store->dialog();
        store->dialog.set(std::nullopt);
        request.onConfirm(request.initialText);
    }

    fs::path folder;
    std::optional<SequencerPresetFiles> files;
};

TEST_F(PresetListTest, EmptyListsSaySo)
{
    // An empty list shows one placeholder entry with no delete action. Choosing it only closes the
    // list. The preset list is not leading-aligned, but the chord list is.
    store->showPresetListDropdown("TOP");
    ASSERT_TRUE(store->dropdown());
    EXPECT_EQ(labels(), (std::vector<std::string>{"No saved presets"}));
    EXPECT_FALSE(store->dropdown()->items[0].onDelete);
    EXPECT_FALSE(store->dropdown()->verticalAlignLeading);
    choose(0);
    store->showChordProgressionListDropdown("POOL");
    EXPECT_EQ(labels(), (std::vector<std::string>{"No chord progression presets"}));
    EXPECT_TRUE(store->dropdown()->verticalAlignLeading);
    EXPECT_EQ(store->dropdown()->anchorID, "POOL");
}

TEST_F(PresetListTest, ChoosingAPresetLoadsIt)
{
    Preset bass = documentWithTracks(3);
    bass.swingPercent = 61;
    write(kStorePresets, "bass", PresetJson::encode(bass));
    write(kStorePresets, "Acid line with a name well beyond thirty characters", PresetJson::encode(documentWithTracks(1)));
    // An unsupported version is still listed. swingPercent is changed inside an undo transaction,
    // so there is history for the later load to discard.
    write(kStorePresets, "Newer", R"({"version":"v99"})");
    store->currentPresetName.set("bass");
    store->beginUndoTransaction("Swing");
    store->setSwingPercent(70);
    store->endUndoTransaction();

    store->showPresetListDropdown("TOP");
    EXPECT_EQ(labels(),
              (std::vector<std::string>{"Acid line with a name well bey", "Newer", "bass"})); // capitals first
    const auto& items = store->dropdown()->items;
    EXPECT_FALSE(items[0].active);
    // Only the entry named by currentPresetName is marked active, and preset entries carry a
    // delete action but no press highlight.
    EXPECT_TRUE(items[2].active);
    EXPECT_FALSE(items[2].pressHighlight);
    EXPECT_TRUE(items[2].onDelete);

    choose(1); // a newer version: nothing changes, nothing is shown
    EXPECT_EQ(store->preset().swingPercent, 70);
    EXPECT_EQ(store->currentPresetName(), "bass");
    EXPECT_EQ(store->dialog(), std::nullopt);

    store->showPresetListDropdown("TOP");
    choose(0);
    EXPECT_EQ(store->preset().tracks.size(), 1u);
    EXPECT_EQ(store->currentPresetName(), "Acid line with a name well beyond thirty characters");
    store->showPresetListDropdown("TOP");
    choose(2);
    EXPECT_EQ(store->preset().swingPercent, 61);
    EXPECT_EQ(store->currentPresetName(), "bass");
    // Loading from the list replaces the history instead of adding an undo step.
    EXPECT_FALSE(store->canUndo()); // the history starts again
}

TEST_F(PresetListTest, DeletingAnEntryAsksThenReopensTheList)
{
    // The "{}" contents are never parsed: listing and deleting go by file name only.
    write(kStorePresets, "One", "{}");
    write(kStorePresets, "Two", "{}");
    store->currentPresetName.set("Two");
    store->showPresetListDropdown("TOP");
    // Deleting first closes the list and raises a confirm dialog. Confirming deletes the file,
    // clears currentPresetName because the current preset was the one deleted, and reopens the
    // list at the same anchor.
    remove(1);
    EXPECT_EQ(store->dropdown(), std::nullopt);
    ASSERT_TRUE(store->dialog());
    const StepsDialogRequest& ask = *store->dialog();
    EXPECT_EQ(ask.kind, StepsDialogRequest::Kind::confirm);
    EXPECT_EQ(ask.title, "Delete preset");
    EXPECT_EQ(ask.message, "Are you sure you want to delete the preset \"Two\"? This cannot be undone.");
    EXPECT_EQ(ask.confirmLabel, "Delete");
    EXPECT_EQ(ask.cancelLabel, "Cancel");
    EXPECT_TRUE(ask.prefersGlobalAccent);
    EXPECT_FALSE(ask.promptRequiresNonEmptyInput);
    confirmDialog();
    EXPECT_EQ(store->currentPresetName(), "");
    ASSERT_TRUE(store->dropdown());
    EXPECT_EQ(store->dropdown()->anchorID, "TOP");
    EXPECT_EQ(labels(), (std::vector<std::string>{"One"}));
    remove(0);
    confirmDialog();
    EXPECT_EQ(labels(), (std::vector<std::string>{"No saved presets"}));

    write(kStoreChords, "Pads", "[[60]]");
    store->showChordProgressionListDropdown("POOL");
    // Chord-progression entries carry the press highlight that preset entries lack.
    EXPECT_TRUE(store->dropdown()->items[0].pressHighlight);
    remove(0);
    EXPECT_EQ(store->dialog()->title, "Delete chord progression");
    EXPECT_EQ(store->dialog()->message,
              "Are you sure you want to delete the chord progression preset \"Pads\"? This cannot be undone.");
    confirmDialog();
    EXPECT_EQ(labels(), (std::vector<std::string>{"No chord progression presets"}));
}

TEST_F(PresetListTest, ChordProgressionsReplaceTheSceneChords)
{
    // "Three" holds unsorted, duplicate and out-of-range notes, and has fewer chords than there
    // are scenes.
    write(kStoreChords, "Three", "[[64, 60, 60], [200], [-1, 5]]");
    write(kStoreChords, "Same", ChordProgressionPreset::encode(ChordProgressionPreset::fromPreset(store->preset())));
    write(kStoreChords, "NoVersion", R"({"chords":[[1]]})");
    const size_t steps = store->history().snapshots.size();
    store->pendingAppPlayGlobalNoteRelease = false;

    // Three loads that change nothing: a progression equal to the current one, a record with no
    // version and a missing name. None adds a history step or sets
    // pendingAppPlayGlobalNoteRelease.
    store->loadChordProgressionNamed("Same");
    store->loadChordProgressionNamed("NoVersion");
    store->loadChordProgressionNamed("Missing");
    EXPECT_EQ(store->history().snapshots.size(), steps);
    EXPECT_FALSE(store->pendingAppPlayGlobalNoteRelease);

    store->showChordProgressionListDropdown("POOL");
    // Sorted entries are NoVersion, Same, Three, so index 2 is "Three".
    choose(2); // "Three"
    const auto& scenes = store->preset().chordPresets;
    // Each chord is sorted and deduplicated (64, 60, 60 becomes 60, 64), and notes clamp to 0..127
    // (200 becomes 127, -1 becomes 0). Scenes past the file's three chords are emptied.
    EXPECT_EQ(scenes[0].chord, (std::vector<int64_t>{60, 64}));
    EXPECT_EQ(scenes[1].chord, (std::vector<int64_t>{127}));
    EXPECT_EQ(scenes[2].chord, (std::vector<int64_t>{0, 5}));
    EXPECT_TRUE(scenes[3].chord.empty());
    EXPECT_EQ(store->preset().notesPool, (std::vector<int64_t>{60, 64})); // the active scene's new chord
    EXPECT_EQ(store->history().labels.back(), "Load chord progression");
    EXPECT_EQ(store->history().snapshots.size(), steps + 1);
}

TEST_F(PresetListTest, LoadingPresetBytes)
{
    struct Case {
        std::string text;
        PresetLoadOutcome outcome;
    };
    // Only an unsupported version is reported with its version string. Unparsable text and a v14
    // record with no body are both corrupt data.
    const std::vector<Case> cases{
        {R"({"version":"v99"})", PresetLoadOutcome::unsupportedVersion("v99")},
        {"not json", PresetLoadOutcome::corruptData()},
        {R"({"version":"v14"})", PresetLoadOutcome::corruptData()},
        {PresetJson::encode(documentWithTracks(5)), PresetLoadOutcome::success()},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes(c.text.begin(), c.text.end());
        EXPECT_EQ(store->loadPreset(bytes), c.outcome) << c.text.substr(0, 40);
    }
    EXPECT_EQ(store->preset().tracks.size(), 5u);
    // Only the successful case changes the preset, and loadPreset adds no undo label beyond
    // "initial".
    EXPECT_EQ(store->history().labels, (std::vector<std::string>{"initial"}));
}

} // namespace
} // namespace kep::testing
