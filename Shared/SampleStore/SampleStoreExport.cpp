// The Export/Import submenu, exporting the current preset through a save panel, exporting the
// whole library into a picked folder, and placing a prepared file where the user chose.

#include "Shared/SampleStore/SampleStore.h"

#include <exception>
#include <system_error>

#include "platform/AtomicFile.h"
#include "Shared/SampleStore/PresetExport.h"

namespace kep {

namespace {

namespace fs = std::filesystem;

// Only label and action are set; the item keeps every other field at its default.
DropdownItem submenuItem(std::string label, std::function<void()> action) {
    DropdownItem item;
    item.label = std::move(label);
    item.action = std::move(action);
    return item;
}

} // namespace

// Like an alert, but asks for the global accent; it sets dialog directly, replacing whatever
// dialog is showing.
void SampleStore::showResultAlert(std::string title, std::string message) {
    DialogRequest request = DialogRequest::alert(std::move(title), std::move(message));
    request.prefersGlobalAccent = true;
    dialog.set(std::move(request));
}

// Four actions in two groups, export above the separator and import below, in a submenu 220 wide
// anchored to the item named by label.
void SampleStore::showExportImportSubmenu(const std::string& label) {
    DropdownSubmenuRequest request;
    request.sourceItemLabel = label;
    request.width = 220;
    request.items.push_back(submenuItem("Export current preset", weakly([](SampleStore& s) { s.beginPresetExport(); })));
    request.items.push_back(submenuItem("Export all presets", weakly([](SampleStore& s) { s.requestExportAll(); })));
    request.items.push_back(DropdownItem::separator());
    request.items.push_back(submenuItem("Import one preset", weakly([](SampleStore& s) { s.requestImportOne(); })));
    request.items.push_back(submenuItem("Import all presets", weakly([](SampleStore& s) { s.requestImportAll(); })));
    dropdownSubmenu.set(std::move(request));
}

// The exported name prefers the library name and falls back to the preset's own; the theme is
// dropped, and encodeDocumentData is used so no active theme is put back.
void SampleStore::beginPresetExport() {
    copySourceSlotIndex.set(std::nullopt);
    const std::string name = currentPresetName().empty() ? preset().presetName : currentPresetName();
    SamplePreset copy = preset();
    copy.presetName = name;
    copy.themeId.reset();
    const std::optional<Bytes> bytes = encodeDocumentData(copy);
    if (!bytes) {
        showAlert("Export preset", "Could not encode the current preset.");
        return;
    }
    std::string errorText;
    // The file is prepared before the save panel opens, so the panel only has to place it.
    const auto file = writeTemporaryFile("PresetExport-", exportPresetFileStem(name) + ".json", *bytes, errorText);
    if (!file) {
        showAlert("Export preset", "Could not prepare the file. " + errorText);
        return;
    }
    // One prepared file at a time: an earlier one nobody saved goes now.
    cleanupExportTempFile(ExportTempFile::presetExport);
    // The prepared file stays until the panel finishes or placement succeeds, both of which remove
    // it.
    presetExportTempURL.set(*file);
    isPresetExportPickerPresented.set(true);
}

void SampleStore::requestExportAll() { isExportFolderPickerPresented.set(true); }

// A cancelled panel closes silently; whatever the result, the prepared file is removed.
void SampleStore::finishPresetExport(const FilePickerResult& result) {
    isPresetExportPickerPresented.set(false);
    if (result.error && !result.error->isCancelled()) {
        showAlert("Export preset", "Could not save the file. " + result.error->localizedDescription());
    }
    cleanupExportTempFile(ExportTempFile::presetExport);
}

void SampleStore::discardPresetExportTemp() { cleanupExportTempFile(ExportTempFile::presetExport); }

void SampleStore::placePresetExport(const fs::path& destination) {
    placeExportTempFile(ExportTempFile::presetExport, destination);
}

void SampleStore::placeSlotSampleSave(const fs::path& destination) {
    placeExportTempFile(ExportTempFile::slotSampleSave, destination);
}

// Shared by preset exports and slot sample saves: the prepared file is read back, capped at
// kMaxPresetFileBytes, and written to the destination; failures go through the matching finish
// method, which alerts and removes the file.
void SampleStore::placeExportTempFile(ExportTempFile which, const fs::path& destination) {
    const bool isPreset = which == ExportTempFile::presetExport;
    const std::optional<fs::path> source = isPreset ? presetExportTempURL() : slotSampleSaveTempURL();
    auto fail = [&](std::string message) {
        const FilePickerResult failure = FilePickerResult::failure(
            platform::Error::file(platform::Error::kFileWriteUnknown, std::move(message)));
        if (isPreset) finishPresetExport(failure);
        else finishSlotSampleSave(failure);
    };
    // Without a stored path there is nothing to place.
    if (!source) {
        fail("The prepared file is gone.");
        return;
    }
    std::error_code error;
    const auto bytes = platform::readFileLimited(*source, kMaxPresetFileBytes, error);
    if (!bytes) {
        fail("The prepared file could not be read (" + error.message() + ").");
        return;
    }
    // Written beside the destination and renamed over it: a file already there survives any failure.
    if (!platform::writeFileAtomically(destination, *bytes, error)) {
        fail("The file could not be written (" + error.message() + ").");
        return;
    }
    // On success the picker closes and the prepared file is removed without any alert.
    if (isPreset) {
        isPresetExportPickerPresented.set(false);
        discardPresetExportTemp();
    } else {
        isSlotSampleSavePickerPresented.set(false);
        discardSlotSampleSaveTemp();
    }
}

// A cancelled picker is silent; only the first picked folder is used.
void SampleStore::finishExportAll(const FilePickerResult& result) {
    isExportFolderPickerPresented.set(false);
    if (result.error) {
        if (!result.error->isCancelled()) {
            showAlert("Export presets", "Could not open the selected folder. " + result.error->localizedDescription());
        }
        return;
    }
    if (result.urls.empty()) return;
    ExportAllSummary summary;
    try {
        // Platform errors show their own description, other exceptions their what() text.
        summary = exportAllPresets(result.urls.front());
    } catch (const platform::PlatformError& error) {
        showAlert("Export presets", "Could not export presets. " + error.error().localizedDescription());
        return;
    } catch (const std::exception& error) {
        showAlert("Export presets", std::string("Could not export presets. ") + error.what());
        return;
    }
    showResultAlert("Export presets", exportAllResultMessage(summary));
}

// Writes folder/kExportFolderName with the home presets at the top, one subfolder per user folder,
// and the samples in a separate tree, kExportSamplesFolderName, with one subfolder per user
// folder.
ExportAllSummary SampleStore::exportAllPresets(const fs::path& folder) {
    std::error_code error;
    // An error while checking counts as a missing folder.
    if (!fs::exists(folder, error) || error) {
        platform::throwFileError(platform::Error::kFileNoSuchFile, "Selected folder no longer exists.");
    }
    const fs::path exportFolder = folder / kExportFolderName;
    // create_directories also succeeds when the export folder already exists, so a second export
    // writes into the same folder.
    fs::create_directories(exportFolder, error);
    if (error) {
        platform::throwFileError(platform::Error::kFileWriteUnknown,
                       "The folder \"" + std::string(kExportFolderName) + "\" could not be created (" +
                           error.message() + ").");
    }

    ExportAllSummary summary;
    exportFolderPresets(std::nullopt, exportFolder, summary);
    const std::vector<std::string> folders = userFolderNames();
    for (const std::string& name : folders) {
        const fs::path sub = exportFolder / exportPresetFileStem(name);
        std::error_code made;
        fs::create_directories(sub, made);
        // A subfolder that cannot be made counts all its presets as failed: a folder of 7 presets
        // adds 7.
        if (made) {
            summary.failed += static_cast<int64_t>(presetNamesInFolder(name).size());
            continue;
        }
        exportFolderPresets(name, sub, summary);
    }

    const fs::path samples = exportFolder / kExportSamplesFolderName;
    summary.samplesWritten = exportFolderSamples(std::nullopt, samples);
    for (const std::string& name : folders) {
        // Sample subfolders are named by exportSafeName, unlike the preset subfolders, and an
        // empty result becomes "folder".
        std::string stem = exportSafeName(name);
        if (stem.empty()) stem = "folder";
        summary.samplesWritten += exportFolderSamples(name, samples / stem);
    }
    return summary;
}

} // namespace kep
