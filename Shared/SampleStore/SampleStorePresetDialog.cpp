// The preset dialog's store side: its folder and file columns, loading and saving presets in the
// library, user folders, deletions, and the current-preset identity that loads and saves keep.

#include "Shared/SampleStore/SampleStore.h"

#include <algorithm>

#include "platform/Text.h"
#include "Shared/Library/LibraryFiles.h"
#include "Shared/Library/LibraryNames.h"
#include "Shared/Library/PresetStorage.h"

namespace kep {

namespace {

// Two taps on the same entry name less than this many seconds apart count as a double tap; the
// comparison is strict.
constexpr double kPresetDialogDoubleTapSeconds = 0.35;

std::string quotedPresetName(const std::string& name) { return "\"" + name + "\""; }

// Home has no folder name, so lookups made from this row use nullopt, the library's top level. It
// is never deletable.
PresetDialogFolder homeRow() { return {std::string(kPresetHomeFolderID), "Home", std::nullopt, false}; }
// Added only in load mode, so save mode can never target the factory presets.
PresetDialogFolder factoryRow() { return {std::string(kPresetFactoryFolderID), "Factory", std::nullopt, false}; }

// A user folder may be offered for deletion when it shows nothing; deleting it still removes only
// an empty folder.
bool userFolderLooksEmpty(const std::string& name) {
    const auto folder = userFolderURL(name, false);
    // A folder whose location cannot be resolved is treated as empty.
    if (!folder) return true;
    const auto items = listFolderItems(*folder, true);
    // A failed listing also counts as empty. The row is then flagged deletable, and the real check
    // is left to the deletion itself.
    return !items || items->empty();
}

// Builds a confirm dialog with a fixed "Cancel" label and the global accent; the action runs only
// on confirm.
DialogRequest accentedConfirm(std::string title, std::string message, std::string confirmLabel,
                              std::function<void()> action) {
    DialogRequest request =
        DialogRequest::confirm(std::move(title), std::move(message), std::move(confirmLabel), "Cancel", std::move(action));
    request.prefersGlobalAccent = true;
    return request;
}

} // namespace

// Linear search of the folder rows for the current folder ID. Returns nullptr when the ID is not
// among them. The pointer refers into presetDialogFolders and is good only until those rows are
// set again.
const PresetDialogFolder* SampleStore::selectedPresetDialogRow() const {
    const auto& rows = presetDialogFolders();
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [this](const PresetDialogFolder& row) { return row.id == presetDialogFolderID(); });
    return found == rows.end() ? nullptr : &*found;
}

// ---------------------------------------------------------------- opening and the columns

void SampleStore::openPresetDialog(PresetDialogMode mode) {
    // Copy mode, the dropdown, the load dialog and the waveform editor with its audition are all
    // closed before the preset dialog comes up.
    copySourceSlotIndex.set(std::nullopt);
    dropdown.set(std::nullopt);
    closeLoadDialog();
    stopWaveformAudition();
    isWaveformDialogPresented.set(false);

    presetDialogMode.set(mode);
    // Tap memory is reset so that a tap from an earlier opening cannot pair with the first tap of
    // this one.
    lastPresetDialogTapName = std::nullopt;
    lastPresetDialogTapDate = kDistantPast;

    // Starts at Home. With a current preset, load mode reopens the factory path it came from;
    // otherwise the dialog opens on the preset's user folder. Save mode has no Factory row, so it
    // falls through to the folder name.
    std::string folderID(kPresetHomeFolderID);
    std::vector<std::string> path;
    if (!currentPresetName().empty()) {
        if (mode == PresetDialogMode::load && currentPresetFactoryPath()) {
            folderID = kPresetFactoryFolderID;
            path = *currentPresetFactoryPath();
        } else if (currentPresetFolderName()) {
            folderID = *currentPresetFolderName();
        }
    }
    presetDialogFolderID.set(folderID);
    presetDialogPathComponents.set(std::move(path));
    // Folders are refreshed before files. The folder refresh may fall back to Home, for example
    // when the remembered folder was deleted, and the files must then be listed for that resulting
    // ID.
    refreshPresetDialogFolders();
    refreshPresetDialogFiles();

    std::optional<std::string> selection;
    if (!currentPresetName().empty()) {
        // Factory presets are matched case-insensitively among the files just listed. User folders
        // ask existingPresetName instead, which yields the stored spelling or nullopt.
        if (presetDialogFolderID() == kPresetFactoryFolderID) {
            for (const auto& entry : presetDialogFiles()) {
                if (!entry.isDirectory && platform::equalsIgnoringCase(entry.name, currentPresetName())) {
                    selection = entry.name;
                    break;
                }
            }
        } else {
            const PresetDialogFolder* row = selectedPresetDialogRow();
            selection = existingPresetName(currentPresetName(), row ? row->folderName : std::nullopt);
        }
    }
    // Set after both refreshes, so it replaces whatever stale selection the file refresh kept or
    // cleared.
    presetDialogSelectedFile.set(std::move(selection));
    isPresetDialogPresented.set(true);
}

