// The sample load dialog's store side: its folders and listings, loading a file or a library
// preset's slot sample into the selected slot, audition, recordings clean-up and bookmarks, and
// the opening that finds the slot's own source again.

#include "Shared/SampleStore/SampleStore.h"

#include <algorithm>
#include <charconv>

#include "platform/Text.h"
#include "platform/Uuid.h"
#include "Shared/Library/LibraryNames.h"
#include "Shared/Library/PresetStorage.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "Shared/WavCodec.h"

namespace kep {

namespace {

constexpr std::string_view kFactoryID = "factory";
constexpr std::string_view kPresetsID = "presets";
constexpr std::string_view kRecordingsID = "recordings";
// "From My Presets" names the Home folder so.
constexpr std::string_view kHomeFolderName = "Home";
// Window for a double tap. A second tap on the same file less than 0.35 s after the first closes
// the dialog, so taps at 10.00 and 10.30 close it and taps at 10.00 and 10.40 do not.
constexpr double kLoadDialogDoubleTapSeconds = 0.35;
// Limit in graphemes, not bytes, applied through platform::prefixGraphemes to names that come from
// a library preset's slot.
constexpr size_t kLoadedNameMaxCharacters = 80;

// Wraps a name in double quotes for alert text, e.g. kick.wav becomes "kick.wav".
std::string quotedSampleName(const std::string& name) { return "\"" + name + "\""; }

// Maps the Home folder to std::nullopt, which the library calls take as its top level; any other
// name passes through unchanged.
PresetFolderName libraryFolder(const std::string& name) {
    if (name == kHomeFolderName) return std::nullopt;
    return name;
}

// The non-empty pieces between slashes.
std::vector<std::string> splitAtSlashes(std::string_view path) {
    // Empty pieces are dropped, so "a//b/" and "/a/b" both give [a, b], and an empty path gives no
    // pieces.
    std::vector<std::string> pieces;
    size_t start = 0;
    // The loop runs while start <= size so the piece after the last slash is kept: for "a/b", the
    // second pass finds no slash, clamps npos to 3 and takes "b".
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) pieces.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return pieces;
}

// A decimal integer with an optional sign and digits only.
std::optional<int64_t> parseSlotIndex(std::string_view text) {
    // Only one sign is stripped, so "--3" fails the digit check below. "-3" gives -3, while "+",
    // "" and "12a" give std::nullopt.
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Values too large for int64_t make from_chars report an error, and they give std::nullopt
    // too.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

} // namespace

// ---------------------------------------------------------------- opening and closing

void SampleStore::openLoadDialog() {
    // Opening the dialog ends any pending slot copy, closes the preset and waveform dialogs, and
    // forgets the last tap, so a tap before this opening cannot complete a double tap.
    copySourceSlotIndex.set(std::nullopt);
    isPresetDialogPresented.set(false);
    stopWaveformAudition();
    isWaveformDialogPresented.set(false);
    lastLoadDialogTapName = std::nullopt;

    // Folders are refreshed first so the check below sees the current bookmarks.
    refreshLoadDialogFolders();

    const SampleSlot* slot = slotAt(selectedSlot());
    const std::string sourceFolder = slot ? slot->sourceFolderID : std::string();
    const std::string sourceFile = slot ? slot->sourceFileName : std::string();
    const auto& folders = loadDialogFolders();
    // The slot's recorded source folder is used only if it is still listed, for example a bookmark
    // that has not been removed. Otherwise the dialog opens at the factory root with nothing
    // selected.
    const bool known = !sourceFolder.empty() && std::any_of(folders.begin(), folders.end(), [&](const auto& folder) {
        return folder.id == sourceFolder;
    });
    loadDialogFolderID.set(known ? sourceFolder : std::string(kFactoryID));
    loadDialogPathComponents.set({});
    refreshLoadDialogFiles();

    if (!known) {
        loadDialogSelectedFile.set(std::nullopt);
    } else {
        // A source name with slashes sits in a subfolder. For example "Drums/Kicks/k1.wav" gives
        // pieces [Drums, Kicks, k1.wav]; dropping the last piece opens Drums/Kicks, and the
        // listing is fetched again there.
        if (sourceFile.find('/') != std::string::npos) {
            // Library preset paths are escaped piece by piece; disk paths are plain.
            std::vector<std::string> pieces =
                sourceFolder == kPresetsID ? presetItemPathComponents(sourceFile) : splitAtSlashes(sourceFile);
            if (pieces.size() >= 2) {
                pieces.pop_back();
                loadDialogPathComponents.set(std::move(pieces));
                refreshLoadDialogFiles();
            }
        }
        const auto& files = loadDialogFiles();
        const auto match = std::find_if(files.begin(), files.end(), [&](const LoadDialogFileEntry& entry) {
            // Only a file whose relative path equals the slot's stored source name is selected. If
            // the file is gone, the folder stays open with no selection.
            return !entry.isDirectory && entry.relativePath == sourceFile;
        });
        loadDialogSelectedFile.set(match != files.end() ? std::optional<std::string>(match->relativePath)
                                                        : std::nullopt);
    }
    isLoadDialogPresented.set(true);
}

void SampleStore::closeLoadDialog() {
    // Closing ends any running audition through the host callback, when one is set.
    if (hostedEndAudition) hostedEndAudition();
    isLoadDialogPresented.set(false);
}

// ---------------------------------------------------------------- folders and listings

void SampleStore::refreshLoadDialogFolders() {
    const std::map<std::string, int64_t> sizes =
        hostedListPrivateFolderSizes ? hostedListPrivateFolderSizes() : std::map<std::string, int64_t>();
    // The purge preview is recomputed on each refresh, and promptCleanUpRecordings later reads
    // this cached count. Without a host callback the count is zero, which hides the prompt.
    recordingsPurgeCandidates.set(hostedRecordingsPurgePreview ? hostedRecordingsPurgePreview()
                                                               : RecordingsPurgeCount{});
    auto sizeOf = [&sizes](std::string_view id) -> std::optional<int64_t> {
        const auto found = sizes.find(std::string(id));
        if (found == sizes.end()) return std::nullopt;
        return found->second;
    };
    std::vector<LoadDialogFolder> folders = initialLoadDialogFolders();
    for (auto& folder : folders) {
        // Only the factory and recordings folders get a size; bookmarked folders keep whatever
        // size the host gave them.
        if (folder.id == kFactoryID || folder.id == kRecordingsID) folder.sizeBytes = sizeOf(folder.id);
    }
    if (hostedListBookmarkedFolders) {
        for (auto& folder : hostedListBookmarkedFolders()) folders.push_back(std::move(folder));
    }
    const bool present = std::any_of(folders.begin(), folders.end(),
                                     [this](const LoadDialogFolder& folder) { return folder.id == loadDialogFolderID(); });
    loadDialogFolders.set(std::move(folders));
    // If the open folder is no longer listed, for example a removed bookmark, the dialog falls
    // back to the factory root. This method does not relist files: callers call
    // refreshLoadDialogFiles after it.
    if (!present) {
        loadDialogFolderID.set(std::string(kFactoryID));
        loadDialogPathComponents.set({});
    }
}

void SampleStore::refreshLoadDialogFiles() {
    std::vector<LoadDialogFileEntry> files;
    // The presets folder is built in this process from the preset library; every other folder is
    // listed by the host. A host that returns std::nullopt, or no host callback, gives an empty
    // listing.
    if (loadDialogFolderID() == kPresetsID) {
        files = presetsFolderEntries(loadDialogPathComponents());
    } else if (hostedListFolderFiles) {
        if (auto listed = hostedListFolderFiles(loadDialogFolderID(), loadDialogPathComponents())) {
            files = std::move(*listed);
        }
    }
    loadDialogFiles.set(std::move(files));
}

// The presets tree has three levels. No components lists Home and the user folders, one component
// lists that folder's presets, and a folder plus a preset lists the preset's slots.
std::vector<LoadDialogFileEntry> SampleStore::presetsFolderEntries(const std::vector<std::string>& components) {
    std::vector<LoadDialogFileEntry> entries;
    if (!components.empty()) {
        // This succeeds only for a folder-plus-preset path, either a cache hit or a readable
        // two-piece path. A preset that cannot be read lists nothing, because two components match
        // neither branch below.
        if (auto libraryPreset = cachedLibraryPreset(components)) {
            for (size_t i = 0; i < libraryPreset->slots.size(); ++i) {
                const SampleSlot& slot = libraryPreset->slots[i];
                if (!slot.sampleData || slot.sampleData->empty()) continue;
                std::vector<std::string> path = components;
                // The path key carries the 0-based slot index, while the label counts from 1: slot
                // 0 shows as "1 — name" and its key ends in 0.
                path.push_back(std::to_string(i));
                entries.push_back({presetItemPathKey(path), std::to_string(i + 1) + " \u2014 " + slotDisplayName(slot),
                                   false, static_cast<int64_t>(slot.sampleData->size()), true});
            }
            return entries;
        }
    }
    if (components.size() == 1) {
        const std::string& folder = components.front();
        for (const auto& preset : userFolderPresetEntries(libraryFolder(folder))) {
            entries.push_back({presetItemPathKey({folder, preset.name}), preset.name, true, preset.sizeBytes, true});
        }
    } else if (components.empty()) {
        entries.push_back({presetItemPathKey({std::string(kHomeFolderName)}), std::string(kHomeFolderName), true,
                           std::nullopt, true});
        for (const auto& name : userFolderNames()) {
            entries.push_back({presetItemPathKey({name}), name, true, std::nullopt, true});
        }
    }
    return entries;
}

// Caches a single preset, keyed by its escaped path key, so listing a preset's slots and then
// loading one of them reads and parses the file only once.
std::optional<SamplePreset> SampleStore::cachedLibraryPreset(const std::vector<std::string>& components) {
    const std::string key = presetItemPathKey(components);
    if (presetTreeCache && presetTreeCache->key == key) return presetTreeCache->preset;
    // Only a path of a folder and a preset name can be loaded. The cache check comes first, but
    // anything cached came from such a path.
    if (components.size() != 2) return std::nullopt;
    const auto file = findPresetFile(components[1], libraryFolder(components[0]));
    if (!file) return std::nullopt;
    const auto bytes = readPresetFile(*file);
    if (!bytes) return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());

