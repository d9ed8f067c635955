// "Import one preset" and "Import all presets": picked files into the preset library, the
// destination prompt of the import of a whole folder, and the texts that report both.

#include "Shared/SampleStore/SampleStore.h"

#include <exception>
#include <system_error>

#include "platform/Utf8.h"
#include "platform/AtomicFile.h"
#include "platform/Json.h"
#include "platform/Text.h"
#include "Shared/Library/LibraryFiles.h"
#include "Shared/Library/LibraryNames.h"
#include "Shared/Library/PresetStorage.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SamplePresetParserError.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "Shared/SampleStore/PresetExport.h"

namespace kep {

namespace {

namespace fs = std::filesystem;

// Error code for read failures other than a missing file.
constexpr int kFileReadUnknown = 256;
constexpr std::string_view kNotAPresetText = "Selected file is not a valid preset JSON.";
constexpr std::string_view kNewerVersionText =
    "This preset was created with a newer version of Kep Sample and can't be imported by this version. Please "
    "update the app to import it.";

// Any error while checking counts as unreachable.
bool isReachable(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error) && !error;
}

// A file or folder name as a library name: percent-decoded where that works, trimmed, cut to 30
// characters and then to what a file name can hold.
std::string libraryNameFromFileName(std::string_view stored) {
    std::string name = platform::trimmed(decodedLibraryName(stored));
    name = platform::prefixGraphemes(name, kLibraryNameMaxCharacters);
    // Graphemes are dropped one at a time from the end until the name fits the file system; a
    // single grapheme is returned even if it does not fit.
    for (size_t n = platform::graphemeCount(name); n > 1 && !libraryNameFitsFileSystem(name); --n) {
        name = platform::prefixGraphemes(name, n - 1);
    }
    return name;
}

} // namespace

// ---------------------------------------------------------------- import one

void SampleStore::requestImportOne() { isImportOnePresetPickerPresented.set(true); }

// Used only after a document failed to import, to choose the message; every check that finds
// nothing more specific falls through to corruptData.
PresetLoadOutcome SampleStore::diagnoseUnimportableDocument(std::string_view bytes) const {
    // Any format version of 2 or more is reported as unsupported, e.g. 3 gives "format 3".
    if (const auto version = readFormatVersion(bytes); version && *version >= 2) {
        return PresetLoadOutcome::unsupportedVersion("format " + std::to_string(*version));
    }
    std::optional<std::string> samplerHalf;
    const PresetDocumentKind kind = classifyPresetDocument(bytes);
    // A combined document's sampler half is read as text; a plain preset is parsed as a whole.
    if (kind == PresetDocumentKind::combined) samplerHalf = extractPresetMember("kep_sample", bytes);
    else if (kind == PresetDocumentKind::plainSamplerPreset) samplerHalf = std::string(bytes);
    if (samplerHalf) {
        try {
            parseSamplePreset(*samplerHalf);
        } catch (const SamplePresetParserError& error) {
            return error.isUnsupportedVersion() ? PresetLoadOutcome::unsupportedVersion(error.version())
                                                : PresetLoadOutcome::corruptData();
        } catch (const std::exception&) {
            return PresetLoadOutcome::corruptData();
        }
    }
    // The steps half is checked last, and only when a validator is installed.
    if (kind == PresetDocumentKind::combined && drumsValidateStepsHalf) {
        if (auto steps = extractPresetMember("kep_steps", bytes)) {
            PresetLoadOutcome outcome = drumsValidateStepsHalf(Bytes(steps->begin(), steps->end()));
            if (!outcome.isSuccess()) return outcome;
        }
    }
    return PresetLoadOutcome::corruptData();
}