void SampleStore::refreshPresetDialogFolders() {
    std::vector<PresetDialogFolder> rows{homeRow()};
    if (presetDialogMode() == PresetDialogMode::load) rows.push_back(factoryRow());
    // Each user folder's name serves as both its row ID and its folder name. For example, folder
    // "Drums" gives the row {"Drums", "Drums", "Drums", looks-empty}.
    for (const auto& name : userFolderNames()) rows.push_back({name, name, name, userFolderLooksEmpty(name)});
    // Checked against the new rows. An ID that is missing, such as Factory after switching to save
    // mode or a deleted folder, resets the dialog to Home with an empty path.
    const bool present = std::any_of(rows.begin(), rows.end(),
                                     [this](const PresetDialogFolder& row) { return row.id == presetDialogFolderID(); });
    presetDialogFolders.set(std::move(rows));
    if (!present) {
        presetDialogFolderID.set(std::string(kPresetHomeFolderID));
        presetDialogPathComponents.set({});
    }
}

void SampleStore::refreshPresetDialogFiles() {
    std::vector<PresetDialogFileEntry> files;
    if (presetDialogFolderID() == kPresetFactoryFolderID) {
        // Factory listings follow the path components. User listings use the row's folder name,
        // which is nullopt for Home or when no row matches.
        files = factoryFolderEntries(presetDialogPathComponents());
    } else {
        const PresetDialogFolder* row = selectedPresetDialogRow();
        files = userFolderPresetEntries(row ? row->folderName : std::nullopt);
    }
    const std::optional<std::string> selected = presetDialogSelectedFile();
    // The selection survives only if some listed entry, file or directory, matches it ignoring
    // case; otherwise it is cleared.
    const bool keepsSelection = selected && std::any_of(files.begin(), files.end(), [&](const auto& entry) {
                                    return platform::equalsIgnoringCase(entry.name, *selected);
                                });
    presetDialogFiles.set(std::move(files));
    if (selected && !keepsSelection) presetDialogSelectedFile.set(std::nullopt);
}

void SampleStore::selectPresetDialogFolder(const std::string& folderID) {
    const auto& rows = presetDialogFolders();
    // Unknown IDs are ignored. A real switch resets the path, the selection and the tap memory
    // before listing files.
    if (std::none_of(rows.begin(), rows.end(), [&](const auto& row) { return row.id == folderID; })) return;
    presetDialogFolderID.set(folderID);
    presetDialogPathComponents.set({});
    presetDialogSelectedFile.set(std::nullopt);
    lastPresetDialogTapName = std::nullopt;
    lastPresetDialogTapDate = kDistantPast;
    refreshPresetDialogFiles();
}

void SampleStore::presetDialogGoUp() {
    auto path = presetDialogPathComponents();
    // At the top level nothing happens. Otherwise one component is dropped, e.g. {"Kits", "808"}
    // becomes {"Kits"}, and the selection is cleared.
    if (path.empty()) return;
    path.pop_back();
    presetDialogPathComponents.set(std::move(path));
    presetDialogSelectedFile.set(std::nullopt);
    refreshPresetDialogFiles();
}

// ---------------------------------------------------------------- taps and keys

