// The requests the store raises, with their exact texts, and how their answers behave when the
// dialog layer runs them the way it does (clear first, then run).

#include "SequencerStoreTestSupport.h"

#include "Shared/Sequencer/ChordProgressionPreset.h"
#include "platform/StorageFolders.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kep::testing {
namespace {

namespace fs = std::filesystem;
using Kind = StepsDialogRequest::Kind;

// Each test gets a store whose preset folder lies in a fresh temporary folder. That folder is not
// created until something is saved.
class RequestsTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        auto made = platform::makeTemporaryFolder("kep-sequencer-requests-");
        ASSERT_TRUE(made);
        folder = *made;
        store = std::make_unique<SequencerStore>(loop, documentWithTracks(2), &defaults,
                                                 SequencerPresetFiles(folder / "Kep Steps"));
    }
    void TearDown() override
    {
        StoreTest::TearDown();
        std::error_code error;
        fs::remove_all(folder, error);
    }

    // What the dialog layer does when the user confirms with the field's text.
    bool confirm(const std::string& text)
    {
        // The answer is gated on acceptsConfirmation, and a refused answer leaves the dialog open.
        // On acceptance the dialog is cleared before onConfirm runs, so an alert raised by the
        // answer stays shown.
        const StepsDialogRequest request = *store->dialog();
        if (!request.acceptsConfirmation(text))
            return false;
        store->dialog.set(std::nullopt);
        request.onConfirm(text);
        return true;
    }
    fs::path presetFile(const std::string& name) const { return folder / "Kep Steps" / "Presets" / (name + ".json"); }
    // Writes files p0.json to p(count-1).json straight to disk, bypassing the store, to reach the
    // folder's entry limit.
    void fillFolder(const std::string& sub, int count)
    {
        fs::create_directories(folder / "Kep Steps" / sub);
        for (int i = 0; i < count; ++i)
            std::ofstream(folder / "Kep Steps" / sub / ("p" + std::to_string(i) + ".json")) << "{}";
    }

    fs::path folder;
};

void expectRequest(const StepsDialogRequest& r, Kind kind, const std::string& title,
                   const std::optional<std::string>& message, const std::string& confirmLabel,
                   const std::string& cancelLabel, const std::string& placeholder, const std::string& initialText,
                   bool requiresText, bool fullscreen, bool globalAccent)
{
    // Besides checking the given texts, every request must have a 36-character id, no accent
    // colour override and a non-empty onConfirm.
    EXPECT_EQ(r.id.size(), 36u);
    EXPECT_EQ(r.kind, kind);
    EXPECT_EQ(r.title, title);
    EXPECT_EQ(r.message, message);
    EXPECT_EQ(r.confirmLabel, confirmLabel);
    EXPECT_EQ(r.cancelLabel, cancelLabel);
    EXPECT_EQ(r.placeholder, placeholder);
    EXPECT_EQ(r.initialText, initialText);
    EXPECT_EQ(r.promptRequiresNonEmptyInput, requiresText);
    EXPECT_EQ(r.prefersFullscreen, fullscreen);
    EXPECT_EQ(r.prefersGlobalAccent, globalAccent);
    EXPECT_EQ(r.accentColorHexOverride, std::nullopt);
    EXPECT_TRUE(r.onConfirm);
}

TEST_F(RequestsTest, SavePromptsCarryTheirTexts)
{
    store->currentPresetName.set("Groove");
    store->promptSavePreset();
    ASSERT_TRUE(store->dialog());
    expectRequest(*store->dialog(), Kind::prompt, "Save preset", "Preset name:", "Save", "Cancel", "Preset name",
                  "Groove", true, false, true);
    const std::string firstID = store->dialog()->id;

    store->promptSaveChordProgression(); // replaces the pending one without running it
    ASSERT_TRUE(store->dialog());
    expectRequest(*store->dialog(), Kind::prompt, "Save chord progression", "Preset name:", "Save", "Cancel",
                  "Preset name", "", true, false, true);
    // Each request gets its own id, so a replaced prompt is distinguishable from the new one.
    EXPECT_NE(store->dialog()->id, firstID);
    // Raising prompts alone creates no folder on disk.
    EXPECT_FALSE(fs::exists(folder / "Kep Steps"));
}

