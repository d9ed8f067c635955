// The active theme, the theme file shared by every instance (PresetStorage/theme.json), the theme
// a loaded preset names, and importing and deleting user themes.

#include "Shared/SampleStore/SampleStore.h"

#include <iostream>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/Text.h"
#include "Shared/Library/PresetStorage.h"

namespace kep {

namespace {

namespace fs = std::filesystem;

// Gives nullopt when the read failed or the bytes are not valid UTF-8; otherwise it returns the
// bytes unchanged as text.
std::optional<std::string> utf8Text(const std::optional<std::vector<uint8_t>>& bytes) {
    if (!bytes) return std::nullopt;
    std::string text(bytes->begin(), bytes->end());
    if (!platform::isValidUtf8(text)) return std::nullopt;
    return text;
}

} // namespace

// Passing a null library only stores it and returns, leaving the active theme and the hosted
// closures as they were. Otherwise the shared file's theme becomes active together with its
// modification date, and the theme follows the file from then on.
void SampleStore::attachThemeLibrary(std::shared_ptr<StoreThemeLibrary> library) {
    themeLibrary_ = std::move(library);
    if (!themeLibrary_) return;
    auto [theme, date] = readThemeFile();
    // readThemeFile can hand back a null fallback, so an image is decoded only when a theme came
    // back.
    StoreThemeImage image = theme ? themeLibrary_->decodeBackgroundImage(*theme) : nullptr;
    activeTheme.set(ActiveTheme{std::move(theme), std::move(image), date});
    knobThemeFollowsFile.set(true);
    // The document code asks through these closures; they now lead here.
    hostedApplyPresetTheme = [this](const std::optional<std::string>& id) { applyPresetTheme(id); };
    hostedActiveThemeLibraryID = [this]() -> std::optional<std::string> {
        if (!themeLibrary_ || !activeTheme().theme) return std::nullopt;
        const StoreThemeRef entry = themeLibrary_->findInLibrary(*activeTheme().theme);
        return entry ? entry->id() : std::nullopt;
    };
    documentDidChange();
}

std::optional<fs::path> SampleStore::themeFileURL() {
    const auto folder = presetStorageFolderURL();
    if (!folder) return std::nullopt;
    return *folder / "theme.json";
}

// Gives nullopt when the file is missing or cannot be examined. reloadThemeIfFileChanged compares
// this date with activeTheme().fileDate.
std::optional<fs::file_time_type> SampleStore::themeFileDate() {
    const auto file = themeFileURL();
    if (!file) return std::nullopt;
    std::error_code error;
    const auto date = fs::last_write_time(*file, error);
    if (error) return std::nullopt;
    return date;
}

// The write is attempted only if the folder could be made. On success it returns the file's new
// modification date; storing that date with the applied theme keeps the next reload check from
// seeing our own write as a change.
std::optional<fs::file_time_type> SampleStore::writeThemeFile(std::string_view text) {
    const auto file = themeFileURL();
    if (!file) return std::nullopt;
    std::error_code error;
    fs::create_directories(file->parent_path(), error);
    if (!error) platform::writeFileAtomically(*file, text, error);
    if (error) {
        std::cerr << "[SampleStore] theme.json not written: " << error.message() << std::endl;
        return std::nullopt;
    }
    return themeFileDate();
}

// Every failure yields the library's fallback theme. An unreadable file also gives no date. The
// file is parsed with the fallback as its base, so keys missing from the file keep the fallback's
// values.
std::pair<StoreThemeRef, std::optional<fs::file_time_type>> SampleStore::readThemeFile() {
    if (!themeLibrary_) return {nullptr, std::nullopt};
    StoreThemeRef fallback = themeLibrary_->fallbackTheme();
    const auto file = themeFileURL();
    if (!file) return {fallback, std::nullopt};
    std::error_code error;
    const auto text = utf8Text(platform::readFileLimited(*file, ThemeFileError::kMaxImportBytes, error));
    if (!text) return {fallback, std::nullopt};
    StoreThemeRef theme = fallback;
    try {
        if (fallback) theme = themeLibrary_->parse(*text, *fallback).theme;
    } catch (const std::exception&) {
        theme = fallback;
    }
    // This also covers a parse that returns no theme.
    return {theme ? theme : fallback, themeFileDate()};
}

// A background image is reused instead of decoded again when the current and new themes have the
// same image; a theme without an image gets an empty one. The preset's themeId becomes the library
// entry's id, or nullopt when the theme is not in the library. The preset is written and adopted
// only when the id actually changes.
void SampleStore::applyTheme(StoreThemeRef theme, std::optional<fs::file_time_type> fileDate) {
    if (!themeLibrary_ || !theme) return;
    StoreThemeImage image;
    const ActiveTheme& current = activeTheme();
    if (theme->hasBackgroundImage()) {
        if (current.theme && current.theme->hasBackgroundImage() && current.theme->hasSameBackgroundImage(*theme)) {
            image = current.image;
        } else {
            image = themeLibrary_->decodeBackgroundImage(*theme);
        }
    }
    activeTheme.set(ActiveTheme{theme, std::move(image), fileDate});
    const StoreThemeRef entry = themeLibrary_->findInLibrary(*theme);
    const std::optional<std::string> id = entry ? entry->id() : std::nullopt;
    if (preset().themeId != id) {
        writePreset([&](SamplePreset& p) { p.themeId = id; });
        adoptCurrentPreset();
    }
}

void SampleStore::reloadThemeIfFileChanged() {
    if (!themeLibrary_ || !knobThemeFollowsFile()) return;
    const auto date = themeFileDate();
    // An unchanged date, including nullopt on both sides, means no re-read.
    if (date == activeTheme().fileDate) return;
    auto [theme, readDate] = readThemeFile();
    if (!theme) return;
    const ActiveTheme& current = activeTheme();
    // Same content under a new date: keep the theme and its image, and store only the new date so
    // later polls stop reading the file.
    if (current.theme && theme->equals(*current.theme)) {
        activeTheme.set(ActiveTheme{current.theme, current.image, readDate});
        return;
    }
    applyTheme(std::move(theme), readDate);
}

// The theme is written to the shared file first, so the date passed on is the one that write
// produced.
void SampleStore::useTheme(StoreThemeRef theme) {
    if (!themeLibrary_ || !theme) return;
    knobThemeFollowsFile.set(true);
    const auto date = writeThemeFile(theme->exportJSON());
    applyTheme(std::move(theme), date);
}

// Only a user theme that is in the library can be deleted. On confirmation, a failed delete shows
// its message in the settings and keeps the theme. A successful delete switches to the fallback
// theme through useTheme, which also rewrites theme.json.
void SampleStore::confirmDeleteActiveTheme() {
    if (!themeLibrary_ || !activeTheme().theme) return;
    StoreThemeRef entry = themeLibrary_->findInLibrary(*activeTheme().theme);
    if (!entry || !entry->isUserTheme()) return;
    settingsThemeErrorText.set(std::nullopt);
    // A theme without a name gives the title: Delete theme ""?
    const std::string title = "Delete theme \"" + entry->name().value_or("") + "\"?";
    dialog.set(DialogRequest::confirm(title, std::nullopt, "Delete", "Cancel", weakly([entry](SampleStore& store) {
        if (!store.themeLibrary_) return;
        try {
            store.themeLibrary_->deleteUserTheme(*entry);
        } catch (const platform::PlatformError& error) {
            store.settingsThemeErrorText.set(error.error().localizedDescription());
            return;
        } catch (const std::exception& error) {
            store.settingsThemeErrorText.set(std::string(error.what()));
            return;
        }
        store.useTheme(store.themeLibrary_->fallbackTheme());
    })));
}

// Throws ThemeFileError unreadable, tooLarge or notATheme. Parsing uses the built-in default as
// its base, not the fallback. A parse that recognised no keys at all is taken as not a theme.
std::pair<std::string, StoreThemeRef> SampleStore::readThemeImportFile(const fs::path& file) {
    if (!themeLibrary_) throw ThemeFileError::unreadable();
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (error) throw ThemeFileError::unreadable();
    if (size > ThemeFileError::kMaxImportBytes) throw ThemeFileError::tooLarge(size);
    // The limit holds again while reading, should the file have grown in between.
    const auto bytes = platform::readFileLimited(file, ThemeFileError::kMaxImportBytes, error);
    // Any other read failure leaves bytes empty, which becomes unreadable below.
    if (!bytes && error == std::errc::file_too_large) {
        // The size is read again so the error reports how large the file is now.
        throw ThemeFileError::tooLarge(fs::file_size(file, error));
    }
    const auto text = utf8Text(bytes);
    if (!text) throw ThemeFileError::unreadable();
    const StoreThemeRef base = themeLibrary_->builtInDefault();
    if (!base) throw ThemeFileError::unreadable();
    StoreThemeParseResult parsed = themeLibrary_->parse(*text, *base);
    if (parsed.recognizedKeyCount == 0 || !parsed.theme) throw ThemeFileError::notATheme();
    return {*text, std::move(parsed.theme)};
}

// A cancelled picker is silent and other picker errors are shown. Only the first chosen file is
// imported. The error text is cleared only after the theme is saved, written to theme.json and
// applied.
void SampleStore::importThemeFile(const FilePickerResult& result) {
    isThemeFilePickerPresented.set(false);
    if (result.error) {
        if (!result.error->isCancelled()) settingsThemeErrorText.set(result.error->localizedDescription());
        return;
    }
    if (result.urls.empty() || !themeLibrary_) return;
    StoreThemeRef stored;
    try {
        auto [text, theme] = readThemeImportFile(result.urls.front());
        stored = themeLibrary_->saveUserTheme(text, *theme, result.urls.front());
    } catch (const platform::PlatformError& error) {
        settingsThemeErrorText.set(error.error().localizedDescription());
        return;
    } catch (const std::exception& error) {
        settingsThemeErrorText.set(std::string(error.what()));
        return;
    }
    if (!stored) return;
    knobThemeFollowsFile.set(true);
    const auto date = writeThemeFile(stored->exportJSON());
    applyTheme(stored, date);
    settingsThemeErrorText.set(std::nullopt);
    showLastChangedControl("THEME", stored->name().value_or(""));
}

// Called through hostedApplyPresetTheme. A preset with no theme id, or an id the library does not
// know, leaves the theme as it is. Any known id stops the theme from following the shared file,
// even when its look already matches. The applied theme keeps the current file date.
void SampleStore::applyPresetTheme(const std::optional<std::string>& id) {
    if (!themeLibrary_ || !id) return;
    StoreThemeRef theme = themeLibrary_->libraryTheme(*id);
    if (!theme) return;
    knobThemeFollowsFile.set(false);
    if (activeTheme().theme && activeTheme().theme->hasSameLook(*theme)) return;
    applyTheme(std::move(theme), activeTheme().fileDate);
}

} // namespace kep