void SampleStore::openPresetDialogEntry(const PresetDialogFileEntry& entry, std::optional<double> tapTime) {
    // A directory descends one level. Tap memory is cleared so that the next tap on a file cannot
    // count as a double tap.
    if (entry.isDirectory) {
        auto path = presetDialogPathComponents();
        path.push_back(entry.name);
        presetDialogPathComponents.set(std::move(path));
        presetDialogSelectedFile.set(std::nullopt);
        lastPresetDialogTapName = std::nullopt;
        lastPresetDialogTapDate = kDistantPast;
        refreshPresetDialogFiles();
        return;
    }
    // In save mode a tap only fills the selection and the name field; nothing is loaded.
    if (presetDialogMode() == PresetDialogMode::save) {
        presetDialogSelectedFile.set(entry.name);
        presetDialogSaveName.set(entry.name);
        return;
    }

    const bool inFactory = presetDialogFolderID() == kPresetFactoryFolderID;
    const PresetDialogFolder* row = selectedPresetDialogRow();
    // folderName stays nullopt both in Factory and on the Home row.
    const std::optional<std::string> folderName = row && !inFactory ? row->folderName : std::nullopt;
    const std::vector<std::string> factoryPath = presetDialogPathComponents();

    // Callers may pass the event's own time; otherwise the run loop's clock is used. Example: taps
    // at 10.00 and 10.30 on one name give 0.30 < 0.35, a double tap; a second tap at 10.40 would
    // not be.
    const double now = tapTime.value_or(runLoop_.now());
    const bool doubleTap = lastPresetDialogTapName == entry.name && now - lastPresetDialogTapDate < kPresetDialogDoubleTapSeconds;
    // Recorded before reading the file, so even a tap whose load fails becomes the first half of a
    // possible double tap.
    lastPresetDialogTapName = entry.name;
    lastPresetDialogTapDate = now;

    std::optional<std::vector<uint8_t>> bytes;
    if (inFactory) {
        bytes = readFactoryPresetData(entry.name, factoryPath);
    } else if (const auto file = findPresetFile(entry.name, folderName)) {
        bytes = readPresetFile(*file);
    }
    // A missing file and unreadable bytes get the same alert as corrupt data.
    if (!bytes) {
        showAlert("Load preset", "Could not load " + quotedPresetName(entry.name) + ".");
        return;
    }
    const PresetLoadOutcome outcome = loadDocument(std::span<const uint8_t>(*bytes), true, true);
    switch (outcome.kind) {
    case PresetLoadOutcome::Kind::corruptData:
        showAlert("Load preset", "Could not load " + quotedPresetName(entry.name) + ".");
        return;
    case PresetLoadOutcome::Kind::unsupportedVersion:
        showAlert("Load preset", quotedPresetName(entry.name) +
                                     " was created with a newer version of Kep Sample and can't be loaded by this "
                                     "version. Please update the app to load it.");
        return;
    case PresetLoadOutcome::Kind::success:
        break;
    }
    // The file's name wins over the name stored inside it.
    writePreset([&](SamplePreset& loaded) { loaded.presetName = entry.name; });
    // The current-preset identity is updated only after a successful load.
    currentPresetName.set(entry.name);
    currentPresetFolderName.set(folderName);
    // The factory path is kept only for factory loads, so openPresetDialog reopens a user preset
    // in its folder rather than in Factory.
    currentPresetFactoryPath.set(inFactory ? std::optional<std::vector<std::string>>(factoryPath) : std::nullopt);
    presetDialogSelectedFile.set(entry.name);
    // The first tap of a pair already loaded this preset; the second one loads it again and then
    // closes the dialog.
    if (doubleTap) isPresetDialogPresented.set(false);
}

bool SampleStore::stepPresetDialogSelection(int delta) {
    std::vector<PresetDialogFileEntry> presets;
    for (const auto& entry : presetDialogFiles()) {
        // Only files are stepped through; directories are skipped.
        if (!entry.isDirectory) presets.push_back(entry);
    }
    // false tells the caller that there was nothing to step through.
    if (presets.empty()) return false;

    const auto& selected = presetDialogSelectedFile();
    const auto current = std::find_if(presets.begin(), presets.end(), [&](const PresetDialogFileEntry& entry) {
        return selected && platform::equalsIgnoringCase(entry.name, *selected);
    });
    int64_t target = 0;
    // From a selection, the step moves by delta and stops at either end, returning true with no
    // change. Example: with 4 presets, index 3 and delta +1 give 4, which is out of range. Without
    // a selection, a negative delta picks the last preset and any other delta picks the first.
    if (current != presets.end()) {
        target = static_cast<int64_t>(current - presets.begin()) + delta;
        if (target < 0 || target >= static_cast<int64_t>(presets.size())) return true;
    } else {
        target = delta < 0 ? static_cast<int64_t>(presets.size()) - 1 : 0;
    }
    // Goes through the same path as a tap, so in load mode every keyboard step loads the preset it
    // lands on.
    openPresetDialogEntry(presets[static_cast<size_t>(target)]);
    // Keyboard steps never make a double tap.
    lastPresetDialogTapName = std::nullopt;
    lastPresetDialogTapDate = kDistantPast;
    // A counter raised by one on every successful step, so each keyboard step shows up as a
    // change.
    presetDialogKeyboardRevealTick.set(presetDialogKeyboardRevealTick() + 1);
    return true;
}