TEST_F(RequestsTest, ConfirmingTheSavePrompt)
{
    store->promptSavePreset();
    // Whitespace-only text is refused, while surrounding whitespace is trimmed from an accepted
    // name.
    EXPECT_FALSE(confirm(" \n\t "));
    EXPECT_TRUE(store->dialog()); // still open
    EXPECT_TRUE(confirm("  My Beat \n"));
    EXPECT_EQ(store->dialog(), std::nullopt);
    EXPECT_TRUE(fs::exists(presetFile("My Beat")));
    EXPECT_EQ(store->currentPresetName(), "My Beat");

    store->promptSavePreset();
    EXPECT_EQ(store->dialog()->initialText, "My Beat");
    // The typed "dEfAuLt" is saved and named "Default".
    EXPECT_TRUE(confirm("dEfAuLt"));
    EXPECT_TRUE(fs::exists(presetFile("Default")));
    EXPECT_EQ(store->currentPresetName(), "Default");
}

TEST_F(RequestsTest, RefusedSavesRaiseAlerts)
{
    struct Case {
        std::function<void()> act;
        std::string title;
        std::string message;
    };
    // Both folders hold 100 files, so any save under a new name reaches the limit. Each case
    // clears the dialog first, so the assertion sees only the alert that this case raised.
    fillFolder("Presets", 100);
    fillFolder("ChordProgressions", 100);
    const std::vector<Case> cases{
        {[&] { store->savePreset("   "); }, "Save preset", "Preset name cannot be empty."},
        {[&] { store->savePreset("New one"); }, "Save preset", "Max 100 presets reached."},
        {[&] { store->saveChordProgression(""); }, "Save chord progression", "Preset name cannot be empty."},
        {[&] { store->saveChordProgression("New one"); }, "Save chord progression", "Max 100 presets reached."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + " / " + c.message);
        store->dialog.set(std::nullopt);
        c.act();
        ASSERT_TRUE(store->dialog());
        expectRequest(*store->dialog(), Kind::alert, c.title, c.message, "OK", "Cancel", "", "", false, false, false);
    }
    // No refused save changes currentPresetName.
    EXPECT_EQ(store->currentPresetName(), "");

    // An alert raised by a confirmation stays shown.
    store->promptSavePreset();
    EXPECT_TRUE(confirm("Another"));
    ASSERT_TRUE(store->dialog());
    EXPECT_EQ(store->dialog()->message, "Max 100 presets reached.");

    // Saving over an existing name (in another case) is always allowed.
    store->dialog.set(std::nullopt);
    // "P7" matches the existing p7.json despite the case difference, so the limit does not apply,
    // and the name is kept as typed.
    store->savePreset("P7");
    EXPECT_EQ(store->dialog(), std::nullopt);
    EXPECT_EQ(store->currentPresetName(), "P7");
}

TEST_F(RequestsTest, ChordProgressionsSaveTheSceneChords)
{
    store->promptSaveChordProgression();
    EXPECT_TRUE(confirm("Pads"));
    const fs::path file = folder / "Kep Steps" / "ChordProgressions" / "Pads.json";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const auto chords = ChordProgressionPreset::read(text.str());
    ASSERT_TRUE(chords);
    // The saved chords come from the fixture document's scenes: scene 0 holds 60, 64, 67 and scene
    // 3 holds 51, 58.
    EXPECT_EQ((*chords)[0], (NoteChord{60, 64, 67}));
    EXPECT_EQ((*chords)[3], (NoteChord{51, 58}));
    EXPECT_EQ(store->currentPresetName(), ""); // no store field changes
}

