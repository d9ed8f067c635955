/*
 * Lists, looks up, reads and writes the drawn editor's themes below the storage root. Every path
 * comes from storageRoot(), and an empty root makes each path empty, so each function returns its
 * empty or failing result without touching the disk. User themes are parsed again from the Themes
 * folder at every call of loadUserThemes, so allThemes and the lookups built on it follow the
 * folder's current files.
 */
#include "vst3/winui/Theme/ThemeLibrary.h"

#include <algorithm>
#include <system_error>

#include "vst3/winui/Document/EditorStorage.h"
#include "vst3/winui/Theme/ThemeJson.h"

namespace kep::vst3::winui {

namespace fs = std::filesystem;

namespace {

// Byte order with ASCII letters folded to lower case; a shorter text first when it is a prefix.
bool lessIgnoringAsciiCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto fold = [](char c) {
            // Bytes above 0x7F are never folded and, compared as unsigned char, order after all
            // ASCII; "abc" sorts before "ABCD" because it is a prefix once folded.
            return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        };
        return fold(x) < fold(y);
    });
}

} // namespace

fs::path themesFolderPath() {
    const fs::path root = storageRoot();
    return root.empty() ? root : root / "Themes";
}

fs::path selectedThemeFilePath() {
    const fs::path root = storageRoot();
    return root.empty() ? root : root / "PresetStorage" / "theme.json";
}

const std::vector<ThemeRecord>& loadBuiltInThemes() {
    static const std::vector<ThemeRecord> themes{ThemeRecord{}};
    return themes;
}

std::vector<ThemeRecord> ParseThemeFile(std::vector<fs::path> files, bool isUser) {
    // Stems that differ only in ASCII case compare equivalent, and std::sort leaves their relative
    // order unspecified.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return lessIgnoringAsciiCase(a.stem().string(), b.stem().string());
    });
    std::vector<ThemeRecord> themes;
    for (const fs::path& file : files) {
        const auto text = ReadFileToString(file, kMaxThemeFileBytes);
        if (!text) continue;
        // Parsed over a default record, so members missing from the file take the built-in values,
        // not those of another theme.
        auto parsed = parseThemeJson(*text, ThemeRecord{});
        // A valid JSON object with none of the theme members, such as another settings file, is
        // not listed.
        if (!parsed || parsed->recognisedCount < 1) continue;
        const std::string stem = file.stem().string();
        // The stem replaces the name and id in the text: "01.Dark.json" gives name "Dark" and id
        // "01.Dark".
        parsed->theme.name = stripNumericPrefix(stem).name;
        parsed->theme.library_id = stem;
        parsed->theme.isUserTheme = isUser;
        themes.push_back(std::move(parsed->theme));
    }
    return themes;
}

std::vector<ThemeRecord> loadUserThemes() {
    const fs::path folder = themesFolderPath();
    if (folder.empty()) return {};
    std::error_code error;
    fs::create_directories(folder, error);
    std::vector<fs::path> files;
    fs::directory_iterator it(folder, error);
    // increment(error) ends the loop on a failing step instead of throwing; a folder that could
    // not be created or opened yields an empty list.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code kindError;
        if (it->is_directory(kindError)) continue;
        if (it->path().extension() == ".json") files.push_back(it->path());
    }
    return ParseThemeFile(std::move(files), true);
}

std::vector<ThemeRecord> allThemes() {
    std::vector<ThemeRecord> themes = loadBuiltInThemes();
    std::vector<ThemeRecord> user = loadUserThemes();
    themes.insert(themes.end(), std::make_move_iterator(user.begin()), std::make_move_iterator(user.end()));
    return themes;
}

std::optional<ThemeRecord> findInstalledTheme(const ThemeRecord& theme) { return findThemeIn(allThemes(), theme); }

std::optional<ThemeRecord> findThemeIn(const std::vector<ThemeRecord>& themes, const ThemeRecord& theme) {
    // The first pass wants the same id and the same look, the second any equal look; in both the
    // first match in list order wins, built-in before user themes in stem order.
    if (!theme.library_id.empty()) {
        for (const ThemeRecord& installed : themes) {
            if (installed.library_id == theme.library_id && installed == theme) return installed;
        }
    }
    for (const ThemeRecord& installed : themes) {
        if (installed == theme) return installed;
    }
    return std::nullopt;
}

std::optional<ThemeRecord> findThemeByLibraryId(std::string_view id) {
    if (id.empty()) return std::nullopt;
    for (ThemeRecord& installed : allThemes()) {
        if (installed.library_id == id) return std::move(installed);
    }
    return std::nullopt;
}

ThemeRecord loadSelectedTheme() {
    const ThemeRecord& base = loadBuiltInThemes().front();
    const fs::path file = selectedThemeFilePath();
    if (file.empty()) return base;
    const auto text = ReadFileToString(file, kMaxThemeFileBytes);
    if (!text) return base;
    // Only invalid JSON or a non-object root falls back to the default; an object with no theme
    // members still gives the default's look under the name and id of the text.
    auto parsed = parseThemeJson(*text, base);
    return parsed ? std::move(parsed->theme) : base;
}

bool saveSelectedTheme(const ThemeRecord& theme) {
    const fs::path file = selectedThemeFilePath();
    if (file.empty()) return false;
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    return writeFileAtomically(file, writeThemeJson(theme));
}

std::optional<fs::file_time_type> selectedThemeFileTime() {
    const fs::path file = selectedThemeFilePath();
    if (file.empty()) return std::nullopt;
    std::error_code error;
    const auto time = fs::last_write_time(file, error);
    if (error) return std::nullopt;
    return time;
}

ThemeSaveResult saveThemeToLibrary(std::string_view text, const ThemeRecord& theme, const fs::path& sourcePath) {
    ThemeSaveResult result;
    const fs::path folder = themesFolderPath();
    if (folder.empty()) {
        result.error = "No storage folder.";
        return result;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    // A name "My/Theme?" becomes the stem "MyTheme"; an empty name falls back to the source file's
    // stem.
    const std::string base = !theme.name.empty() ? theme.name : sourcePath.stem().string();
    const std::string stem = sanitizeThemeFileName(base);
    if (!writeFileAtomically(folder / (stem + ".json"), text)) {
        result.error = "The theme could not be saved.";
        return result;
    }
    result.ok = true;
    // The look is the record passed in, not a parse of the text; name, id and origin are set as
    // ParseThemeFile would set them for the file just written.
    result.stored = theme;
    result.stored.name = stripNumericPrefix(stem).name;
    result.stored.library_id = stem;
    result.stored.isUserTheme = true;
    return result;
}

bool deleteUserThemeFile(const ThemeRecord& theme) {
    const fs::path folder = themesFolderPath();
    if (!theme.isUserTheme || theme.library_id.empty() || folder.empty()) return false;
    // The id is a file stem from a listing; anything that could leave the folder is no such stem.
    if (theme.library_id.find('/') != std::string::npos || theme.library_id == "." || theme.library_id == "..") {
        return false;
    }
    const fs::path file = folder / (theme.library_id + ".json");
    std::error_code error;
    // symlink_status looks at a link itself, so a link is removed without touching its target and
    // a folder named "x.json" is refused; on error the status is neither kind and nothing is
    // removed.
    const fs::file_status status = fs::symlink_status(file, error);
    if (!fs::is_regular_file(status) && !fs::is_symlink(status)) return false;
    return fs::remove(file, error) && !error;
}

} // namespace kep::vst3::winui