// ---------------------------------------------------------------- saving

void SampleStore::commitPresetDialogSave() {
    // Sanitised, at most 30 characters, and cut further by whole characters should its file name
    // exceed what the file system accepts.
    const std::string name = libraryNameForStorage(presetDialogSaveName());
    // Checked after sanitising, so input that sanitises to nothing is refused as well.
    if (name.empty()) {
        showAlert("Save preset", "Preset name cannot be empty.");
        return;
    }
    // The field is updated to show the sanitised name that will actually be saved.
    presetDialogSaveName.set(name);
    const PresetDialogFolder* row = selectedPresetDialogRow();
    const std::optional<std::string> folderName = row ? row->folderName : std::nullopt;

    // An existing name asks to overwrite first. Name and folder are captured by value, so the
    // confirm saves where the question was asked. The preset limit below applies only to new
    // names, so overwriting still works at the cap.
    if (existingPresetName(name, folderName)) {
        dialog.set(accentedConfirm("Save preset", "overwrite ?", "Overwrite",
                                   weakly([name, folderName](SampleStore& store) {
                                       store.savePresetFromDialog(name, folderName);
                                   })));
        return;
    }
    // Refused once the library holds kMaxLibraryPresets or more.
    if (libraryPresetCount() >= kMaxLibraryPresets) {
        showAlert("Save preset", "Max 1000 presets reached.");
        return;
    }
    savePresetFromDialog(name, folderName);
}

bool SampleStore::savePresetFromDialog(const std::string& name, const std::optional<std::string>& folderName) {
    // The renamed copy becomes the document. The stored copy is the same preset with its theme
    // dropped.
    SamplePreset named = preset();
    named.presetName = name;
    // Preset files carry no theme.
    SamplePreset stored = named;
    stored.themeId = std::nullopt;
    // Encoding happens before any state changes, so an encode failure leaves the preset and the
    // undo history untouched.
    const std::optional<Bytes> bytes = encodeDocumentData(stored);
    if (!bytes) {
        showAlert("Save preset", "Could not save preset.");
        return false;
    }
    // The undo step and the rename are applied before the file is written; if the write then
    // fails, both remain.
    recordUndoStep();
    preset.set(std::move(named));
    adoptCurrentPreset();

    if (!writePresetFile(name, folderName, *bytes)) {
        showAlert("Save preset", "Could not save preset.");
        return false;
    }
    currentPresetName.set(name);
    currentPresetFolderName.set(folderName);
    currentPresetFactoryPath.set(std::nullopt);
    presetDialogSelectedFile.set(name);
    // Files are refreshed to show the new preset. Folders are refreshed so that a folder that now
    // holds a preset loses its deletable flag.
    refreshPresetDialogFiles();
    refreshPresetDialogFolders();
    isPresetDialogPresented.set(false);
    return true;
}

// ---------------------------------------------------------------- folders

void SampleStore::promptNewPresetFolder() {
    DialogRequest request;
    request.kind = DialogRequest::Kind::prompt;
    request.title = "New folder";
    request.message = "Folder name:";
    request.confirmLabel = "Create";
    request.cancelLabel = "Cancel";
    request.placeholder = "Folder name";
    request.promptRequiresNonEmptyInput = true;
    request.prefersGlobalAccent = true;
    // Holds only a weak reference to the store's lifetime token, so a confirm arriving after the
    // store is gone does nothing.
    request.onConfirm = [weak = std::weak_ptr<SampleStore*>(lifetime_)](const std::string& text) {
        if (auto alive = weak.lock()) (*alive)->createPresetFolderFromPrompt(text);
    };
    dialog.set(std::move(request));
}

