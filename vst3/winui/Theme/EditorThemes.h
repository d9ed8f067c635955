#pragma once
// One drawn editor's theme state: the theme in use, its palette and background picture (owned by
// this editor alone), the theme menu, adding and deleting user themes, following the stored
// choice in PresetStorage/theme.json (also when another instance changes it) and a preset's theme
// id. Runs on the editor's thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Geometry.h"
#include "ui/Image.h"
#include "vst3/winui/Theme/ThemePalette.h"
#include "vst3/winui/Theme/ThemeRecord.h"

namespace kep::ui {
class FileChooser;
}

namespace kep::vst3::winui {

class DropdownMenu;
class EditorDialogs;

// What the theme code asks of the editor's views; every callback may be left empty.
struct EditorThemesHost {
    std::function<bool()> frameExists;
    std::function<bool()> mainContainerExists;
    std::function<void(const ui::Color&)> setFrameBackground;
    // Installs the background bitmap on the main container, redraws it and invalidates the frame.
    std::function<void()> installThemeNow;
    // The settings dialog shows settingsThemeInfo() again.
    std::function<void()> syncSettingsTheme;
    // The last-changed label shows the pair for 3000 ms.
    std::function<void(std::string_view name, std::string_view value)> showLastChanged;
    // CurrentThemeLibraryId changed: the host's save snapshot must take the new id.
    std::function<void()> libraryIdChanged;
};

// What the settings dialog shows of the theme in use.
struct SettingsThemeInfo {
    std::string displayName;  // the installed theme's name, "untitled", or "Custom"
    bool deletable = false;   // the installed theme is a user theme
    std::string message;

    bool operator==(const SettingsThemeInfo&) const = default;
};

class EditorThemes {
public:
    // dialogs, menu and chooser may be null; the operations that need them then do nothing.
    EditorThemes(EditorThemesHost host, EditorDialogs* dialogs, DropdownMenu* menu, ui::FileChooser* chooser);
    ~EditorThemes();
    EditorThemes(const EditorThemes&) = delete;
    EditorThemes& operator=(const EditorThemes&) = delete;

    ThemeRecord currentTheme;
    // The themes the last theme menu was built from; a menu choice indexes it.
    std::vector<ThemeRecord> themeMenuThemes;
    bool followThemeFile = true;
    // The last write time of theme.json as last seen (none: unknown).
    std::optional<std::filesystem::file_time_type> themeFileTime;
    // The views must be rebuilt for a new theme; the editor's timer does it and clears this.
    bool themeRebuildPending = false;
    std::string themeMessage;

    // This editor's drawing palette and decoded background picture.
    const ThemePalette& palette() const { return palette_; }
    const std::optional<ui::Image>& backgroundBitmap() const { return backgroundBitmap_; }
    // The timer publishes the palette of the current theme again at every tick.
    void PublishPalette();
    // Decodes the current theme's picture; pictures beyond 8192 pixels a side are refused.
    void RebuildThemeBitmap();

    void SelectTheme(const ThemeRecord& theme);
    void SyncThemeFromFile(bool force);
    void ApplyTheme(bool defer);

    void ShowThemeMenu(const ui::Rect& anchor);
    // A choice in the theme menu; indexes beyond themeMenuThemes do nothing.
    void ChooseThemeMenuItem(int index);
    // Opens the chooser "Add theme"; the chosen file goes to AddThemeFile.
    void AddThemeFromFile();
    void AddThemeFile(const std::filesystem::path& file);
    void RequestDeleteTheme();

    // A preset's theme id: the installed theme with that id becomes the theme in use and the
    // stored choice is no longer followed. An unknown id changes nothing.
    void ApplyDocumentTheme(std::string_view themeId);
    // The library id of the theme in use when it is installed unchanged, else empty. Answered
    // from a value kept up to date as the theme changes, so it is cheap to ask after every edit.
    const std::string& CurrentThemeLibraryId() const { return currentLibraryId_; }

    SettingsThemeInfo settingsThemeInfo() const;

private:
    void themeChanged();
    void syncSettings();

    EditorThemesHost host_;
    EditorDialogs* dialogs_;
    DropdownMenu* menu_;
    ui::FileChooser* chooser_;
    ThemePalette palette_;
    std::optional<ui::Image> backgroundBitmap_;
    std::string currentLibraryId_;
    std::shared_ptr<int> alive_;
};

} // namespace kep::vst3::winui