// Returns nullopt for a file that does not end in .json, and for one that cannot be imported
// unless strict; a read failure, a strict refusal or a write failure throws instead.
std::optional<ImportedPreset> SampleStore::importPresetFile(const fs::path& file, const PresetFolderName& folderName,
                                                            std::vector<std::string>& existingNames, bool strict) {
    // The check ignores case, so ".JSON" is accepted.
    if (platform::lowercased(file.extension().string()) != ".json") return std::nullopt;
    std::error_code error;
    const auto bytes = platform::readFileLimited(file, kMaxPresetFileBytes, error);
    if (!bytes) {
        // A missing file and other read errors get different codes, which the caller shows through
        // the error's description.
        const bool gone = error == std::errc::no_such_file_or_directory;
        platform::throwFileError(gone ? platform::Error::kFileNoSuchFile : kFileReadUnknown,
                       "The file could not be read (" + error.message() + ").");
    }
    const std::string_view text = platform::asText(*bytes);
    // The decoded document, not the file's own bytes, is what goes into the library, along with
    // the count of samples it restored.
    DecodedImportDocument decoded = decodeImportDocument(text);
    bool importable = decoded.document.has_value();
    // The steps half is only checked for combined documents and only when a validator is
    // installed.
    if (importable && drumsValidateStepsHalf && classifyPresetDocument(text) == PresetDocumentKind::combined) {
        if (auto steps = extractPresetMember("kep_steps", text)) {
            importable = drumsValidateStepsHalf(Bytes(steps->begin(), steps->end())).isSuccess();
        }
    }
    if (!importable) {
        if (!strict) return std::nullopt;
        // In strict mode the diagnosis only picks between the newer-version text and the
        // not-a-preset text.
        const bool newer = diagnoseUnimportableDocument(text).kind == PresetLoadOutcome::Kind::unsupportedVersion;
        platform::throwFileError(platform::Error::kFileReadCorruptFile,
                       std::string(newer ? kNewerVersionText : kNotAPresetText));
    }

    // An empty stem, or one that empties once converted, gets the name "Imported preset".
    std::string baseName = libraryNameFromFileName(file.stem().string());
    if (baseName.empty()) baseName = "Imported preset";
    // nameChanged ignores case, so a name that differs only in case is not reported as renamed.
    const std::string name = uniqueImportName(baseName, existingNames);
    const std::string& document = *decoded.document;
    if (!writePresetFile(name, folderName,
                         std::span(reinterpret_cast<const uint8_t*>(document.data()), document.size()))) {
        platform::throwFileError(platform::Error::kFileWriteUnknown, "Could not write \"" + name + "\" to the library.");
    }
    // The new name is added so the next file in the same batch cannot take it.
    existingNames.push_back(name);
    return ImportedPreset{name, !platform::equalsIgnoringCase(baseName, name), decoded.restoredSamples};
}

// Imports into the home folder in strict mode, so the only nullopt left is a wrong extension,
// reported as not a preset.
ImportedPreset SampleStore::importOnePresetFile(const fs::path& file) {
    if (!isReachable(file)) platform::throwFileError(platform::Error::kFileNoSuchFile, "Selected file no longer exists.");
    std::vector<std::string> taken = presetNamesInFolder(std::nullopt);
    std::optional<ImportedPreset> imported = importPresetFile(file, std::nullopt, taken, true);
    if (!imported) platform::throwFileError(platform::Error::kFileReadCorruptFile, std::string(kNotAPresetText));
    return *imported;
}

// Loads with dialogs closed and the input settings kept, then sets the name again, since
// adoptLoadedPreset clears currentPresetName.
bool SampleStore::loadImportedPreset(const std::string& name) {
    const auto file = findPresetFile(name, std::nullopt);
    if (!file) return false;
    const auto bytes = readPresetFile(*file);
    if (!bytes) return false;
    if (!loadDocument(std::span<const uint8_t>(*bytes), false, true).isSuccess()) return false;
    writePreset([&](SamplePreset& p) { p.presetName = name; });
    currentPresetName.set(name);
    currentPresetFolderName.set(std::nullopt);
    currentPresetFactoryPath.set(std::nullopt);
    return true;
}

