/*
 * Implements the preset file menu: exporting the current preset or the whole library to a chosen
 * folder, and importing one preset file or a folder of them into the library. Menu rows map to
 * actions through actionIds, which is rebuilt each time the menu opens. Each menu, prompt and
 * chooser callback captures a weak_ptr to alive_, so an answer that arrives after this object is
 * gone does nothing. An import first checks a file's sampler and sequencer halves with their
 * readers, then copies its bytes unchanged into Home or a library folder under a name not yet used
 * there. Import one then loads that copy through PresetLibrary::LoadPresetFile.
 */
#include "vst3/winui/Files/PresetTransfer.h"

#include <algorithm>
#include <system_error>

#include "platform/Utf8.h"
#include "Shared/Library/PresetStorage.h"
#include "engine/ProcessorState.h"
#include "engine/SequencerDocument.h"
#include "ui/FileChooser.h"
#include "vst3/winui/Document/EditorModel.h"
#include "vst3/winui/Document/EditorPresetJson.h"
#include "vst3/winui/Document/EditorStorage.h"
#include "vst3/winui/Files/DropdownMenu.h"
#include "vst3/winui/Files/EditorDialogs.h"
#include "vst3/winui/Files/FolderPaths.h"
#include "vst3/winui/Files/LibraryNames.h"
#include "vst3/winui/Files/PresetLibrary.h"
#include "vst3/winui/Files/PresetLibraryFiles.h"
#include "vst3/winui/Files/SampleImport.h"

