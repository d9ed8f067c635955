// The drawn editor's settings and About actions in an opened editor: the two web pages, adding a
// theme file with each of its outcomes, the theme list, and deleting the current user theme.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vst3/winui/Dialogs/DropdownList.h"
#include "vst3/winui/Dialogs/SettingsDialog.h"
#include "vst3/winui/Theme/ThemeLibrary.h"
#include "DrawnEditorActionsSupport.h"

namespace kep::vst3::winui {
namespace {

namespace fs = std::filesystem;
using test::ActionEditor;

// Wraps ActionEditor for theme tests. write puts a file under "picked" in the test home folder,
// and addTheme queues that file as the chooser's answer before running AddThemeFromFile.
struct SettingsEditor : ActionEditor {
    fs::path write(const std::string& name, const std::string& text) {
        const fs::path file = home.home() / "picked" / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
        return file;
    }
    void addTheme(const fs::path& file) {
        chooser.answer({file});
        view->AddThemeFromFile();
        settle();
    }
    SettingsDialog& settings() { return *view->settingsDialog; }
};

TEST(DrawnEditorSettingsActions, TheAboutLinksOpenTheirPages) {
    SettingsEditor editor;
    // Each call appends one URL to openedUrls, in call order.
    editor.view->OpenWebsite();
    editor.view->OpenManual();
    EXPECT_EQ(editor.openedUrls, (std::vector<std::string>{"https://kep-music.example.com",
                                                           "https://kep-music.example.com/kep-sample/"}));
}

// Unreadable, non-JSON and non-theme files each leave a status message and keep "Default". A valid
// theme clears the status, becomes the theme shown, and is the only case that can be deleted.
TEST(DrawnEditorSettingsActions, AddingAThemeFileReportsEachOutcome) {
    struct Case {
        std::string file;  // empty: a file that is gone
        std::string text;
        std::string status;
        std::string theme;  // shown afterwards
    };
    const Case cases[] = {
        {"", "", "The selected file could not be read.", "Default"},
        {"notes.json", "not json", "Not valid JSON.", "Default"},
        {"other.json", "{\"tempo\": 120}", "This file is not a valid Kep theme.", "Default"},
        {"Dusk.json", "{\"name\": \"Dusk\", \"bg\": \"#202124FF\"}", "", "Dusk"},
    };
    for (const Case& c : cases) {
        SettingsEditor editor;
        // An empty file name means a path that is never written, which makes the read fail.
        const fs::path file =
            c.file.empty() ? editor.home.home() / "picked" / "gone.json" : editor.write(c.file, c.text);
        editor.addTheme(file);
        // Every case asks the chooser exactly once, with the title "Add theme".
        ASSERT_EQ(editor.chooser.requests().size(), 1u);
        EXPECT_EQ(editor.chooser.requests()[0].title, "Add theme");
        EXPECT_EQ(editor.settings().statusText, c.status) << c.file;
        EXPECT_EQ(editor.settings().themeName, c.theme) << c.file;
        EXPECT_EQ(editor.settings().canDelete, c.theme != "Default") << c.file;
    }
}

TEST(DrawnEditorSettingsActions, TheThemeMenuListsTheInstalledThemesWithTheCurrentChecked) {
    SettingsEditor editor;
    // An added theme becomes the current one, so it is the checked entry after "Default".
    editor.addTheme(editor.write("Dusk.json", "{\"name\": \"Dusk\", \"bg\": \"#202124FF\"}"));
    editor.view->ShowThemeMenu(CRect(300, 200, 500, 230));
    DropdownList& list = *editor.view->dropdownList;
    ASSERT_TRUE(list.open);
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].label, "Default");
    EXPECT_FALSE(list.items[0].checked);
    EXPECT_EQ(list.items[1].label, "Dusk");
    EXPECT_TRUE(list.items[1].checked);