// A failed load does not undo the import; the message reports both results.
void SampleStore::finishImportOne(const FilePickerResult& result) {
    isImportOnePresetPickerPresented.set(false);
    if (result.error) {
        if (!result.error->isCancelled()) {
            showAlert("Import preset", "Could not open the selected file. " + result.error->localizedDescription());
        }
        return;
    }
    if (result.urls.empty()) return;
    ImportedPreset imported;
    try {
        imported = importOnePresetFile(result.urls.front());
    } catch (const platform::PlatformError& error) {
        showAlert("Import preset", "Could not import preset. " + error.error().localizedDescription());
        return;
    } catch (const std::exception& error) {
        showAlert("Import preset", std::string("Could not import preset. ") + error.what());
        return;
    }
    const bool loaded = loadImportedPreset(imported.name);
    showResultAlert("Import preset", importOneResultMessage(imported, loaded));
}

// ---------------------------------------------------------------- import all: destination prompt

void SampleStore::requestImportAll() {
    // Each request starts the prompt fresh: no new folder, no name, no pending destination.
    importAllDestinationIsNewFolder.set(false);
    importAllNewFolderName.set("");
    importAllDestinationFolderName.reset();
    isImportAllDestinationPresented.set(true);
}

std::string SampleStore::resolvedImportAllFolderName() const {
    // The typed name is sanitized and cut to the name length limit, then replaced by
    // existingUserFolderSpelling's result when it gives one.
    std::string name = platform::prefixGraphemes(sanitizedLibraryName(importAllNewFolderName()), kLibraryNameMaxCharacters);
    if (auto existing = existingUserFolderSpelling(name)) return *existing;
    return name;
}

bool SampleStore::isImportAllNewFolderNameReserved() const {
    const std::string name = resolvedImportAllFolderName();
    // "Home" and "Factory" are refused in any case.
    return platform::equalsIgnoringCase(name, "Home") || platform::equalsIgnoringCase(name, "Factory");
}

bool SampleStore::importAllNewFolderExists() const {
    // Only a new-folder destination can collide with an existing folder.
    if (!importAllDestinationIsNewFolder()) return false;
    const std::string name = resolvedImportAllFolderName();
    return !name.empty() && userFolderExists(name);
}

bool SampleStore::canConfirmImportAllDestination() const {
    // Without a new folder the prompt can always be confirmed; with one, the name must be
    // non-empty and not reserved.
    if (!importAllDestinationIsNewFolder()) return true;
    return !resolvedImportAllFolderName().empty() && !isImportAllNewFolderNameReserved();
}

std::optional<std::string> SampleStore::importAllDestinationNote() const {
    if (!importAllDestinationIsNewFolder()) return std::nullopt;
    const std::string name = resolvedImportAllFolderName();
    if (name.empty()) return std::nullopt;
    if (isImportAllNewFolderNameReserved()) return "\"" + name + "\" is a reserved name.";
    if (importAllNewFolderExists()) return "\"" + name + "\" already exists \u2014 presets will be added to it.";
    return std::nullopt;
}

void SampleStore::confirmImportAllDestination() {
    if (!canConfirmImportAllDestination()) return;
    // The destination lives only until finishImportAll takes it; without a new folder it is
    // nullopt and the folder structure is kept.
    importAllDestinationFolderName =
        importAllDestinationIsNewFolder() ? std::optional<std::string>(resolvedImportAllFolderName()) : std::nullopt;
    isImportAllDestinationPresented.set(false);
    isImportAllFolderPickerPresented.set(true);
}

// ---------------------------------------------------------------- import all: the work

void SampleStore::finishImportAll(const FilePickerResult& result) {
    isImportAllFolderPickerPresented.set(false);
    // The destination is taken out even when the picker was cancelled, so it never leaks into a
    // later import.
    const std::optional<std::string> destination = std::exchange(importAllDestinationFolderName, std::nullopt);
    if (result.error) {
        if (!result.error->isCancelled()) {
            showAlert("Import presets", "Could not open the selected folder. " + result.error->localizedDescription());
        }
        return;
    }
    if (result.urls.empty()) return;
    ImportAllSummary summary;
    try {
        summary = importAllPresets(result.urls.front(), destination);
    } catch (const platform::PlatformError& error) {
        showAlert("Import presets", "Could not import presets. " + error.error().localizedDescription());
        return;
    } catch (const std::exception& error) {
        showAlert("Import presets", std::string("Could not import presets. ") + error.what());
        return;
    }
    showResultAlert("Import presets", importAllResultMessage(summary));
}