    std::optional<std::string> samplerText;
    // A combined document holds the sampler preset as its "kep_sample" member, a plain sampler
    // preset is used whole, and any other kind of document is rejected.
    switch (classifyPresetDocument(text)) {
    case PresetDocumentKind::combined:
        samplerText = extractPresetMember("kep_sample", text);
        break;
    case PresetDocumentKind::plainSamplerPreset:
        samplerText = std::string(text);
        break;
    case PresetDocumentKind::other:
        break;
    }
    if (!samplerText) return std::nullopt;
    try {
        SamplePreset decoded = parseSamplePreset(*samplerText);
        presetTreeCache = PresetTreeCache{key, decoded};
        return decoded;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<SampleStore::PresetSlotSample> SampleStore::presetSlotSample(std::string_view relativePath) {
    // The last piece is the slot index and the rest is the preset's path. For example, pieces
    // [Home, Kit, 2] read slot 2 of the preset Kit in Home.
    std::vector<std::string> pieces = presetItemPathComponents(relativePath);
    if (pieces.empty()) return std::nullopt;
    const auto index = parseSlotIndex(pieces.back());
    if (!index) return std::nullopt;
    pieces.pop_back();
    const auto libraryPreset = cachedLibraryPreset(pieces);
    // An index outside the preset's slot range gives std::nullopt, and so does a negative index
    // such as -1.
    if (!libraryPreset || *index < 0 || *index >= static_cast<int64_t>(libraryPreset->slots.size()))
        return std::nullopt;
    const SampleSlot& slot = libraryPreset->slots[static_cast<size_t>(*index)];
    if (!slot.sampleData || slot.sampleData->empty()) return std::nullopt;
    int64_t frames = slot.sampleLengthSmpl;
    // When the slot stores no positive length, the WAV is decoded and its sample count is used. An
    // undecodable or empty WAV makes the slot unloadable.
    if (frames < 1) {
        const auto decoded = decodeWAV(slot.sampleData->span());
        if (!decoded || decoded->samples.empty()) return std::nullopt;
        frames = static_cast<int64_t>(decoded->samples.size());
    }
    return PresetSlotSample{*slot.sampleData, frames, slotDisplayName(slot)};
}

// ---------------------------------------------------------------- navigation and loading

void SampleStore::selectLoadDialogFolder(const std::string& folderID) {
    const auto& folders = loadDialogFolders();
    // Ids that are not in the current folder list are ignored. Choosing a folder always starts at
    // its root with nothing selected.
    if (std::none_of(folders.begin(), folders.end(), [&](const auto& folder) { return folder.id == folderID; })) return;
    loadDialogFolderID.set(folderID);
    loadDialogPathComponents.set({});
    loadDialogSelectedFile.set(std::nullopt);
    refreshLoadDialogFiles();
}

void SampleStore::loadDialogGoUp() {
    auto path = loadDialogPathComponents();
    // At a folder's root this does nothing.
    if (path.empty()) return;
    path.pop_back();
    loadDialogPathComponents.set(std::move(path));
    loadDialogSelectedFile.set(std::nullopt);
    refreshLoadDialogFiles();
}

void SampleStore::activateLoadDialogEntry(const LoadDialogFileEntry& entry) {
    if (entry.isDirectory) {
        auto path = loadDialogPathComponents();
        // The path is extended with the entry's display name, not its relative path.
        path.push_back(entry.name);
        loadDialogPathComponents.set(std::move(path));
        loadDialogSelectedFile.set(std::nullopt);
        refreshLoadDialogFiles();
        return;
    }

    const double now = runLoop_.now();
    // The tap is recorded before any branch runs, so a third quick tap is compared with the second
    // tap rather than the first.
    const bool doubleTap = lastLoadDialogTapName == entry.relativePath && now - lastLoadDialogTapDate < kLoadDialogDoubleTapSeconds;
    lastLoadDialogTapName = entry.relativePath;
    lastLoadDialogTapDate = now;

    if (doubleTap) {
        // The first tap already loaded the file.
        closeLoadDialog();
        return;
    }
    // Tapping the file that is already loaded does not reload it or add an undo step; it only
    // restarts the audition when audition is on.
    if (loadDialogSelectedFile() == entry.relativePath) {
        if (loadDialogAudition() && hostedBeginAudition) hostedBeginAudition(selectedSlot());
        return;
    }

    // In the presets folder the slot's sample bytes are copied from the library preset, and the
    // slot's name goes with them.
    if (loadDialogFolderID() == kPresetsID) {
        auto sample = presetSlotSample(entry.relativePath);
        if (!sample) {
            showAlert("Load failed", "Could not load " + quotedSampleName(entry.name) + ".");
            return;
        }
        loadDialogSelectedFile.set(entry.relativePath);
        loadSelectedFileIntoSlot(std::move(sample->data), sample->frameCount, entry.relativePath, sample->displayName);
        if (loadDialogAudition() && hostedBeginAudition) hostedBeginAudition(selectedSlot());
        return;
    }

    if (!hostedImportSample) return;
    // Disk files go through the host, which returns WAV bytes for the chosen channel, a frame
    // count and a truncation flag.
    auto imported = hostedImportSample(loadDialogFolderID(), entry.relativePath, loadDialogImportChannel());
    if (!imported) {
        showAlert("Load failed", "Could not load " + quotedSampleName(entry.name) + ".");
        return;
    }
    loadDialogSelectedFile.set(entry.relativePath);
    // No name is passed, so the slot's display name is derived from the file's relative path.
    loadSelectedFileIntoSlot(SampleBytes(std::move(imported->wav)), imported->frameCount, entry.relativePath,
                             std::nullopt);
    if (loadDialogAudition() && hostedBeginAudition) hostedBeginAudition(selectedSlot());
    // The truncation alert is shown after the load, so the shortened sample is already in the
    // slot.
    if (imported->truncated) {
        showAlert("Import truncated", "Slots are limited to 30 seconds each: only the beginning of " +
                                          quotedSampleName(entry.name) + " was loaded.");
    }
}

void SampleStore::loadSelectedFileIntoSlot(SampleBytes data, int64_t frameCount, const std::string& relativePath,
                                           const std::optional<std::string>& name) {
    const int slotIndex = selectedSlotIndex();
    // Nothing happens when the selected slot index is invalid or has no slot, and in that case no
    // undo step is recorded.
    if (!isSlotIndex(slotIndex) || !slotAt(slotIndex)) return;
    // The undo step is recorded before the write, so undo restores the slot's previous sample.
    recordUndoStep();
    const std::string folderID = loadDialogFolderID();
    writeSlot(slotIndex, [&](SampleSlot& slot) {
        slot.sampleData = std::move(data);
        // Each load gets a fresh sample ID, even when the same file is loaded again;
        // presetSizeText uses these IDs to notice changed samples.
        slot.sampleID = platform::newUuidString();
        slot.samplePath.clear();
        // A negative frame count is stored as 0, and the sample end below follows this clamped
        // length.
        slot.sampleLengthSmpl = std::max<int64_t>(frameCount, 0);
        // The folder and relative path stored here are what openLoadDialog uses to reopen at this
        // file.
        slot.sourceFolderID = folderID;
        slot.sourceFileName = relativePath;
        slot.displayFileName =
            name ? platform::prefixGraphemes(*name, kLoadedNameMaxCharacters) : sampleDisplayName(relativePath);
        // The play region is reset to the whole sample, and the offsets and gain are cleared,
        // because the old values referred to the previous sample.
        slot.sampleStartSmpl = 0;
        slot.sampleEndSmpl = slot.sampleLengthSmpl;
        slot.sampleStartOffsetSmpl = 0;
        slot.sampleEndOffsetSmpl = 0;
        slot.sampleLoopOffsetSmpl = 0;
        slot.sampleGainDb = 0;
    });
    adoptCurrentPreset();
}

bool SampleStore::stepLoadDialogSelection(int step) {
    std::vector<LoadDialogFileEntry> candidates;
    for (const auto& entry : loadDialogFiles()) {
        // Only downloaded files are stepped through; directories and files that are not downloaded
        // are skipped.
        if (!entry.isDirectory && entry.isDownloaded) candidates.push_back(entry);
    }
    // Returns false only when there is nothing to step to. At either end it returns true without
    // moving: with 4 candidates, the last selected and a step of +1, the target is 4, so nothing
    // changes.
    if (candidates.empty()) return false;

    const auto& selected = loadDialogSelectedFile();
    const auto current = std::find_if(candidates.begin(), candidates.end(), [&](const LoadDialogFileEntry& entry) {
        return selected && entry.relativePath == *selected;
    });
    int64_t target = 0;
    if (current != candidates.end()) {
        target = static_cast<int64_t>(current - candidates.begin()) + step;
        if (target < 0 || target >= static_cast<int64_t>(candidates.size())) return true;
    } else {
        // With no current selection, a backward step picks the last file and any other step picks
        // the first.
        target = step < 0 ? static_cast<int64_t>(candidates.size()) - 1 : 0;
    }
    activateLoadDialogEntry(candidates[static_cast<size_t>(target)]);
    // A key step never counts as the first tap of a double tap.
    lastLoadDialogTapName = std::nullopt;
    lastLoadDialogTapDate = kDistantPast;
    // The tick is raised on each successful key step.
    loadDialogKeyboardRevealTick.set(loadDialogKeyboardRevealTick() + 1);
    return true;
}

// ---------------------------------------------------------------- audition, channel, level

void SampleStore::toggleLoadDialogAudition() {
    const bool on = !loadDialogAudition();
    loadDialogAudition.set(on);
    if (on) {
        // Turning audition on starts playback only when a file is selected; turning it off always
        // ends it.
        if (loadDialogSelectedFile() && hostedBeginAudition) hostedBeginAudition(selectedSlot());
    } else if (hostedEndAudition) {
        hostedEndAudition();
    }
}

void SampleStore::toggleLoadDialogImportChannel() {
    // Flips between the two channels; any value other than left becomes left.
    loadDialogImportChannel.set(loadDialogImportChannel() == SampleImportChannel::left ? SampleImportChannel::right
                                                                                       : SampleImportChannel::left);
}

void SampleStore::changeAuditionMonitorLevel(int level) {
    // Levels outside 0–100 are clamped, so 140 becomes 100 and -5 becomes 0. An unchanged level
    // returns early so the host is not called again.
    const int clamped = std::clamp(level, 0, 100);
    if (clamped == auditionMonitorLevel()) return;
    auditionMonitorLevel.set(clamped);
    if (hostedSetAuditionMonitorLevel) hostedSetAuditionMonitorLevel(clamped);
}

// ---------------------------------------------------------------- recordings and bookmarks

void SampleStore::deleteLoadDialogFile(const LoadDialogFileEntry& entry) {
    // Deleting is allowed only for downloaded files in the recordings folder, and only when the
    // host can delete.
    if (entry.isDirectory || !entry.isDownloaded || loadDialogFolderID() != kRecordingsID ||
        !hostedDeleteLoadDialogFile)
        return;
    if (!hostedDeleteLoadDialogFile(loadDialogFolderID(), entry.relativePath)) {
        showAlert("Delete failed", "Could not delete " + quotedSampleName(entry.name) + ".");
        return;
    }
    // If the deleted file was selected, the selection is cleared and its audition stopped.
    if (loadDialogSelectedFile() == entry.relativePath) {
        loadDialogSelectedFile.set(std::nullopt);
        if (hostedEndAudition) hostedEndAudition();
    }
    refreshLoadDialogFiles();
    // Folders are refreshed after files because the recordings size and the purge preview change
    // too.
    refreshLoadDialogFolders();
}

void SampleStore::promptCleanUpRecordings() {
    const RecordingsPurgeCount candidates = recordingsPurgeCandidates();
    // This reads the count cached by the last folder refresh; with no candidates, no prompt is
    // shown.
    if (candidates.count <= 0) return;
    const std::string message = "Delete " + std::to_string(candidates.count) + " " +
                                (candidates.count == 1 ? "take" : "takes") + " older than 1 week (" +
                                megabytesText(candidates.bytes) +
                                ") ? Presets keep their own copy of the audio, so nothing you saved is affected.";
    dialog.set(DialogRequest::confirm("Clean up recordings", message, "Delete", "Cancel",
                                      weakly([](SampleStore& store) { store.purgeRecordings(); })));
}

void SampleStore::purgeRecordings() {
    if (!hostedPurgeRecordings) return;
    const RecordingsPurgeCount purged = hostedPurgeRecordings();
    // Fewer than one deleted recording is reported as a failure, including a purge that removes
    // nothing.
    if (purged.count < 1) {
        showAlert("Clean up failed", "Could not delete the recordings.");
        return;
    }
    if (const auto selected = loadDialogSelectedFile(); selected && loadDialogFolderID() == kRecordingsID) {
        std::vector<LoadDialogFileEntry> remaining;
        if (hostedListFolderFiles) {
            // The recordings folder is listed again directly to learn whether the selected take
            // survived before the shared listing is refreshed.
            if (auto listed = hostedListFolderFiles(std::string(kRecordingsID), loadDialogPathComponents()))
                remaining = std::move(*listed);
        }
        if (std::none_of(remaining.begin(), remaining.end(),
                         [&](const LoadDialogFileEntry& entry) { return entry.relativePath == *selected; })) {
            loadDialogSelectedFile.set(std::nullopt);
            if (hostedEndAudition) hostedEndAudition();
        }
    }
    refreshLoadDialogFiles();
    refreshLoadDialogFolders();
}

void SampleStore::removeLoadDialogFolder(const std::string& folderID) {
    // The factory and recordings folders are built in and cannot be removed.
    if (folderID == kFactoryID || folderID == kRecordingsID) return;
    if (hostedRemoveBookmarkedFolder) hostedRemoveBookmarkedFolder(folderID);
    if (folderID == loadDialogFolderID()) {
        // For the open folder, the folder refresh moves the dialog to the factory root, then the
        // selection is cleared and that root is listed.
        refreshLoadDialogFolders();
        loadDialogSelectedFile.set(std::nullopt);
        refreshLoadDialogFiles();
    } else {
        refreshLoadDialogFolders();
    }
}

void SampleStore::addLoadDialogFolder(const std::filesystem::path& folder) {
    if (!hostedAddBookmarkedFolder) return;
    const auto added = hostedAddBookmarkedFolder(folder);
    if (!added) {
        showAlert("Add a sample folder", "\"" + folder.filename().string() + "\" is not a folder that can be added.");
        return;
    }
    // The folder list is refreshed before selecting, because selectLoadDialogFolder ignores ids
    // that are not yet listed.
    refreshLoadDialogFolders();
    selectLoadDialogFolder(added->id);
}

} // namespace kep