    // Picking "Default" makes it the theme in use and the stored choice.
    editor.window->headless().renderAll();
    editor.window->headless().click(list.RowRect(list.listRect, list.items, 1, 0).getCenter());
    EXPECT_FALSE(list.open);
    EXPECT_EQ(editor.view->themes.currentTheme.name, "Default");
    // loadSelectedTheme reads the stored choice back, which shows that picking "Default" also
    // persisted it.
    EXPECT_EQ(loadSelectedTheme().name, "Default");
}

TEST(DrawnEditorSettingsActions, DeletingTheCurrentUserThemeAsksFirst) {
    SettingsEditor editor;
    editor.addTheme(editor.write("Dusk.json", "{\"name\": \"Dusk\", \"bg\": \"#202124FF\"}"));
    const fs::path stored = themesFolderPath() / (editor.view->themes.currentTheme.library_id + ".json");
    ASSERT_TRUE(fs::exists(stored));

    // The theme is deleted only after the question is accepted; dismissing it keeps the file.
    editor.view->RequestDeleteTheme();
    EXPECT_EQ(editor.dialog().title, "Delete theme");
    EXPECT_EQ(editor.dialog().message, "Delete theme \"Dusk\" ?");
    editor.dismiss();
    EXPECT_TRUE(fs::exists(stored));

    editor.view->RequestDeleteTheme();
    editor.accept();
    EXPECT_FALSE(fs::exists(stored));
    EXPECT_EQ(editor.view->themes.currentTheme.name, "Default");
    // The new look is put in place by the next rebuild of the views, which shows it in the dialog.
    EXPECT_TRUE(editor.view->themes.themeRebuildPending);
    const SettingsThemeInfo shown = editor.view->themes.settingsThemeInfo();
    EXPECT_EQ(shown.displayName, "Default");
    EXPECT_FALSE(shown.deletable);

    // A built-in theme is never offered for deletion.
    editor.view->RequestDeleteTheme();
    // With "Default" current, no question is shown.
    EXPECT_FALSE(editor.dialog().shown);
}

TEST(DrawnEditorSettingsActions, AThemeFileThatWentAwayIsNotDeletedAgain) {
    SettingsEditor editor;
    editor.addTheme(editor.write("Dusk.json", "{\"name\": \"Dusk\", \"bg\": \"#202124FF\"}"));
    const fs::path stored = themesFolderPath() / (editor.view->themes.currentTheme.library_id + ".json");
    // Removed between the question and the answer: the answer reports it, the theme stays.
    editor.view->RequestDeleteTheme();
    // The file is removed before the answer is given. The answer then reports the failure, and
    // "Dusk" stays current.
    fs::remove(stored);
    editor.accept();
    EXPECT_EQ(editor.settings().statusText, "The theme file could not be deleted.");
    EXPECT_EQ(editor.view->themes.currentTheme.name, "Dusk");
    // Removed before asking: the theme is no longer installed, nothing is asked.
    editor.view->RequestDeleteTheme();
    EXPECT_FALSE(editor.dialog().shown);
}


// Alpha and Beta have identical contents. Deletion follows library_id, not the look, so only
// Beta's file goes and Alpha's remains.
TEST(DrawnEditorSettingsActions, OfTwoUserThemesThatLookAlikeTheCurrentOneIsDeleted) {
    SettingsEditor editor;
    const std::string look = "{\"bg\": \"#30313AFF\"}";
    fs::create_directories(themesFolderPath());
    std::ofstream(themesFolderPath() / "Alpha.json") << look;
    std::ofstream(themesFolderPath() / "Beta.json") << look;
    for (const ThemeRecord& theme : allThemes())
        if (theme.library_id == "Beta") editor.view->themes.SelectTheme(theme);
    ASSERT_EQ(editor.view->themes.currentTheme.library_id, "Beta");
    editor.view->RequestDeleteTheme();
    EXPECT_EQ(editor.dialog().message, "Delete theme \"Beta\" ?");
    editor.accept();
    EXPECT_TRUE(fs::exists(themesFolderPath() / "Alpha.json"));
    EXPECT_FALSE(fs::exists(themesFolderPath() / "Beta.json"));
}

} // namespace
} // namespace kep::vst3::winui