ImportAllSummary SampleStore::importAllPresets(const fs::path& folder, const std::optional<std::string>& destination) {
    if (!isReachable(folder)) platform::throwFileError(platform::Error::kFileNoSuchFile, "Selected folder no longer exists.");
    fs::path source = folder;
    // A picked folder holding no JSON files at the top but an export folder inside is read from
    // that export folder, matching what exportAllPresets writes.
    if (jsonFilesInFolder(folder).empty()) {
        const fs::path exported = folder / kExportFolderName;
        if (itemKind(exported) == FolderItem::Kind::folder) source = exported;
    }
    // Room is the library's free capacity, never below 0: a limit of 100 with 98 stored leaves 2.
    int64_t room = std::max<int64_t>(0, kMaxLibraryPresets - libraryPresetCount());
    ImportAllSummary summary;

    // Every file lands in exactly one count, libraryFull, invalid, imported or failed; renamed
    // names and restored samples are counted in addition.
    auto importFile = [&](const fs::path& file, const PresetFolderName& into, std::vector<std::string>& taken) {
        if (room < 1) {
            ++summary.libraryFull;
            return;
        }
        try {
            std::optional<ImportedPreset> imported = importPresetFile(file, into, taken, false);
            if (!imported) {
                ++summary.invalid;
                return;
            }
            ++summary.imported;
            if (imported->nameChanged) ++summary.nameChanged;
            summary.restoredSamples += imported->restoredSamples;
            --room;
        } catch (const std::exception&) {
            ++summary.failed;
        }
    };
    // Makes the user folder when missing; nothing when it cannot be made.
    auto libraryFolder = [&](const std::string& name) -> std::optional<std::string> {
        if (!userFolderExists(name)) {
            if (!createUserFolder(name)) return std::nullopt;
            ++summary.createdFolders;
        }
        // The folder name returned is the library's own spelling when it gives one.
        return existingUserFolderSpelling(name).value_or(name);
    };

    // With a destination, files from every depth go flat into that one folder.
    if (destination) {
        // Files of every depth go flat into the one folder.
        const std::vector<fs::path> files = collectPresetJSONFiles(source);
        const auto count = static_cast<int64_t>(files.size());
        if (files.empty()) return summary;
        // A full library counts every file as libraryFull without making the folder.
        if (room == 0) {
            summary.libraryFull = count;
            return summary;
        }
        const std::optional<std::string> into = libraryFolder(*destination);
        // A folder that cannot be made counts every file as failed.
        if (!into) {
            summary.failed = count;
            return summary;
        }
        std::vector<std::string> taken = presetNamesInFolder(*into);
        for (const fs::path& file : files) importFile(file, *into, taken);
        return summary;
    }

    // Without a destination, files at the top go to the home folder and each visible subfolder
    // becomes a library folder of the same name, with its nested files flattened into it.
    std::vector<std::string> homeTaken = presetNamesInFolder(std::nullopt);
    for (const fs::path& file : jsonFilesInFolder(source)) importFile(file, std::nullopt, homeTaken);
    for (const fs::path& sub : visibleSubfolders(source)) {
        const std::vector<fs::path> files = collectPresetJSONFiles(sub);
        if (files.empty()) continue;
        const auto count = static_cast<int64_t>(files.size());
        const std::string name = libraryNameFromFileName(sub.filename().string());
        // A subfolder whose name converts to nothing is skipped and not counted anywhere.
        if (name.empty()) continue;
        // Room is checked before the folder is made, so a full library creates no empty folders.
        if (room < 1) {
            summary.libraryFull += count;
            continue;
        }
        const std::optional<std::string> into = libraryFolder(name);
        if (!into) {
            summary.failed += count;
            continue;
        }
        std::vector<std::string> taken = presetNamesInFolder(*into);
        for (const fs::path& file : files) importFile(file, *into, taken);
    }
    return summary;
}

} // namespace kep
