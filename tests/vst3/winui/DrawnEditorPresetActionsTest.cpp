// The drawn editor's preset library actions in an opened editor with a live engine: library
// folders made and deleted through the editor's prompt and confirmation, saving with the overwrite
// question, loading from the browser, deleting presets, and the Export/Import submenu.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "vst3/winui/Dialogs/DropdownList.h"
#include "vst3/winui/Files/LibraryNames.h"
#include "vst3/winui/Files/PresetLibrary.h"
#include "vst3/winui/Files/PresetLibraryFiles.h"
#include "DrawnEditorActionsSupport.h"

namespace kep::vst3::winui {
namespace {

namespace fs = std::filesystem;
using test::ActionEditor;

// Drives the drawn editor's preset actions end to end against a real user preset folder, checking
// the files on disk, the preset library state, the browser rows and the shared modal dialog after
// each call. PresetEditor adds three helpers to ActionEditor: the library path, a prompt answer
// that sets the prompt field, reports the edit and accepts, and the preset browser. Each test or
// case builds a fresh editor, so files written in one case never reach the next. Within a test the
// calls follow a user's order: the browser is opened in load or save mode before its rows are
// used, and file choosers are given their answer before the step that opens them and then settled.
struct PresetEditor : ActionEditor {
    fs::path library() const { return userPresetsFolder(); }
    // Types into the open prompt (its field reports the text when editing ends) and accepts.
    void answerPrompt(const std::string& text) {
        // A prompt must already be open; ASSERT_TRUE returns only from this helper, so the calling
        // test goes on even when it fails.
        ASSERT_TRUE(dialog().shown);
        view->promptField->setText(text);
        // Reporting the edit before Accept follows the order of a real edit ending and then OK
        // being pressed.
        view->valueChanged(view->promptField);
        dialog().Accept();
    }
    PresetBrowser& browser() { return *view->presetBrowser; }
};

// Typed names are cleaned: outer spaces are trimmed, and a leading '.', '/', ':' and '\\' become
// '-'. A name that trims to nothing makes no folder. The directory on disk is escapeFileName of
// the cleaned name, while the browser row shows the cleaned name itself.
TEST(DrawnEditorPresetActions, NewFolderNamesAreCleanedAndTheFolderIsShown) {
    struct Case {
        std::string typed;
        std::string folder;  // the folder name as stored, empty: none is made
    };
    // Example: "  .My/Set:1  " trims to ".My/Set:1", and each of '.', '/' and ':' becomes '-',
    // giving "-My-Set-1".
    const Case cases[] = {
        {"  .My/Set:1  ", "-My-Set-1"},
        {"Drums", "Drums"},
        {"Back\\slash", "Back-slash"},
        {"   ", ""},  // OK is enabled (the raw text is not empty) but nothing is made
    };
    for (const Case& c : cases) {
        PresetEditor editor;
        // Load mode is opened first so the new folder can be listed and selected in the browser's
        // folder column.
        editor.view->TogglePresetBrowser(PresetLibrary::kLoadMode);
        editor.view->CreatePresetFolder();
        EXPECT_EQ(editor.dialog().title, "New folder");
        EXPECT_EQ(editor.dialog().okLabel, "Create");
        editor.answerPrompt(c.typed);
        if (c.folder.empty()) {
            // fs::is_empty would throw on a missing path, so the library folder exists even when
            // nothing is created; the shown folder stays Home, stored as the empty string.
            EXPECT_TRUE(fs::is_empty(editor.library())) << c.typed;
            EXPECT_EQ(editor.view->presetLibrary().currentPresetFolder, "");
            continue;
        }
        const std::string stored = escapeFileName(c.folder);
        EXPECT_TRUE(fs::is_directory(editor.library() / stored)) << c.typed;
        EXPECT_EQ(editor.view->presetLibrary().currentPresetFolder, stored);
        // Row 0 is Home and row 1 is the only created folder, which becomes the selected row.
        ASSERT_EQ(editor.browser().folderRows.size(), 2u);
        EXPECT_EQ(editor.browser().folderRows[1].label, c.folder);
        EXPECT_EQ(editor.browser().selectedFolder, 1);
    }
}

// Naming a folder that already exists creates nothing and switches to it instead. The rows are
// Home, Bass, Keys, so Keys is row 2, and the prompt closes.
TEST(DrawnEditorPresetActions, CreatingAnExistingFolderSelectsIt) {
    PresetEditor editor;
    fs::create_directories(editor.library() / "Bass");
    fs::create_directories(editor.library() / "Keys");
    editor.view->TogglePresetBrowser(PresetLibrary::kLoadMode);
    editor.view->CreatePresetFolder();
    editor.answerPrompt("Keys");
    EXPECT_EQ(editor.view->presetLibrary().currentPresetFolder, "Keys");
    EXPECT_EQ(editor.browser().selectedFolder, 2);
    EXPECT_FALSE(editor.dialog().shown);
}

// Deletion always asks first. Only deleting the folder currently shown sends the browser back to
// Home, which currentPresetFolder records as the empty string. The rows are 0 Home, 1 Bass and 2
// Keys.
TEST(DrawnEditorPresetActions, DeletingAFolderAsksAndReturnsHomeOnlyForTheShownOne) {
    struct Case {
        int row;            // folder row to delete
        bool confirm;
        bool removed;
        std::string shown;  // the shown folder afterwards
    };
    const Case cases[] = {
        {2, true, true, ""},       // the shown folder: back to Home
        {1, true, true, "Keys"},   // another folder: the shown one stays
        {2, false, false, "Keys"}, // cancelled
    };
    for (const Case& c : cases) {
        PresetEditor editor;
        fs::create_directories(editor.library() / "Bass");
        fs::create_directories(editor.library() / "Keys");
        // Keys holds a preset, so a confirmed delete must also remove a folder that is not empty.
        std::ofstream(editor.library() / "Keys" / "Lead.json") << "{}";
        editor.view->TogglePresetBrowser(PresetLibrary::kLoadMode);
        // Keys is shown in every case, so row 2 deletes the shown folder and row 1 deletes a
        // different one.
        editor.view->SelectPresetFolder(2);
        ASSERT_EQ(editor.view->presetLibrary().currentPresetFolder, "Keys");
        editor.view->DeletePresetFolder(c.row);
        const std::string name = c.row == 1 ? "Bass" : "Keys";
        EXPECT_EQ(editor.dialog().title, "Delete folder");
        EXPECT_EQ(editor.dialog().message, "Delete folder \"" + name + "\" ?");
        if (c.confirm) editor.accept();
        else editor.dismiss();
        // The folder must exist exactly when the delete was not carried out.
        EXPECT_EQ(fs::exists(editor.library() / name), !c.removed) << c.row;
        EXPECT_EQ(editor.view->presetLibrary().currentPresetFolder, c.shown) << c.row;
    }
    // Home and rows beyond the folders ask nothing.
    PresetEditor editor;
    editor.view->TogglePresetBrowser(PresetLibrary::kLoadMode);
    // With no folders, row 1 is past the end just as -1 is, and row 0 is Home, which cannot be
    // deleted.
    for (int row : {0, 1, -1}) {
        editor.view->DeletePresetFolder(row);
        EXPECT_FALSE(editor.dialog().shown) << row;
    }
}

// Save writes "<name>.json" and closes the browser. A later Save whose trimmed name matches an
// existing preset in another letter case only arms a question; the next Save then writes the file.
TEST(DrawnEditorPresetActions, SavingAsksOnceBeforeOverwritingASameNamedPreset) {
    PresetEditor editor;
    // Save mode fills the name field from the document's preset name.
    editor.view->model.document.preset_name = "Kit";
    editor.view->TogglePresetBrowser(PresetLibrary::kSaveMode);
    ASSERT_TRUE(editor.browser().IsShown());
    EXPECT_TRUE(editor.view->presetNameField->isVisible());
    EXPECT_EQ(editor.view->presetNameField->getText(), "Kit");
    editor.view->SavePresetToLibrary();
    EXPECT_TRUE(fs::exists(editor.library() / "Kit.json"));
    EXPECT_FALSE(editor.browser().IsShown());
    EXPECT_FALSE(editor.view->presetNameField->isVisible());

    // The same name in another letter case: the first Save only asks.
    editor.view->model.document.master_output_db = -6;
    editor.view->TogglePresetBrowser(PresetLibrary::kSaveMode);
    // Trimming gives "kit", which differs from the stored "Kit" only in letter case.
    editor.view->presetNameField->setText("  kit ");
    editor.view->SavePresetToLibrary();
    EXPECT_TRUE(editor.browser().overwriteArmed);
    EXPECT_TRUE(editor.browser().IsShown());
    EXPECT_FALSE(fs::exists(editor.library() / "kit.json"));
    // The second writes under the new spelling and removes the old file.
    editor.view->SavePresetToLibrary();
    EXPECT_FALSE(editor.browser().IsShown());
    EXPECT_TRUE(fs::exists(editor.library() / "kit.json"));
    EXPECT_FALSE(fs::exists(editor.library() / "Kit.json"));
    // The document takes the trimmed, newly spelled name.
    EXPECT_EQ(editor.view->model.document.preset_name, "kit");
    std::ifstream in(editor.library() / "kit.json");
    const auto saved = nlohmann::json::parse(in);
    // The saved JSON nests document fields under "kep_sample".
    EXPECT_EQ(saved["kep_sample"]["master_output_db"], -6);

    // A changed name withdraws the question.
    editor.view->TogglePresetBrowser(PresetLibrary::kSaveMode);
    // The field still holds "kit", which now exists, so this Save only arms the question.
    editor.view->SavePresetToLibrary();
    ASSERT_TRUE(editor.browser().overwriteArmed);
    // Editing the name clears both the browser flag and the library's asked flag, so a following
    // Save starts over.
    editor.view->PresetNameEdited();
    EXPECT_FALSE(editor.browser().overwriteArmed);
    EXPECT_FALSE(editor.view->presetLibrary().presetOverwriteAsked);
}

// Activating a file row loads the preset as one undo step and leaves the browser open; activating
// the same row again 349 ms later closes the browser.
TEST(DrawnEditorPresetActions, LoadingFromTheBrowserReplacesTheDocumentAndARepeatCloses) {
    PresetEditor editor;
    double clock = 5000;
    // The test sets the model's clock, so it controls the gap between activations.
    editor.view->model.nowMs = [&] { return clock; };
    editor.view->model.document.master_output_db = 7;
    editor.view->model.document.preset_name = "Loud";
    // The failed load returns false; the serialization below still writes 7 and "Loud", so the
    // document kept its values.
    EXPECT_FALSE(editor.view->LoadPresetFile(editor.library() / "missing.json"));
    fs::create_directories(editor.library());
    // The current document is written and then reset, so the load that follows has values to
    // change.
    std::ofstream(editor.library() / "Loud.json") << editor.view->SerializePresetJson(false);
    editor.view->model.document.master_output_db = 0;
    editor.view->model.document.preset_name = "New Preset";

    editor.view->TogglePresetBrowser(PresetLibrary::kLoadMode);
    ASSERT_EQ(editor.browser().fileRows.size(), 1u);
    const size_t entries = editor.view->model.undo.entries().size();
    editor.view->ActivatePresetEntry(0);
    EXPECT_EQ(editor.view->model.document.master_output_db, 7);
    EXPECT_EQ(editor.view->model.document.preset_name, "Loud");
    EXPECT_EQ(editor.view->model.undo.entries().size(), entries + 1);
    EXPECT_TRUE(editor.browser().IsShown());
    clock += 349;
    editor.view->ActivatePresetEntry(0);
    EXPECT_FALSE(editor.browser().IsShown());
    // Rows outside the listing do nothing; a one-level library offers no step up.
    editor.view->TogglePresetBrowser(PresetLibrary::kLoadMode);
    // Row 5 is past the only file row.
    editor.view->ActivatePresetEntry(5);
    EXPECT_TRUE(editor.browser().IsShown());
    // Presets sit directly in the library, so the listing is flat and has no step up.
    EXPECT_FALSE(editor.browser().nestedListing);
    EXPECT_FALSE(editor.browser().canGoUp);
}

// The question names the preset without ".json". The file and its row are removed only when the
// user accepts.
TEST(DrawnEditorPresetActions, DeletingAPresetAsksWithItsName) {
    for (bool confirm : {false, true}) {
        PresetEditor editor;
        fs::create_directories(editor.library());
        std::ofstream(editor.library() / "Snare.json") << editor.view->SerializePresetJson(false);
        editor.view->TogglePresetBrowser(PresetLibrary::kLoadMode);
        editor.view->DeletePresetFromBrowser(0);
        EXPECT_EQ(editor.dialog().title, "Delete preset");
        EXPECT_EQ(editor.dialog().message, "Delete \"Snare\" ?");
        if (confirm) editor.accept();
        else editor.dismiss();
        EXPECT_EQ(fs::exists(editor.library() / "Snare.json"), !confirm);
        EXPECT_EQ(editor.browser().fileRows.size(), confirm ? 0u : 1u);
    }
}

// ShowExportImportMenu builds a five-row submenu for the row given by exportImportRow, with a
// disabled separator at index 2. presetMenuActions maps each submenu row to an action id, with 0
// at the separator's place.
TEST(DrawnEditorPresetActions, ExportImportSubmenuRunsItsFourActions) {
    PresetEditor editor;
    DropdownList& list = *editor.view->dropdownList;
    // The editor menu is open; its second row is "Export/Import".
    std::vector<DropdownList::Item> menu(3);
    menu[0].label = "Initialize";
    menu[1].label = "Export/Import";
    menu[2].label = "About";
    list.SetItems(CRect(900, 11, 1014, 39), std::move(menu), {});
    editor.view->exportImportRow = 1;
    editor.view->ShowExportImportMenu();
    ASSERT_EQ(list.subItems.size(), 5u);
    EXPECT_EQ(list.subItems[0].label, "Export current preset");
    EXPECT_TRUE(list.subItems[2].separator);
    EXPECT_FALSE(list.subItems[2].enabled);
    EXPECT_EQ(list.subItems[4].label, "Import all presets");
    EXPECT_EQ(editor.view->presetMenuActions, (std::vector<int32_t>{1, 2, 0, 3, 4}));

    // The separator and rows out of range do nothing.
    for (int row : {2, -1, 5}) editor.view->OnExportImportChoice(row);
    EXPECT_TRUE(editor.chooser.requests().empty());
    EXPECT_FALSE(editor.dialog().shown);

    // The folder of the target is created first, so the export only has to write the file.
    const fs::path target = editor.home.home() / "out" / "mine.json";
    fs::create_directories(target.parent_path());
    editor.view->model.document.preset_name = "Mine";
    // The answer is queued before the action, and settle() lets the chooser result reach the
    // editor before the file is read back.
    editor.chooser.answer({target});
    editor.view->OnExportImportChoice(0);
    editor.settle();
    ASSERT_EQ(editor.chooser.requests().size(), 1u);
    EXPECT_EQ(editor.chooser.requests()[0].title, "Export current preset");
    std::ifstream in(target);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(nlohmann::json::parse(in)["kep_sample"]["preset_name"], "Mine");

    // Row 4 opens the import prompt with OK already enabled.
    editor.view->OnExportImportChoice(4);
    EXPECT_EQ(editor.dialog().title, "Import all presets");
    EXPECT_TRUE(editor.dialog().okEnabled);
}

// The destination name is trimmed and cut to 30 bytes, then compared with the reserved names in
// any letter case. A reserved name shows a message with the trimmed text and opens no folder
// chooser; any other name, including an empty one, goes on to the chooser.
TEST(DrawnEditorPresetActions, ImportAllRefusesReservedDestinationsBeforeChoosing) {
    struct Case {
        std::string typed;
        bool reserved;
        std::string shownName;
    };
    const Case cases[] = {
        {"home", true, "home"},
        {" FACTORY ", true, "FACTORY"},
        {"Homes", false, ""},
        {"", false, ""},
        // Cut to 30 bytes before the test: the first 30 bytes are not a reserved name.
        {"Factory-and-a-very-long-name-of-forty-ch", false, ""},
    };
    for (const Case& c : cases) {
        PresetEditor editor;
        editor.view->RunImportAllPresetsDialog();
        // The check runs when the prompt is accepted, before any chooser request.
        editor.answerPrompt(c.typed);
        if (c.reserved) {
            ASSERT_TRUE(editor.dialog().shown) << c.typed;
            EXPECT_EQ(editor.dialog().title, "Import presets");
            EXPECT_EQ(editor.dialog().message, "\"" + c.shownName + "\" is a reserved name.");
            EXPECT_TRUE(editor.chooser.requests().empty());
        } else {
            ASSERT_EQ(editor.chooser.requests().size(), 1u) << c.typed;
            EXPECT_EQ(editor.chooser.requests()[0].title, "Import all presets");
        }
    }
}

// A successful import copies the source presets into a library folder named in the prompt and
// reports a summary that starts with "Imported ". A source folder that is missing when the import
// runs is reported instead.
TEST(DrawnEditorPresetActions, ImportAllReportsItsSummaryOrWhyItCouldNotRun) {
    PresetEditor editor;
    const fs::path source = editor.home.home() / "incoming";
    fs::create_directories(source);
    std::ofstream(source / "One.json") << editor.view->SerializePresetJson(false);
    editor.view->RunImportAllPresetsDialog();
    // The chooser answer is queued first; accepting the prompt leads to the chooser, and settle()
    // completes the import.
    editor.chooser.answer({source});
    editor.answerPrompt("Imported");
    editor.settle();
    EXPECT_EQ(editor.dialog().title, "Import presets");
    EXPECT_EQ(editor.dialog().message.rfind("Imported ", 0), 0u) << editor.dialog().message;
    EXPECT_TRUE(fs::exists(editor.library() / "Imported" / "One.json"));

    editor.view->RunImportAllPresetsDialog();
    // This folder was never created, so it stands for a source folder removed after being chosen.
    editor.chooser.answer({editor.home.home() / "gone"});
    editor.answerPrompt("");
    editor.settle();
    EXPECT_EQ(editor.dialog().message, "Could not import presets. Selected folder no longer exists.");
}

} // namespace
} // namespace kep::vst3::winui
