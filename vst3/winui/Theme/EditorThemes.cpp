/*
 * Keeps the editor's current theme, and what is derived from it, in step with menu choices, added
 * or deleted user theme files, the stored selection file and preset theme ids. The derived values
 * are the palette, the decoded background bitmap and the installed library id. Each path that
 * changes currentTheme calls themeChanged to refresh the cached library id, then applies the theme
 * when it differs. ApplyTheme rebuilds palette and bitmap, then installs them at once or sets
 * themeRebuildPending for the timer. Menu, chooser and confirm callbacks hold a weak_ptr to
 * alive_, so one arriving after destruction does nothing.
 */
#include "vst3/winui/Theme/EditorThemes.h"

#include <system_error>

#include "platform/AtomicFile.h"
#include "ui/FileChooser.h"
#include "ui/ImageDecoder.h"
#include "vst3/winui/Files/DropdownMenu.h"
#include "vst3/winui/Files/EditorDialogs.h"
#include "vst3/winui/Theme/FixedColors.h"
#include "vst3/winui/Theme/ThemeJson.h"
#include "vst3/winui/Theme/ThemeLibrary.h"

namespace kep::vst3::winui {

namespace fs = std::filesystem;

namespace {

// An empty predicate counts as false.
bool call(const std::function<bool()>& f) { return f && f(); }

} // namespace

EditorThemes::EditorThemes(EditorThemesHost host, EditorDialogs* dialogs, DropdownMenu* menu, ui::FileChooser* chooser)
    : host_(std::move(host)), dialogs_(dialogs), menu_(menu), chooser_(chooser),
      palette_(defaultThemePalette()), alive_(std::make_shared<int>(0)) {}

EditorThemes::~EditorThemes() = default;

void EditorThemes::PublishPalette() { palette_ = buildThemePalette(currentTheme); }

void EditorThemes::RebuildThemeBitmap() {
    // The old bitmap goes first, so a theme with no picture, an undecodable one or an oversized
    // one leaves none.
    backgroundBitmap_.reset();
    if (!currentTheme.backgroundImage) return;
    // A picture beyond 8192 pixels a side (a 256 MiB bitmap) is dropped like an undecodable one.
    constexpr int kMaxSide = 8192;
    ui::DecodedImage decoded =
        ui::decodeImage(currentTheme.backgroundImage->bytes, ui::ImageLimits{kMaxSide, int64_t{kMaxSide} * kMaxSide});
    if (decoded.image) backgroundBitmap_ = std::move(decoded.image);
}

void EditorThemes::themeChanged() {
    const auto match = findInstalledTheme(currentTheme);
    // The id is kept only when the installed match carries the same library id as the current
    // theme; a match under another id, or none, yields empty. The host hears only of an actual
    // change.
    std::string id = match && match->library_id == currentTheme.library_id ? match->library_id : std::string();
    if (id == currentLibraryId_) return;
    currentLibraryId_ = std::move(id);
    if (host_.libraryIdChanged) host_.libraryIdChanged();
}

void EditorThemes::syncSettings() {
    if (host_.syncSettingsTheme) host_.syncSettingsTheme();
}

void EditorThemes::SelectTheme(const ThemeRecord& theme) {
    // Resumes following the stored choice and records the write time of the file just saved, so
    // the next unforced SyncThemeFromFile does not reload it.
    followThemeFile = true;
    saveSelectedTheme(theme);
    themeFileTime = selectedThemeFileTime();
    const bool same = theme == currentTheme;
    currentTheme = theme;
    themeChanged();
    // For the same theme only the settings view is refreshed; otherwise the theme is applied with
    // a deferred view rebuild.
    if (same) syncSettings();
    else ApplyTheme(true);
    if (host_.showLastChanged) host_.showLastChanged("THEME", theme.name);
}

void EditorThemes::SyncThemeFromFile(bool force) {
    // Unless forced, nothing happens while a preset's theme is in use or while theme.json's write
    // time is unchanged.
    if (!force && !followThemeFile) return;
    const auto time = selectedThemeFileTime();
    if (!force && time == themeFileTime) return;
    themeFileTime = time;
    ThemeRecord theme = loadSelectedTheme();
    // The same theme with the same library id skips the apply; themeChanged still runs so the
    // cached id follows.
    const bool same = theme == currentTheme && theme.library_id == currentTheme.library_id;
    currentTheme = std::move(theme);
    themeChanged();
    if (!same) ApplyTheme(call(host_.frameExists));
}

void EditorThemes::ApplyTheme(bool defer) {
    palette_ = buildThemePalette(currentTheme);
    RebuildThemeBitmap();
    if (call(host_.frameExists) && host_.setFrameBackground) host_.setFrameBackground(palette_.color(PaletteKey::bg));
    // Without a main container, only palette, bitmap and frame background change; no rebuild is
    // installed or queued.
    if (!call(host_.mainContainerExists)) return;
    if (defer) {
        themeRebuildPending = true;
        return;
    }
    if (host_.installThemeNow) host_.installThemeNow();
    syncSettings();
}

void EditorThemes::ShowThemeMenu(const ui::Rect& anchor) {
    if (menu_ == nullptr) return;
    // The list is kept so the index the menu reports later maps to these same themes.
    themeMenuThemes = allThemes();
    const auto match = findThemeIn(themeMenuThemes, currentTheme);
    std::vector<DropdownItem> items;
    for (const ThemeRecord& theme : themeMenuThemes) {
        DropdownItem item;
        item.label = theme.name.empty() ? "untitled" : theme.name;
        item.checked = match && match->library_id == theme.library_id;
        items.push_back(std::move(item));
    }
    // A theme that matches none gets an extra "Custom" item after all themes. Its index lies
    // beyond themeMenuThemes, so choosing it does nothing.
    if (!match) items.push_back(DropdownItem{"Custom", true, false});
    DropdownOptions options;
    options.columns = 1;
    options.width = 200;
    options.highlight = fixed_colors::accent;
    options.highlightedText = fixed_colors::highlightedText;
    std::weak_ptr<int> alive = alive_;
    menu_->Open(anchor, std::move(items), options, [this, alive](int index) {
        if (!alive.expired()) ChooseThemeMenuItem(index);
    });
}

void EditorThemes::ChooseThemeMenuItem(int index) {
    if (index < 0 || static_cast<size_t>(index) >= themeMenuThemes.size()) return;
    const ThemeRecord chosen = themeMenuThemes[static_cast<size_t>(index)];
    SelectTheme(chosen);
}

void EditorThemes::AddThemeFromFile() {
    if (!call(host_.frameExists) || chooser_ == nullptr) return;
    ui::FileChooserRequest request;
    request.mode = ui::FileChooserRequest::Mode::openFile;
    request.title = "Add theme";
    request.filters.push_back({"Kep Sample Theme", {"*.json"}});
    themeMessage.clear();
    std::weak_ptr<int> alive = alive_;
    chooser_->choose(request, [this, alive](ui::FileChooserResult result) {
        if (alive.expired()) return;
        // When no usable file was chosen, the settings view is refreshed instead.
        if (result.chosenOrTell([this](std::string title, std::string message) {
            if (dialogs_ != nullptr) dialogs_->ShowAlert(title, message);
        }))
            AddThemeFile(result.paths.front());
        else
            syncSettings();
    });
}

void EditorThemes::AddThemeFile(const fs::path& file) {
    constexpr const char* unreadable = "The selected file could not be read.";
    themeMessage.clear();
    std::error_code error;
    // The size is checked before any reading.
    const uintmax_t size = fs::file_size(file, error);
    if (error) {
        themeMessage = unreadable;
    } else if (size > kMaxThemeFileBytes) {
        // Checked before reading: the file is never loaded.
        themeMessage = "File is " + std::to_string(size / 1048576) + " MB; the limit is 20 MB.";
    } else if (auto bytes = platform::readFileLimited(file, kMaxThemeFileBytes, error); !bytes) {
        themeMessage = unreadable;
    } else {
        const std::string text(bytes->begin(), bytes->end());
        const auto parsed = parseThemeJson(text, ThemeRecord{});
        if (!parsed) {
            themeMessage = "Not valid JSON.";
        } else if (parsed->recognisedCount == 0) {
            themeMessage = "This file is not a valid Kep theme.";
        } else {
            const ThemeSaveResult saved = saveThemeToLibrary(text, parsed->theme, file);
            // Selecting the stored theme also refreshes settings; the syncSettings below runs
            // again in every case.
            if (saved.ok) SelectTheme(saved.stored);
            else themeMessage = saved.error;
        }
    }
    syncSettings();
}

void EditorThemes::RequestDeleteTheme() {
    const auto match = findInstalledTheme(currentTheme);
    // Only an installed user theme can be deleted, and only when a dialog can ask for
    // confirmation.
    if (!match || !match->isUserTheme || dialogs_ == nullptr) return;
    themeMessage.clear();
    std::weak_ptr<int> alive = alive_;
    dialogs_->AskConfirm("Delete theme", "Delete theme \"" + match->name + "\" ?", "Delete",
                         [this, alive, theme = *match] {
                             if (alive.expired()) return;
                             if (!deleteUserThemeFile(theme)) {
                                 themeMessage = "The theme file could not be deleted.";
                                 syncSettings();
                                 return;
                             }
                             // After a deletion, the first built-in theme becomes the selection.
                             SelectTheme(loadBuiltInThemes().front());
                         });
}

void EditorThemes::ApplyDocumentTheme(std::string_view themeId) {
    auto found = findThemeByLibraryId(themeId);
    if (!found) return;
    // A preset's theme stops following theme.json: unforced SyncThemeFromFile calls then return at
    // once.
    followThemeFile = false;
    const bool changed = !(*found == currentTheme);
    currentTheme = std::move(*found);
    themeChanged();
    if (changed) ApplyTheme(call(host_.frameExists));
}

SettingsThemeInfo EditorThemes::settingsThemeInfo() const {
    SettingsThemeInfo info;
    const auto match = findInstalledTheme(currentTheme);
    // Not installed gives "Custom"; an installed theme with an empty name gives "untitled".
    info.displayName = !match ? "Custom" : match->name.empty() ? "untitled" : match->name;
    info.deletable = match && match->isUserTheme;
    info.message = themeMessage;
    return info;
}

} // namespace kep::vst3::winui