namespace kep::vst3::winui {

namespace fs = std::filesystem;

namespace {

const ui::FileFilter kPresetFilter{"Kep Sample Preset", {"*.json"}};

// An existing folder is accepted as it is. Otherwise the folder is created and is_directory
// confirms it, so a failed create, or a file with that name, gives false.
bool existsOrCreated(const fs::path& folder) {
    std::error_code error;
    if (fs::is_directory(folder, error)) return true;
    fs::create_directories(folder, error);
    return fs::is_directory(folder, error);
}

// A WAV name for slot k that fits a file name with its suffix and extension.
std::string slotSampleName(const EditorSlot& slot, int k) {
    // When the slot has no display file name, the name is taken from its source file path.
    const std::string base =
        !slot.display_file_name.empty() ? slot.display_file_name : displayNameFromPath(slot.source_file_name);
    // The cut leaves 16 bytes for a " (slot N)" suffix and the ".wav" extension.
    std::string name = cutToBytes(sanitizeExportName(base), kMaxFileNameBytes - 16);
    // A name that sanitizes to nothing falls back to the slot number; for example, k = 2 gives
    // "slot 3".
    if (name.empty()) name = "slot " + std::to_string(k + 1);
    return name;
}

} // namespace

// items and actionIds grow together, so a menu row index is also an index into actionIds.
void appendMenuItem(std::vector<DropdownItem>& items, std::vector<int32_t>& actionIds, const std::string& label,
                    int32_t actionId) {
    DropdownItem item;
    item.label = label;
    items.push_back(std::move(item));
    actionIds.push_back(actionId);
}

PresetTransfer::PresetTransfer(EditorModel& model, PresetLibrary& library, EditorDialogs* dialogs, DropdownMenu* menu,
                               ui::FileChooser* chooser, PresetTransferHost host)
    : model_(model), library_(library), dialogs_(dialogs), menu_(menu), chooser_(chooser), host_(std::move(host)),
      alive_(std::make_shared<int>(0)) {}

PresetTransfer::~PresetTransfer() = default;

// Choosing needs a chooser and a frameExists callback that is set and returns true.
bool PresetTransfer::canChoose() const { return chooser_ != nullptr && host_.frameExists && host_.frameExists(); }

void PresetTransfer::alert(const std::string& title, const std::string& message) {
    if (dialogs_ != nullptr) dialogs_->ShowAlert(title, message);
}

bool PresetTransfer::chosen(const ui::FileChooserResult& result) {
    return result.chosenOrTell([this](std::string title, std::string message) { alert(title, message); });
}

void PresetTransfer::ShowPresetFileMenu(const ui::Rect& anchor) {
    if (menu_ == nullptr) return;
    // Cleared first so that the rows of this menu index only their own action ids.
    actionIds.clear();
    std::vector<DropdownItem> items;
    appendMenuItem(items, actionIds, "Export current preset", kExportCurrent);
    appendMenuItem(items, actionIds, "Export all presets", kExportAll);
    DropdownItem separator;
    separator.separator = true;
    separator.enabled = false;
    items.push_back(separator);
    // The separator gets its own id so that the rows below it stay aligned; RunPresetFileAction
    // ignores it in its default case.
    actionIds.push_back(kSeparator);
    appendMenuItem(items, actionIds, "Import one preset", kImportOne);
    appendMenuItem(items, actionIds, "Import all presets", kImportAll);
    DropdownOptions options;
    options.width = 220;
    options.cascaded = true;
    std::weak_ptr<int> alive = alive_;
    menu_->Open(anchor, std::move(items), options, [this, alive](int row) {
        if (!alive.expired()) RunPresetFileAction(row);
    });
}

void PresetTransfer::RunPresetFileAction(int row) {
    // A row outside the list, such as -1, does nothing.
    if (row < 0 || static_cast<size_t>(row) >= actionIds.size()) return;
    switch (actionIds[static_cast<size_t>(row)]) {
    case kExportCurrent: ExportCurrentPreset(); break;
    case kExportAll: ExportAllPresets(); break;
    case kImportOne: ImportOnePreset(); break;
    case kImportAll: RunImportAllPresetsDialog(); break;
    default: break;
    }
}

// ---- Export --------------------------------------------------------------------------------------

void PresetTransfer::ExportCurrentPreset() {
    if (!canChoose()) return;
    ui::FileChooserRequest request;
    request.mode = ui::FileChooserRequest::Mode::saveFile;
    request.title = "Export current preset";
    const std::string& name = model_.document.preset_name;
    // An empty preset name proposes "preset.json"; any other name is escaped the same way library
    // files are.
    request.proposedName = (name.empty() ? std::string("preset") : escapeFileName(name)) + ".json";
    request.filters.push_back(kPresetFilter);
    // The preset is taken now: the chooser answers later, after further edits perhaps.
    std::weak_ptr<int> alive = alive_;
    // The preset text is captured by value here, so the file holds the preset as it was when
    // export was chosen.
    chooser_->choose(request, [this, alive, text = model_.SerializePresetJson(false)](ui::FileChooserResult result) {
        if (!alive.expired() && chosen(result)) writePresetText(result.paths.front(), text);
    });
}

// Writes without a chooser, serializing the preset at the time of the call.
void PresetTransfer::ExportCurrentPresetTo(const fs::path& file) { writePresetText(file, model_.SerializePresetJson(false)); }

void PresetTransfer::writePresetText(const fs::path& file, const std::string& text) {
    if (!writeFileAtomically(file, text)) alert("Export preset", "Could not save the file.");
}

void PresetTransfer::ExportAllPresets() {
    if (!canChoose()) return;
    ui::FileChooserRequest request;
    request.mode = ui::FileChooserRequest::Mode::openFolder;
    request.title = "Export all presets";
    std::weak_ptr<int> alive = alive_;
    chooser_->choose(request, [this, alive](ui::FileChooserResult result) {
        if (!alive.expired() && chosen(result)) ExportAllPresetsTo(result.paths.front());
    });
}

void PresetTransfer::ExportAllPresetsTo(const fs::path& folder) {
    std::string error;
    const ExportAllResult result = exportLibraryTo(folder, error);
    // A non-empty error replaces the summary in the alert.
    alert("Export presets", error.empty() ? exportAllSummaryText(result) : "Could not export presets. " + error);
}

ExportAllResult PresetTransfer::exportLibraryTo(const fs::path& destination, std::string& error) {
    ExportAllResult result;
    std::error_code fsError;
    if (destination.empty() || !fs::exists(destination, fsError)) {
        error = "Selected folder no longer exists.";
        return result;
    }
    // The export goes into a "Kep Sample Presets" subfolder. ImportAllPresetsFrom looks for this
    // name when it is given the folder that holds an export.
    const fs::path root = destination / "Kep Sample Presets";
    if (!existsOrCreated(root)) {
        error = "Could not create the destination folder.";
        return result;
    }
    const fs::path home = userPresetsFolder();
    copyPresetFiles(home, root, result);
    const std::vector<fs::path> folders = listSubFolders(home);
    for (const fs::path& folder : folders) {
        const fs::path target = root / folder.filename();
        // A library folder whose copy cannot be created counts all of its preset files as failed.
        if (existsOrCreated(target)) copyPresetFiles(folder, target, result);
        else result.failed += static_cast<int32_t>(listPresetFiles(folder).size());
    }
    const fs::path samplesRoot = root / "samples";
    // Samples go under root/"samples": Home's presets directly, and each library folder's presets
    // under the folder's sanitized display name.
    result.samples += exportSlotSamples(home, samplesRoot);
    for (const fs::path& folder : folders) {
        result.samples += exportSlotSamples(
            folder, samplesRoot / sanitizeExportName(unescapeFileName(folder.filename().string())));
    }
    return result;
}

void PresetTransfer::copyPresetFiles(const fs::path& source, const fs::path& target, ExportAllResult& result) {
    for (const fs::path& file : listPresetFiles(source)) {
        const auto bytes = readWholeFile(file, kMaxPresetFileBytes);
        // Reads are capped at kMaxPresetFileBytes; a read or a write that fails counts one failed
        // file.
        if (bytes && writeFileAtomically(target / file.filename(), std::span<const uint8_t>(*bytes))) ++result.exported;
        else ++result.failed;
    }
}

// For each preset whose sampler half reads, writes the sample data of every non-empty slot as a
// WAV file into samplesFolder/<preset name>, and returns how many files were written.
int32_t PresetTransfer::exportSlotSamples(const fs::path& source, const fs::path& samplesFolder) {
    int32_t written = 0;
    for (const fs::path& file : listPresetFiles(source)) {
        const auto bytes = readWholeFile(file, kMaxPresetFileBytes);
        if (!bytes) continue;
        const auto samplerText = extractSamplerJson(platform::asText(*bytes));
        // A file without a sampler half, or one whose half does not read, adds no samples.
        if (!samplerText) continue;
        EditorDocument document;
        std::string readError;
        if (readEditorDocument(*samplerText, document, readError) != kEditorDocumentRead) continue;

        const fs::path presetFolder = samplesFolder / sanitizeExportName(unescapeFileName(file.stem().string()));
        std::vector<std::string> used;
        bool folderReady = false;
        for (int k = 0; k < kEditorSlotCount; ++k) {
            const EditorSlot& slot = document.slots[k];
            if (slot.sample_data.empty()) continue;
            std::string name = slotSampleName(slot, k);
            std::string lower = name;
            for (char& c : lower) {
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            }
            // Names are compared ignoring ASCII case, and only the first use is recorded. For
            // example, when slots 1 and 4 are both "Kick", slot 4 is written as "Kick (slot 4)".
            if (std::find(used.begin(), used.end(), lower) != used.end()) name += " (slot " + std::to_string(k + 1) + ")";
            else used.push_back(lower);
            // The preset's folder is created only when its first sample is found, so a preset
            // without samples leaves no folder. When creation fails, the preset's other slots are
            // skipped.
            if (!folderReady) {
                if (!existsOrCreated(presetFolder)) break;
                folderReady = true;
            }
            // A failed write is simply not counted.
            if (writeFileAtomically(presetFolder / (name + ".wav"), slot.sample_data.span())) ++written;
        }
    }
    return written;
}

// ---- Import one ---------------------------------------------------------------------------------

void PresetTransfer::ImportOnePreset() {
    if (!canChoose()) return;
    ui::FileChooserRequest request;
    request.mode = ui::FileChooserRequest::Mode::openFile;
    request.title = "Import one preset";
    request.filters.push_back(kPresetFilter);
    std::weak_ptr<int> alive = alive_;
    chooser_->choose(request, [this, alive](ui::FileChooserResult result) {
        if (!alive.expired() && chosen(result)) ImportOnePresetFrom(result.paths.front());
    });
}

void PresetTransfer::ImportOnePresetFrom(const fs::path& file) {
    // The names already in Home, so that the import gets a name not used there.
    std::vector<std::string> used = libraryPresetNames("");
    ImportedPreset imported;
    std::string error;
    if (!ImportPresetFile(file, "", used, true, imported, error)) {
        alert("Import preset", "Could not import preset. " + error);
        return;
    }
    // Import one always writes into Home, so the path is rebuilt from the name it was given.
    const bool loaded = library_.LoadPresetFile(userPresetsFolder() / (escapeFileName(imported.name) + ".json"));
    alert("Import preset", importOneResultText(imported, loaded));
}

bool PresetTransfer::ImportPresetFile(const fs::path& source, const std::string& destinationFolder,
                                      std::vector<std::string>& used, bool verbose, ImportedPreset& imported,
                                      std::string& error) {
    const std::string invalid = "Selected file is not a valid preset JSON.";
    // A non-".json" file fails with the error left empty; import all then counts it as invalid.
    if (source.extension() != ".json") return false;
    const auto bytes = readWholeFile(source, kMaxPresetFileBytes);
    if (!bytes) {
        // Verbose callers get a full sentence. Batch callers get a short word, and its non-empty
        // text makes importPresetBatch count the file as failed.
        error = verbose ? "Could not read the selected file." : "unreadable";
        return false;
    }
    if (classifyPresetBlob(bytes->data(), static_cast<int64_t>(bytes->size())) == 2) {
        // Here and at the checks below, a batch call leaves the error empty, so a rejected file
        // counts as invalid rather than failed.
        if (verbose) error = invalid;
        return false;
    }
    const auto version = readPresetFormatVersion(platform::asText(*bytes));
    // A format version above 1 marks the preset as newer without reading its halves.
    bool newer = version && *version > 1;
    if (!newer) {
        if (const auto samplerText = extractSamplerJson(platform::asText(*bytes))) {
            EditorDocument document;
            std::string readError;
            const int read = readEditorDocument(*samplerText, document, readError);
            // A sampler half with an unsupported version marks the preset as newer; any other read
            // failure makes it invalid.
            if (read == kEditorDocumentUnsupportedVersion) {
                newer = true;
            } else if (read != kEditorDocumentRead) {
                if (verbose) error = invalid;
                return false;
            }
        }
    }
    if (!newer) {
        if (const auto steps = extractStepsDocument(bytes->data(), static_cast<int64_t>(bytes->size()))) {
            SequencerDocument document;
            const int32_t read =
                readSequencerDocument(reinterpret_cast<const uint8_t*>(steps->data()), steps->size(), document);
            // The steps half is checked the same way with the sequencer reader.
            if (read == kDocumentUnsupportedVersion) {
                newer = true;
            } else if (read != kDocumentRead) {
                if (verbose) error = invalid;
                return false;
            }
        }
    }
    // Newer presets are refused before anything is written.
    if (newer) {
        if (verbose) error = "This preset was created with a newer version of Kep Sample and can't be imported by this version.";
        return false;
    }

    const std::string name = importNameOf(source);
    // The name is made unique against `used`, and nameChanged later records whether this changed
    // it.
    const std::string unique = uniqueImportName(name, used);
    const fs::path home = userPresetsFolder();
    // Without a storage root there is no library to write into.
    const bool written = !home.empty() &&
                         writeFileAtomically((destinationFolder.empty() ? home : home / destinationFolder) /
                                                 (escapeFileName(unique) + ".json"),
                                             std::span<const uint8_t>(*bytes));
    if (!written) {
        error = verbose ? "Could not write \"" + unique + "\" to the library." : "write failed";
        return false;
    }
    // Recording the name lets later files of the same batch avoid it too.
    used.push_back(unique);
    imported = ImportedPreset{unique, unique != name};
    return true;
}

// The display names of the preset files in Home or in one of its library folders; without a
// storage root there are none.
std::vector<std::string> PresetTransfer::libraryPresetNames(const std::string& folderName) {
    const fs::path home = userPresetsFolder();
    if (home.empty()) return {};
    std::vector<std::string> names;
    for (const LibraryEntry& entry : listLibraryFolder(folderName.empty() ? home : home / folderName)) {
        if (!entry.isFolder) names.push_back(entry.name);
    }
    return names;
}

// ---- Import all ---------------------------------------------------------------------------------

void PresetTransfer::RunImportAllPresetsDialog() {
    if (dialogs_ == nullptr) return;
    std::weak_ptr<int> alive = alive_;
    // The prompt answer chooses the destination before the folder chooser opens.
    dialogs_->AskPrompt("Import all presets",
                        "Destination folder (leave empty for Home, which mirrors the source's subfolders as library "
                        "folders):",
                        "Continue", "", false, [this, alive](const std::string& typed) {
                            if (!alive.expired()) ImportAllDestinationChosen(typed);
                        });
}

void PresetTransfer::ImportAllDestinationChosen(const std::string& typed) {
    const std::string name = importDestinationName(typed);
    // Reserved names are compared ignoring ASCII case, so "home" is refused as well.
    if (equalsIgnoringAsciiCase(name, "Home") || equalsIgnoringAsciiCase(name, "Factory")) {
        alert("Import presets", "\"" + name + "\" is a reserved name.");
        return;
    }
    if (!canChoose()) return;
    ui::FileChooserRequest request;
    request.mode = ui::FileChooserRequest::Mode::openFolder;
    request.title = "Import all presets";
    std::weak_ptr<int> alive = alive_;
    // The destination name is captured, because the chooser answers later.
    chooser_->choose(request, [this, alive, name](ui::FileChooserResult result) {
        if (!alive.expired() && chosen(result)) ImportAllPresetsFromFolder(result.paths.front(), name);
    });
}

void PresetTransfer::ImportAllPresetsFromFolder(const fs::path& source, const std::string& destination) {
    std::string error;
    const ImportAllSummary summary = ImportAllPresetsFrom(source, destination, error);
    alert("Import presets", error.empty() ? importAllSummaryText(summary) : "Could not import presets. " + error);
}

ImportAllSummary PresetTransfer::ImportAllPresetsFrom(const fs::path& chosen, const std::string& destination,
                                                     std::string& error) {
    ImportAllSummary summary;
    std::error_code fsError;
    if (chosen.empty() || !fs::exists(chosen, fsError)) {
        error = "Selected folder no longer exists.";
        return summary;
    }
    fs::path source = chosen;
    // The folder that holds an export imports from the export.
    if (listPresetFiles(source).empty() && fs::exists(source / "Kep Sample Presets", fsError)) {
        source /= "Kep Sample Presets";
    }
    const fs::path home = userPresetsFolder();
    if (!home.empty() && !fs::exists(home, fsError)) fs::create_directories(home, fsError);
    const int32_t existing = countLibraryPresets(home);
    // The presets that still fit in the library. Were the limit 100 with 95 presets already saved,
    // 5 more would be imported.
    int32_t remaining = std::max(0, kMaxLibraryPresetCount - existing);

    // One library folder receives the files; without a storage root nothing can be written.
    const auto intoFolder = [&](const std::vector<fs::path>& files, const std::string& displayName) {
        const std::string folderName = escapeFileName(displayName);
        // Without a storage root, or with a name that escapes to nothing, there is no folder and
        // every file counts as failed.
        const fs::path folder = home.empty() || folderName.empty() ? fs::path() : home / folderName;
        const bool existed = !folder.empty() && fs::is_directory(folder, fsError);
        if (!folder.empty() && existsOrCreated(folder)) {
            // Only a folder that did not exist before counts as created.
            if (!existed) ++summary.createdFolders;
            std::vector<std::string> used = libraryPresetNames(folderName);
            importPresetBatch(files, folderName, remaining, used, summary);
        } else {
            summary.failed += static_cast<int32_t>(files.size());
        }
    };

    if (!destination.empty()) {
        // A named destination receives all the preset files found in the source tree, in one
        // library folder.
        const std::vector<fs::path> files = collectPresetFilesRecursive(source, 0);
        if (files.empty()) return summary;
        // With the library already full, every file is skipped and no folder is created.
        if (existing >= kMaxLibraryPresetCount) {
            summary.skippedLibraryFull += static_cast<int32_t>(files.size());
            return summary;
        }
        intoFolder(files, destination);
        return summary;
    }

    // With no destination, the top-level files go into Home and each subfolder of the source
    // becomes a library folder of the same name, cut to kPresetNameMaxBytes.
    std::vector<std::string> used = libraryPresetNames("");
    importPresetBatch(listPresetFiles(source), "", remaining, used, summary);
    for (const fs::path& folder : listSubFolders(source)) {
        const std::vector<fs::path> files = collectPresetFilesRecursive(folder, 0);
        if (files.empty()) continue;
        const std::string displayName = cutToBytes(unescapeFileName(folder.filename().string()), kPresetNameMaxBytes);
        // Once the budget is spent, each later folder is skipped whole without being created.
        if (remaining < 1) {
            summary.skippedLibraryFull += static_cast<int32_t>(files.size());
            continue;
        }
        intoFolder(files, displayName);
    }
    return summary;
}

void PresetTransfer::importPresetBatch(const std::vector<fs::path>& files, const std::string& folderName,
                                       int32_t& remaining, std::vector<std::string>& used, ImportAllSummary& summary) {
    for (const fs::path& file : files) {
        // After the budget reaches 0, each further file counts as skipped because the library is
        // full.
        if (remaining <= 0) {
            ++summary.skippedLibraryFull;
            continue;
        }
        ImportedPreset imported;
        std::string error;
        if (ImportPresetFile(file, folderName, used, false, imported, error)) {
            ++summary.imported;
            --remaining;
            if (imported.nameChanged) ++summary.duplicatesRenamed;
        } else if (!error.empty()) {
            ++summary.failed;
        } else {
            ++summary.invalid;
        }
    }
}

} // namespace kep::vst3::winui