void SampleStore::createPresetFolderFromPrompt(const std::string& text) {
    const std::string name = libraryNameForStorage(text);
    if (name.empty()) {
        showAlert("New folder", "Folder name cannot be empty.");
        return;
    }
    // "Home" and "Factory" are reserved regardless of case, as is any existing user folder.
    if (platform::equalsIgnoringCase(name, "Home") || platform::equalsIgnoringCase(name, "Factory") ||
        userFolderExists(name)) {
        showAlert("New folder", "already exists");
        return;
    }
    if (!createUserFolder(name)) {
        showAlert("New folder", "Could not create folder.");
        return;
    }
    // After creation the new row is looked up by folder name, ignoring case, and selected. If it
    // cannot be found, the current folder's files are simply relisted.
    refreshPresetDialogFolders();
    const auto& rows = presetDialogFolders();
    const auto created = std::find_if(rows.begin(), rows.end(), [&](const PresetDialogFolder& row) {
        return row.folderName && platform::equalsIgnoringCase(*row.folderName, name);
    });
    if (created != rows.end()) {
        selectPresetDialogFolder(std::string(created->id));
    } else {
        refreshPresetDialogFiles();
    }
}

void SampleStore::confirmDeletePresetFolder(const std::string& folderID) {
    // Home is never offered. Rows without a folder name, such as Factory, and rows not flagged
    // deletable are ignored as well.
    if (folderID == kPresetHomeFolderID) return;
    const auto& rows = presetDialogFolders();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.id == folderID; });
    if (row == rows.end() || !row->folderName || !row->deletable) return;
    // The name is copied for the confirm closure, since the rows may be replaced before the user
    // answers.
    const std::string folderName = *row->folderName;
    dialog.set(accentedConfirm("Delete folder", "Delete folder " + quotedPresetName(folderName) + " ?", "Delete",
                               weakly([folderName](SampleStore& store) {
                                   store.deletePresetFolderConfirmed(folderName);
                               })));
}

void SampleStore::deletePresetFolderConfirmed(const std::string& folderName) {
    // On failure, the alert is shown and the rows are left as they were.
    if (!deleteUserFolder(folderName)) {
        showAlert("Delete folder", "Could not delete " + quotedPresetName(folderName) + ".");
        return;
    }
    // Folders are refreshed first, so when the deleted folder was the current one the ID falls
    // back to Home before files are listed.
    refreshPresetDialogFolders();
    refreshPresetDialogFiles();
}

// ---------------------------------------------------------------- deleting presets

void SampleStore::confirmDeletePreset(const std::string& name) {
    // Factory presets are never offered for deletion.
    if (presetDialogFolderID() == kPresetFactoryFolderID) return;
    const PresetDialogFolder* row = selectedPresetDialogRow();
    const std::optional<std::string> folderName = row ? row->folderName : std::nullopt;
    dialog.set(accentedConfirm("Delete preset", "Delete preset " + quotedPresetName(name) + " ?", "Delete",
                               weakly([name, folderName](SampleStore& store) {
                                   store.deletePresetConfirmed(name, folderName);
                               })));
}

void SampleStore::deletePresetConfirmed(const std::string& name, const std::optional<std::string>& folderName) {
    if (!deletePresetFile(name, folderName)) {
        showAlert("Delete preset", "Could not delete " + quotedPresetName(name) + ".");
        return;
    }
    // A selection naming the deleted preset, in any case, is cleared.
    if (const auto& selected = presetDialogSelectedFile(); selected && platform::equalsIgnoringCase(*selected, name)) {
        presetDialogSelectedFile.set(std::nullopt);
    }
    const std::optional<std::string> currentFolder = currentPresetFolderName();
    // Two folders are the same when both are Home (nullopt) or when their names match ignoring
    // case.
    const bool sameFolder = (!currentFolder && !folderName) ||
                            (currentFolder && folderName && platform::equalsIgnoringCase(*currentFolder, *folderName));
    // The current identity is cleared only when name, non-factory origin and folder all match.
    // Example: a current "Kick" in "Drums" is cleared by deleting "kick" from "drums", but not by
    // deleting "Kick" from Home.
    if (platform::equalsIgnoringCase(currentPresetName(), name) && !currentPresetFactoryPath() && sameFolder) {
        currentPresetName.set("");
        currentPresetFolderName.set(std::nullopt);
    }
    refreshPresetDialogFiles();
    // Folders are refreshed so that a folder emptied by this deletion becomes deletable.
    refreshPresetDialogFolders();
}

} // namespace kep
