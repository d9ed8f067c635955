// The preset dialog's store side on a temporary storage root and bundle: opening at the current
// preset, taps and double taps, arrow keys, saving with the overwrite question and the 1000-preset
// limit, folders and deletions, with every message the dialog raises.

#include <nlohmann/json.hpp>

#include "SampleStoreFixture.h"
#include "Shared/Library/PresetStorage.h"
#include "Shared/SamplePresetJson.h"
#include "tests/Shared/LibraryTestSupport.h"

namespace kep {
namespace {

namespace fs = std::filesystem;
using testing::LibraryTestEnvironment;
using testing::SampleStoreTestBase;
using testing::writeText;

// Builds a dialog row for a preset: the third field false marks it as a preset, while folder rows
// such as Drums and Kits carry true and open instead of loading.
PresetDialogFileEntry presetEntry(const std::string& name) { return {name, std::nullopt, false}; }

// Encodes a default preset with a chosen stored name and first-slot key, so a test can tell which
// file was loaded by reading slot 0's key; the stored name need not match the file name.
std::string presetText(const std::string& storedName, int64_t key = 60) {
    SamplePreset p = makeDefaultSamplePreset();
    p.presetName = storedName;
    p.slots[0].key = key;
    return encodeSamplePreset(p);
}

class SampleStorePresetDialogTest : public SampleStoreTestBase {
protected:
    LibraryTestEnvironment env;

    void SetUp() override {
        installHostedFakes();
        installDrumsFakes();
    }

