#pragma once
// The drawn editor's installed themes and the stored theme choice. The built-in list holds the
// theme "Default"; user themes are the ".json" files of storage root/Themes, one theme each,
// listed under their file stem; the theme in use is stored whole in PresetStorage/theme.json,
// which every instance of both editors reads and follows.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vst3/winui/Theme/ThemeRecord.h"

namespace kep::vst3::winui {

// Theme files larger than this are refused before they are read: no theme needs more, and a
// picture of that size is already as large as one can be drawn.
inline constexpr uint64_t kMaxThemeFileBytes = 20ull * 1024 * 1024;

// storage root/"Themes" and storage root/"PresetStorage"/"theme.json"; empty without a storage root.
std::filesystem::path themesFolderPath();
std::filesystem::path selectedThemeFilePath();

// Built once per process and shared: the one default theme.
const std::vector<ThemeRecord>& loadBuiltInThemes();
// The Themes folder's themes (the folder is created when missing), read again at every call.
std::vector<ThemeRecord> loadUserThemes();
// Themes from files, sorted by stem ignoring ASCII case. A file that cannot be read, is larger
// than the limit or recognises no theme member is skipped. Each theme is named by its stem
// without a numbering prefix and identified by the stem; the name and id inside are not used.
std::vector<ThemeRecord> ParseThemeFile(std::vector<std::filesystem::path> files, bool isUser);
// The built-in list followed by the user themes.
std::vector<ThemeRecord> allThemes();

// The installed theme that looks like `theme`, preferring one with the same library id.
std::optional<ThemeRecord> findInstalledTheme(const ThemeRecord& theme);
// The same search in a list already read.
std::optional<ThemeRecord> findThemeIn(const std::vector<ThemeRecord>& themes, const ThemeRecord& theme);
std::optional<ThemeRecord> findThemeByLibraryId(std::string_view id);

// theme.json read over the first built-in theme, or that theme when the file does not read.
ThemeRecord loadSelectedTheme();
// Writes the whole theme to theme.json; false without a storage root or when the write fails.
bool saveSelectedTheme(const ThemeRecord& theme);
// The last write time of theme.json, when it can be read.
std::optional<std::filesystem::file_time_type> selectedThemeFileTime();

struct ThemeSaveResult {
    bool ok = false;
    ThemeRecord stored;  // the theme as the library lists it
    std::string error;   // "No storage folder." or "The theme could not be saved."
};
// Stores the text unchanged as a user theme named after the theme (or the source file's stem).
ThemeSaveResult saveThemeToLibrary(std::string_view text, const ThemeRecord& theme,
                                   const std::filesystem::path& sourcePath);
// Removes Themes/(library id + ".json") of a user theme (a file or a link, never a folder); false
// when nothing was removed.
bool deleteUserThemeFile(const ThemeRecord& theme);

} // namespace kep::vst3::winui