TEST_F(RequestsTest, PreservedStateNotice)
{
    const std::string newer = "This project was saved with a newer version of Kep Steps and cannot be loaded here. "
                              "Its data is preserved: saving the project will keep it unchanged. Update Kep Steps to "
                              "load it, or replace it with the current state.";
    const std::string unreadable = "The preset stored in this project could not be read. Its data is preserved: "
                                   "saving the project will keep it unchanged. You can replace it with the current "
                                   "state.";
    // Any unsupportedVersion outcome picks the newer-version text, even one with an empty version.
    // Every other outcome, success included, gets the unreadable text.
    const std::vector<std::pair<PresetLoadOutcome, std::string>> cases{
        {PresetLoadOutcome::unsupportedVersion("v15"), newer},
        {PresetLoadOutcome::unsupportedVersion(""), newer},
        {PresetLoadOutcome::corruptData(), unreadable},
        {PresetLoadOutcome::success(), unreadable},
    };
    for (const auto& [outcome, message] : cases) {
        store->hostedPreservedStateOutcome = outcome;
        store->presentPreservedStateNotice();
        ASSERT_TRUE(store->dialog());
        expectRequest(*store->dialog(), Kind::confirm, "Preset not loaded", message, "Replace", "Keep", "", "", false,
                      false, true);
    }

    int overwrites = 0;
    store->hostedPreservedStateOverwriteConfirmed = [&] { ++overwrites; };
    store->hostedPreservedStateBlob = SequencerStore::Bytes{7};
    // "Keep" is just the dialog being cleared, and the preserved blob survives it. Confirming with
    // any text drops the blob and calls the overwrite callback exactly once.
    store->dialog.set(std::nullopt); // "Keep"
    EXPECT_TRUE(store->hostedPreservedStateBlob);
    store->presentPreservedStateNotice();
    EXPECT_TRUE(confirm("ignored"));
    EXPECT_EQ(store->hostedPreservedStateBlob, std::nullopt);
    EXPECT_EQ(overwrites, 1);
}

TEST_F(RequestsTest, DropdownBuilder)
{
    std::string askedFor;
    int chosen = 0;
    // The builder runs immediately with the anchor, and its items go into the request unchanged
    // apart from their generated 36-character ids.
    store->showStepsDropdown(
        "ANCHOR",
        [&](const std::string& anchor) {
            askedFor = anchor;
            return std::vector<StepsDropdownItem>{StepsDropdownItem::make("One", [&] { ++chosen; })};
        },
        true);
    ASSERT_TRUE(store->dropdown());
    const StepsDropdownRequest& r = *store->dropdown();
    EXPECT_EQ(askedFor, "ANCHOR");
    EXPECT_EQ(r.id.size(), 36u);
    EXPECT_EQ(r.anchorID, "ANCHOR");
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(r.items[0].label, "One");
    EXPECT_EQ(r.items[0].id.size(), 36u);
    EXPECT_FALSE(r.items[0].onDelete);
    EXPECT_TRUE(r.vertical);
    EXPECT_TRUE(r.presetStyle);
    EXPECT_EQ(r.width, std::nullopt);
    EXPECT_TRUE(r.verticalAlignLeading);
    EXPECT_FALSE(r.opensUpward);
    EXPECT_EQ(r.gridColumns, std::nullopt);
    EXPECT_FALSE(r.sticky);
    EXPECT_EQ(r.gridCellSize, std::nullopt);
    EXPECT_FALSE(r.borderedCells);
    EXPECT_FALSE(r.horizontalAlignTrailing);
    EXPECT_EQ(r.horizontalOffset, 0.0);
    EXPECT_FALSE(r.chromeless);
    EXPECT_FALSE(r.verticalNoScroll);
    EXPECT_EQ(r.verticalOffset, 0.0);
    EXPECT_EQ(r.activeBackground, std::nullopt);
    EXPECT_EQ(r.activeForeground, std::nullopt);
    r.items[0].action();
    EXPECT_EQ(chosen, 1);

    // Closing the last modal closes the dropdown.
    store->activeModal.set(KepModal::chord);
    EXPECT_TRUE(store->dropdown());
    store->activeModal.set(std::nullopt);
    EXPECT_EQ(store->dropdown(), std::nullopt);
}

TEST_F(RequestsTest, AnswersAfterTheStoreIsGoneDoNothing)
{
    store->promptSavePreset();
    // Both requests are copied while the store is alive. Their onConfirm answers, run after the
    // store is destroyed, must do nothing: no preset file is written.
    const StepsDialogRequest save = *store->dialog();
    store->hostedPreservedStateBlob = SequencerStore::Bytes{1};
    store->presentPreservedStateNotice();
    const StepsDialogRequest notice = *store->dialog();
    store.reset();
    save.onConfirm("Late");
    notice.onConfirm("");
    EXPECT_FALSE(fs::exists(presetFile("Late")));
}

} // namespace
} // namespace kep::testing