    // Creates the user folder first when one is named; a nullopt folder writes into the presets
    // root, which the dialog lists as Home. ASSERT_TRUE here returns only from this helper, not
    // from the calling test.
    void save(const std::string& name, const PresetFolderName& folder, int64_t key = 60) {
        if (folder) createUserFolder(*folder);
        const std::string text = presetText(name, key);
        ASSERT_TRUE(writePresetFile(name, folder, std::vector<uint8_t>(text.begin(), text.end())));
    }
    // Factory presets live under the resources folder's Presets directory and all carry the stored
    // name "factory", so only their key tells them apart.
    void saveFactory(const fs::path& relative, int64_t key) {
        writeText(env.resources() / "Presets" / relative, presetText("factory", key));
    }
    std::vector<std::string> names(const std::vector<PresetDialogFileEntry>& entries) const {
        std::vector<std::string> result;
        for (const auto& e : entries) result.push_back(e.name);
        return result;
    }
    // Home and Factory appear under the fixed ids __preset_home__ and __preset_factory__, and user
    // folders under their own names, in the order the dialog lists them.
    std::vector<std::string> folderIDs() const {
        std::vector<std::string> result;
        for (const auto& f : store.presetDialogFolders()) result.push_back(f.id);
        return result;
    }
    // Sorted because directory_iterator order is unspecified.
    std::vector<std::string> filesIn(const fs::path& folder) const {
        std::vector<std::string> result;
        for (const auto& entry : fs::directory_iterator(folder)) result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }
    // Besides title and message, an alert must carry the OK/Cancel labels and must not prefer the
    // global accent. Clearing store.dialog afterwards lets the next step start with no pending
    // request.
    void expectAlert(const std::string& title, const std::string& message) {
        ASSERT_TRUE(store.dialog());
        EXPECT_EQ(store.dialog()->kind, DialogRequest::Kind::alert);
        EXPECT_EQ(store.dialog()->title, title);
        EXPECT_EQ(store.dialog()->message, message);
        EXPECT_EQ(store.dialog()->confirmLabel, "OK");
        EXPECT_EQ(store.dialog()->cancelLabel, "Cancel");
        EXPECT_FALSE(store.dialog()->prefersGlobalAccent);
        store.dialog.set(std::nullopt);
    }
    // Checks the question and answers it.
    void confirmQuestion(const std::string& title, const std::string& message, const std::string& confirmLabel) {
        ASSERT_TRUE(store.dialog());
        // The request is copied before store.dialog is cleared. This is needed because onConfirm
        // runs afterwards and may raise a new alert, as the failed folder deletion expects. Here
        // it is given an empty string.
        const DialogRequest question = *store.dialog();
        EXPECT_EQ(question.kind, DialogRequest::Kind::confirm);
        EXPECT_EQ(question.title, title);
        EXPECT_EQ(question.message, message);
        EXPECT_EQ(question.confirmLabel, confirmLabel);
        EXPECT_EQ(question.cancelLabel, "Cancel");
        EXPECT_TRUE(question.prefersGlobalAccent);
        store.dialog.set(std::nullopt);
        question.onConfirm("");
    }
};

// ---------------------------------------------------------------- opening

TEST_F(SampleStorePresetDialogTest, OpeningSelectsTheCurrentPresetsFolder) {
    // Two Kit presets and a Brushes subfolder go under Factory's Drums, with Bass in the user
    // folder Synths and Lead at Home.
    saveFactory("Drums/Kit 1.json", 61);
    saveFactory("Drums/Kit 2.json", 62);
    saveFactory("Drums/Brushes/Soft.json", 63);
    save("Bass", "Synths");
    save("Lead", std::nullopt);

    // A factory preset: Factory, its path, its row highlighted; save mode opens Home.
    store.currentPresetName.set("kit 1");
    store.currentPresetFactoryPath.set(std::vector<std::string>{"Drums"});
    store.openPresetDialog(PresetDialogMode::load);
    EXPECT_TRUE(store.isPresetDialogPresented());
    // In load mode Factory sits between Home and the user folders.
    EXPECT_EQ(folderIDs(), (std::vector<std::string>{"__preset_home__", "__preset_factory__", "Synths"}));
    EXPECT_EQ(store.presetDialogFolderID(), "__preset_factory__");
    EXPECT_EQ(store.presetDialogPathComponents(), std::vector<std::string>{"Drums"});
    // The subfolder Brushes is listed together with the presets, here ahead of Kit 1 and Kit 2.
    EXPECT_EQ(names(store.presetDialogFiles()), (std::vector<std::string>{"Brushes", "Kit 1", "Kit 2"}));
    EXPECT_EQ(store.presetDialogSelectedFile(), "Kit 1");

    // Save mode drops Factory from the list and starts at Home with an empty path and no
    // selection, even while a factory preset is current.
    store.openPresetDialog(PresetDialogMode::save);
    EXPECT_EQ(folderIDs(), (std::vector<std::string>{"__preset_home__", "Synths"}));
    EXPECT_EQ(store.presetDialogFolderID(), "__preset_home__");
    EXPECT_TRUE(store.presetDialogPathComponents().empty());
    EXPECT_EQ(store.presetDialogSelectedFile(), std::nullopt);

    // A library preset in a user folder, named in another spelling.
    store.currentPresetFactoryPath.set(std::nullopt);
    store.currentPresetName.set("BASS");
    store.currentPresetFolderName.set("Synths");
    store.openPresetDialog(PresetDialogMode::load);
    EXPECT_EQ(store.presetDialogFolderID(), "Synths");
    EXPECT_EQ(store.presetDialogSelectedFile(), "Bass");

    // Its folder was deleted meanwhile: Home with an empty path.
    fs::remove_all(env.presets() / "Synths");
    store.openPresetDialog(PresetDialogMode::load);
    EXPECT_EQ(store.presetDialogFolderID(), "__preset_home__");
    EXPECT_EQ(names(store.presetDialogFiles()), std::vector<std::string>{"Lead"});
    EXPECT_EQ(store.presetDialogSelectedFile(), std::nullopt);
}

TEST_F(SampleStorePresetDialogTest, OpeningClosesTheOtherDialogs) {
    // Each piece of state the preset dialog must replace is set up here: a copy source, a
    // dropdown, the load dialog, the waveform editor with an audition playing, and a remembered
    // tap.
    putSample(0, {0, 16, 32}, 32000);
    store.toggleCopySource();
    store.dropdown.set(DropdownRequest{});
    store.isLoadDialogPresented.set(true);
    store.openWaveformEditor();
    store.startWaveformAudition();
    store.lastPresetDialogTapName = "x";
    // Clearing calls means the counts below see only what openPresetDialog triggers, which is one
    // end for each audition.
    calls.clear();
    store.openPresetDialog(PresetDialogMode::load);
    EXPECT_FALSE(store.copySourceSlotIndex());
    EXPECT_FALSE(store.dropdown());
    EXPECT_FALSE(store.isLoadDialogPresented());
    EXPECT_FALSE(store.isWaveformDialogPresented());
    EXPECT_FALSE(store.waveformAuditionPlaying());
    EXPECT_EQ(countCalls("endAudition"), 1u);
    EXPECT_EQ(countCalls("endWaveformAudition"), 1u);
    EXPECT_EQ(store.lastPresetDialogTapName, std::nullopt);
}

// ---------------------------------------------------------------- loading

TEST_F(SampleStorePresetDialogTest, TapsLoadAndADoubleTapCloses) {
    // Keys 61 and 62 show which preset each tap actually loaded.
    save("Alpha", "Kits", 61);
    save("Beta", "Kits", 62);
    store.openPresetDialog(PresetDialogMode::load);
    store.selectPresetDialogFolder("Kits");
    // Each case taps Alpha and then taps a second preset after a gap. A second tap on the same
    // name 0.3 s later closes the dialog and one 0.4 s later does not, while a different name
    // never closes it.
    struct Case {
        const char* name;
        std::string second;
        double gap;
        bool closes;
    } cases[] = {
        {"same preset 0.3 s later", "Alpha", 0.3, true},
        {"same preset 0.4 s later", "Alpha", 0.4, false},
        {"another preset 0.1 s later", "Beta", 0.1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog is re-presented and adopted cleared at the start of each case, so an earlier
        // case's close or loads cannot leak into the next.
        store.isPresetDialogPresented.set(true);
        pause();
        adopted.clear();
        store.openPresetDialogEntry(presetEntry("Alpha"));
        // The gap between the two taps is advanced on the fixture's loop.
        loop.advance(c.gap);
        store.openPresetDialogEntry(presetEntry(c.second));
        EXPECT_EQ(adopted.size(), 2u);  // every tap loads
        EXPECT_EQ(store.isPresetDialogPresented(), !c.closes);
        EXPECT_EQ(slot(0).key, c.second == "Alpha" ? 61 : 62);
        EXPECT_EQ(store.presetDialogSelectedFile(), c.second);
        EXPECT_EQ(store.currentPresetName(), c.second);
        EXPECT_EQ(store.currentPresetFolderName(), "Kits");
        EXPECT_EQ(store.currentPresetFactoryPath(), std::nullopt);
    }
}

TEST_F(SampleStorePresetDialogTest, ThePresetTakesItsFileNameAndKeepsTheInputSettings) {
    save("On Disk", std::nullopt, 70);
    // Input mode and theme are changed in the live preset beforehand, to show that loading another
    // preset keeps them.
    SamplePreset p = store.preset();
    p.recInputMode = 2;
    p.themeId = "mine";
    store.preset.set(p);
    store.openPresetDialog(PresetDialogMode::load);
    store.openPresetDialogEntry(presetEntry("On Disk"));
    EXPECT_EQ(store.preset().presetName, "On Disk");
    EXPECT_EQ(store.preset().recInputMode, 2);
    EXPECT_EQ(store.preset().themeId, "mine");
    // A single tap loads the preset but leaves the dialog open.
    EXPECT_TRUE(store.isPresetDialogPresented());

    // The stored name differs from the file name, and after loading presetName follows the file
    // name "Renamed".
    const std::string text = presetText("Stored Inside", 71);
    writeText(env.presets() / "Renamed.json", text);
    // The file was written outside the store, so the listing is refreshed before its entry is
    // tapped.
    store.refreshPresetDialogFiles();
    store.openPresetDialogEntry(presetEntry("Renamed"));
    EXPECT_EQ(store.preset().presetName, "Renamed");
    EXPECT_EQ(slot(0).key, 71);
}

TEST_F(SampleStorePresetDialogTest, FactoryPresetsOpenFoldersAndLoad) {
    saveFactory("Drums/Kit 1.json", 61);
    store.openPresetDialog(PresetDialogMode::load);
    store.selectPresetDialogFolder("__preset_factory__");
    // The Factory root holds only the Drums folder, reported with its folder flag set.
    ASSERT_EQ(store.presetDialogFiles(), (std::vector<PresetDialogFileEntry>{{"Drums", std::nullopt, true}}));
    store.openPresetDialogEntry(store.presetDialogFiles()[0]);
    EXPECT_EQ(store.presetDialogPathComponents(), std::vector<std::string>{"Drums"});
    store.openPresetDialogEntry(presetEntry("Kit 1"));
    EXPECT_EQ(slot(0).key, 61);
    EXPECT_EQ(store.currentPresetName(), "Kit 1");
    // A factory preset has no user folder name; its location is kept as the factory path instead.
    EXPECT_EQ(store.currentPresetFolderName(), std::nullopt);
    EXPECT_EQ(store.currentPresetFactoryPath(), std::vector<std::string>{"Drums"});

    // Going up clears the selection along with the path.
    store.presetDialogGoUp();
    EXPECT_TRUE(store.presetDialogPathComponents().empty());
    EXPECT_EQ(store.presetDialogSelectedFile(), std::nullopt);
}

TEST_F(SampleStorePresetDialogTest, PresetsThatCannotBeLoadedSaySo) {
    writeText(env.presets() / "Broken.json", "{ not json");
    // A valid preset is wrapped under kep_sample with format_version 2, which the store treats as
    // written by a newer version.
    nlohmann::json newer{{"kep_sample", nlohmann::json::parse(presetText("Newer"))}, {"format_version", 2}};
    writeText(env.presets() / "Newer.json", newer.dump());
    save("Good", std::nullopt);
    store.openPresetDialog(PresetDialogMode::load);
    store.openPresetDialogEntry(presetEntry("Good"));
    // The loaded Good preset is the baseline that every failed load below must leave untouched.
    const SamplePreset loaded = store.preset();

    // Broken holds invalid JSON, Missing has no file at all, and Newer has the higher format
    // version. The first two share the generic message.
    const struct {
        std::string name;
        std::string message;
    } cases[] = {
        {"Broken", "Could not load \"Broken\"."},
        {"Missing", "Could not load \"Missing\"."},
        {"Newer",
         "\"Newer\" was created with a newer version of Kep Sample and can't be loaded by this version. Please "
         "update the app to load it."},
    };
    for (const auto& c : cases) {
        pause();
        store.openPresetDialogEntry(presetEntry(c.name));
        expectAlert("Load preset", c.message);
        EXPECT_EQ(store.preset(), loaded);
        EXPECT_EQ(store.currentPresetName(), "Good");
        EXPECT_EQ(store.presetDialogSelectedFile(), "Good");
        EXPECT_EQ(store.lastPresetDialogTapName, c.name);  // the tap is remembered
        EXPECT_TRUE(store.isPresetDialogPresented());
    }
}

TEST_F(SampleStorePresetDialogTest, ArrowKeysStepThroughThePresets) {
    // Kits holds the subfolder Sub and the presets A and B, so steps pass over the folder row.
    saveFactory("Kits/Sub/x.json", 1);
    saveFactory("Kits/A.json", 61);
    saveFactory("Kits/B.json", 62);
    store.openPresetDialog(PresetDialogMode::load);
    store.selectPresetDialogFolder("__preset_factory__");
    EXPECT_FALSE(store.stepPresetDialogSelection(1));  // only a folder here
    store.openPresetDialogEntry({"Kits", std::nullopt, true});

    // Every step that lands on a preset also loads it.
    EXPECT_TRUE(store.stepPresetDialogSelection(1));  // nothing selected: down loads the first
    EXPECT_EQ(store.presetDialogSelectedFile(), "A");
    EXPECT_EQ(slot(0).key, 61);
    EXPECT_TRUE(store.stepPresetDialogSelection(1));
    EXPECT_TRUE(store.stepPresetDialogSelection(1));  // down from the last: handled, nothing changes
    EXPECT_EQ(store.presetDialogSelectedFile(), "B");
    // The reveal tick counts the two moves, onto A and then onto B. The step past the end returns
    // true but does not raise it.
    EXPECT_EQ(store.presetDialogKeyboardRevealTick(), 2);
    EXPECT_TRUE(store.isPresetDialogPresented());
    // Steps are not recorded as taps.
    EXPECT_EQ(store.lastPresetDialogTapName, std::nullopt);

    store.presetDialogSelectedFile.set(std::nullopt);
    EXPECT_TRUE(store.stepPresetDialogSelection(-1));  // up takes the last
    EXPECT_EQ(store.presetDialogSelectedFile(), "B");

    // In save mode a step only copies the name.
    save("Home One", std::nullopt);
    store.openPresetDialog(PresetDialogMode::save);
    const SamplePreset before = store.preset();
    // In save mode Home One is the only preset at Home, so one step selects it.
    EXPECT_TRUE(store.stepPresetDialogSelection(1));
    EXPECT_EQ(store.presetDialogSaveName(), "Home One");
    EXPECT_EQ(store.presetDialogSelectedFile(), "Home One");
    EXPECT_EQ(store.preset(), before);
}

// ---------------------------------------------------------------- saving

TEST_F(SampleStorePresetDialogTest, SavingWritesTheFileAndTakesTheName) {
    SamplePreset p = store.preset();
    p.themeId = "mine";
    p.slots[0].key = 64;
    store.preset.set(p);
    store.openPresetDialog(PresetDialogMode::save);
    pause();
    // Surrounding spaces are trimmed and ':' and '/' become '-'. In the file name '%' and '?' are
    // further encoded as %25 and %3F, while the preset's name keeps them.
    store.setPresetDialogSaveName("  Kick: 50% / Loop?  ");
    store.commitPresetDialogSave();

    // A new name saves without a question and closes the dialog.
    EXPECT_FALSE(store.dialog());
    EXPECT_FALSE(store.isPresetDialogPresented());
    EXPECT_EQ(filesIn(env.presets()), std::vector<std::string>{"Kick- 50%25 - Loop%3F.json"});
    const std::string saved = testing::readText(env.presets() / "Kick- 50%25 - Loop%3F.json");
    const SamplePreset reread = parseSamplePreset(saved);
    EXPECT_EQ(reread.presetName, "Kick- 50% - Loop?");
    EXPECT_EQ(reread.slots[0].key, 64);
    EXPECT_EQ(reread.themeId, std::nullopt);  // preset files carry no theme
    EXPECT_EQ(store.preset().themeId, "mine");
    EXPECT_EQ(store.preset().presetName, "Kick- 50% - Loop?");
    EXPECT_EQ(store.currentPresetName(), "Kick- 50% - Loop?");
    EXPECT_EQ(store.currentPresetFolderName(), std::nullopt);
    EXPECT_EQ(store.presetDialogSelectedFile(), "Kick- 50% - Loop?");
    // A save pushes exactly one undo step and hands the renamed preset to adopted.
    EXPECT_EQ(store.undoStack().size(), 1u);
    EXPECT_EQ(adopted.back(), store.preset());

    // Into a user folder, with a name cut to 30 characters.
    createUserFolder("Drums");
    store.openPresetDialog(PresetDialogMode::save);
    store.selectPresetDialogFolder("Drums");
    // Forty characters are cut to 30 before the file name is formed.
    store.setPresetDialogSaveName(std::string(40, 'x'));
    store.commitPresetDialogSave();
    EXPECT_EQ(filesIn(env.presets() / "Drums"), std::vector<std::string>{std::string(30, 'x') + ".json"});
    EXPECT_EQ(store.currentPresetFolderName(), "Drums");

    store.openPresetDialog(PresetDialogMode::save);
    // Whitespace alone, including a newline, counts as empty.
    store.setPresetDialogSaveName(" \n ");
    store.commitPresetDialogSave();
    expectAlert("Save preset", "Preset name cannot be empty.");
    EXPECT_EQ(store.presetDialogSaveName(), " \n ");  // the field keeps its text
}

TEST_F(SampleStorePresetDialogTest, NamesTooLongInBytesAreCutByWholeCharacters) {
    // Thirty family emoji hold 750 bytes: the name keeps as many whole characters as a file name holds.
    std::string family;
    // Each emoji is four 4-byte code points joined by three 3-byte zero-width joiners: 16 + 9 = 25
    // bytes.
    for (int i = 0; i < 30; ++i) family += "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    store.openPresetDialog(PresetDialogMode::save);
    store.setPresetDialogSaveName(family);
    store.commitPresetDialogSave();
    EXPECT_FALSE(store.dialog());
    const std::string saved = store.currentPresetName();
    // A prefix whose length is a multiple of 25 bytes means no emoji was split, and the file name
    // still fits 255 bytes.
    EXPECT_EQ(saved, family.substr(0, saved.size()));
    EXPECT_EQ(saved.size() % 25, 0u);
    EXPECT_GT(saved.size(), 0u);
    ASSERT_EQ(filesIn(env.presets()).size(), 1u);
    EXPECT_LE(filesIn(env.presets())[0].size(), 255u);

    // A folder made from the same overlong name is accepted under a shortened name, and the dialog
    // selects it.
    store.createPresetFolderFromPrompt(family);
    EXPECT_FALSE(store.dialog());
    ASSERT_TRUE(store.presetDialogFolders().back().folderName);
    EXPECT_EQ(store.presetDialogFolderID(), *store.presetDialogFolders().back().folderName);
}

TEST_F(SampleStorePresetDialogTest, SavingOverAnotherSpellingAsksAndTakesTheNewSpelling) {
    // KICK exists at Home, and "kick" differs only in case.
    save("KICK", std::nullopt, 61);
    store.openPresetDialog(PresetDialogMode::save);
    store.setPresetDialogSaveName("kick");
    store.commitPresetDialogSave();
    EXPECT_EQ(filesIn(env.presets()), std::vector<std::string>{"KICK.json"});  // nothing written yet
    confirmQuestion("Save preset", "overwrite ?", "Overwrite");
    // After confirming, the old spelling's file is replaced by kick.json rather than joined by it.
    EXPECT_EQ(filesIn(env.presets()), std::vector<std::string>{"kick.json"});
    EXPECT_EQ(store.currentPresetName(), "kick");
}

TEST_F(SampleStorePresetDialogTest, TheLibraryHoldsAtMostAThousandPresets) {
    fs::create_directories(env.presets() / "Many");
    // The 999 placeholder files in Many plus Existing make exactly 1000, so presets in user
    // folders count toward the limit.
    for (int i = 0; i < 999; ++i) writeText(env.presets() / "Many" / ("p" + std::to_string(i) + ".json"), "{}");
    save("Existing", std::nullopt);
    ASSERT_EQ(libraryPresetCount(), 1000);
    store.openPresetDialog(PresetDialogMode::save);
    store.setPresetDialogSaveName("New One");
    store.commitPresetDialogSave();
    expectAlert("Save preset", "Max 1000 presets reached.");
    EXPECT_EQ(findPresetFile("New One", std::nullopt), std::nullopt);

    // Overwriting still works with a full library.
    store.setPresetDialogSaveName("existing");
    store.commitPresetDialogSave();
    confirmQuestion("Save preset", "overwrite ?", "Overwrite");
    EXPECT_EQ(store.currentPresetName(), "existing");
    EXPECT_EQ(libraryPresetCount(), 1000);
}

TEST_F(SampleStorePresetDialogTest, AFailedWriteSaysSoAndKeepsTheStoredPreset) {
    save("Keep", std::nullopt, 61);
    const std::string before = testing::readText(env.presets() / "Keep.json");
    // The current name is set apart from Keep, so the checks can show a failed save does not
    // change it.
    store.currentPresetName.set("Other");
    store.openPresetDialog(PresetDialogMode::save);
    fs::permissions(env.presets(), fs::perms::owner_read | fs::perms::owner_exec);
    // The checks run inside the lambda and come back as one bool, so permissions are restored
    // before any expectation is reported.
    const bool refused = testing::withFilePermissionsEnforced([&] {
        const bool saved = store.savePresetFromDialog("Keep", std::nullopt);
        return !saved && store.dialog() && store.dialog()->message == "Could not save preset." &&
               store.preset().presetName == "Keep" && store.currentPresetName() == "Other";
    });
    fs::permissions(env.presets(), fs::perms::owner_all);
    EXPECT_TRUE(refused);
    EXPECT_EQ(testing::readText(env.presets() / "Keep.json"), before);
}

// ---------------------------------------------------------------- folders

TEST_F(SampleStorePresetDialogTest, NewFoldersAreNamedCarefully) {
    store.openPresetDialog(PresetDialogMode::load);
    store.promptNewPresetFolder();
    ASSERT_TRUE(store.dialog());
    const DialogRequest prompt = *store.dialog();
    EXPECT_EQ(prompt.kind, DialogRequest::Kind::prompt);
    EXPECT_EQ(prompt.title, "New folder");
    EXPECT_EQ(prompt.message, "Folder name:");
    EXPECT_EQ(prompt.confirmLabel, "Create");
    EXPECT_EQ(prompt.cancelLabel, "Cancel");
    EXPECT_EQ(prompt.placeholder, "Folder name");
    EXPECT_TRUE(prompt.promptRequiresNonEmptyInput);
    EXPECT_TRUE(prompt.prefersGlobalAccent);
    // The dialog is cleared before answering, so the only request left afterwards is one raised by
    // the answer.
    store.dialog.set(std::nullopt);
    prompt.onConfirm("Drums");
    EXPECT_FALSE(store.dialog());
    EXPECT_TRUE(fs::is_directory(env.presets() / "Drums"));
    EXPECT_EQ(store.presetDialogFolderID(), "Drums");

    const struct {
        std::string typed;
        std::string message;
    } refused[] = {
        {"  ", "Folder name cannot be empty."}, {"home", "already exists"},
        {"FACTORY", "already exists"},          {"dRUMS", "already exists"},
    };
    for (const auto& c : refused) {
        store.createPresetFolderFromPrompt(c.typed);
        expectAlert("New folder", c.message);
    }

    // Slashes become dashes, as they do in preset names.
    store.createPresetFolderFromPrompt("//");
    EXPECT_TRUE(fs::is_directory(env.presets() / "--"));
    EXPECT_EQ(store.presetDialogFolderID(), "--");

    fs::permissions(env.presets(), fs::perms::owner_read | fs::perms::owner_exec);
    const bool failed = testing::withFilePermissionsEnforced([&] {
        store.createPresetFolderFromPrompt("Cannot");
        return store.dialog() && store.dialog()->message == "Could not create folder.";
    });
    fs::permissions(env.presets(), fs::perms::owner_all);
    EXPECT_TRUE(failed);
}

TEST_F(SampleStorePresetDialogTest, OnlyEmptyFoldersCanBeDeleted) {
    save("Snare", "Drums");
    createUserFolder("Empty");
    store.openPresetDialog(PresetDialogMode::load);
    store.selectPresetDialogFolder("Drums");
    // The order is Home, Factory, Drums, Empty, and Drums, which holds a preset, is not deletable.
    ASSERT_EQ(store.presetDialogFolders().size(), 4u);
    EXPECT_FALSE(store.presetDialogFolders()[2].deletable);  // Drums
    EXPECT_TRUE(store.presetDialogFolders()[3].deletable);   // Empty

    // No question is raised for the fixed folders, a folder that still holds a preset, or an
    // unknown id.
    for (const auto* id : {"__preset_home__", "__preset_factory__", "Drums", "Nope"}) {
        store.confirmDeletePresetFolder(id);
        EXPECT_FALSE(store.dialog()) << id;
    }

    // After its last preset is deleted the folder may go; the selected folder falls back to Home.
    store.confirmDeletePreset("Snare");
    confirmQuestion("Delete preset", "Delete preset \"Snare\" ?", "Delete");
    EXPECT_TRUE(store.presetDialogFolders()[2].deletable);
    store.confirmDeletePresetFolder("Drums");
    confirmQuestion("Delete folder", "Delete folder \"Drums\" ?", "Delete");
    EXPECT_FALSE(fs::exists(env.presets() / "Drums"));
    // Drums was the selected folder, so the selection falls back to Home.
    EXPECT_EQ(store.presetDialogFolderID(), "__preset_home__");
    EXPECT_EQ(folderIDs(), (std::vector<std::string>{"__preset_home__", "__preset_factory__", "Empty"}));

    // Something appeared in it after the question: it stays.
    store.confirmDeletePresetFolder("Empty");
    // The file is added between the question and the answer, so emptiness is checked again when
    // the answer comes. A non-preset file also blocks the deletion.
    writeText(env.presets() / "Empty" / "notes.txt", "x");
    confirmQuestion("Delete folder", "Delete folder \"Empty\" ?", "Delete");
    expectAlert("Delete folder", "Could not delete \"Empty\".");
    EXPECT_TRUE(fs::exists(env.presets() / "Empty" / "notes.txt"));
}

TEST_F(SampleStorePresetDialogTest, DeletingTheCurrentPresetForgetsIt) {
    save("Kick", std::nullopt);
    // Two presets named Kick exist, one at Home and one in Drums, and the one in Drums is loaded.
    save("Kick", "Drums");
    store.openPresetDialog(PresetDialogMode::load);
    store.selectPresetDialogFolder("Drums");
    store.openPresetDialogEntry(presetEntry("Kick"));
    ASSERT_EQ(store.currentPresetFolderName(), "Drums");

    // The same name in another folder: the current preset stays.
    store.deletePresetConfirmed("Kick", std::nullopt);
    EXPECT_EQ(store.currentPresetName(), "Kick");
    EXPECT_EQ(store.currentPresetFolderName(), "Drums");

    // The lower-case name matches Drums' Kick in the selected folder. Because that is the current
    // preset, the current name, folder, selection and listing are all cleared.
    store.confirmDeletePreset("kick");
    confirmQuestion("Delete preset", "Delete preset \"kick\" ?", "Delete");
    EXPECT_EQ(store.currentPresetName(), "");
    EXPECT_EQ(store.currentPresetFolderName(), std::nullopt);
    EXPECT_EQ(store.presetDialogSelectedFile(), std::nullopt);
    EXPECT_TRUE(store.presetDialogFiles().empty());

    // The file is already gone, so this direct deletion fails with an alert.
    store.deletePresetConfirmed("Kick", "Drums");
    expectAlert("Delete preset", "Could not delete \"Kick\".");

    // Factory presets are never offered for deletion.
    store.selectPresetDialogFolder("__preset_factory__");
    // No question is raised while the Factory folder is selected.
    store.confirmDeletePreset("Kick");
    EXPECT_FALSE(store.dialog());
}

TEST_F(SampleStorePresetDialogTest, QuestionsAnsweredAfterTheEditorClosedDoNothing) {
    save("Kick", std::nullopt);
    std::vector<DialogRequest> questions;
    {
        // A second store on the same loop and defaults lives only inside this block, and its two
        // requests outlive it.
        SampleStore transient(loop, &defaults);
        transient.openPresetDialog(PresetDialogMode::load);
        transient.confirmDeletePreset("Kick");
        questions.push_back(*transient.dialog());
        transient.promptNewPresetFolder();
        questions.push_back(*transient.dialog());
    }
    // The delete question and the folder prompt both get "Made Later", which the prompt would read
    // as a folder name. Neither deletes nor creates anything.
    for (const auto& question : questions) question.onConfirm("Made Later");
    EXPECT_TRUE(findPresetFile("Kick", std::nullopt));
    EXPECT_FALSE(userFolderExists("Made Later"));
}

} // namespace
} // namespace kep
