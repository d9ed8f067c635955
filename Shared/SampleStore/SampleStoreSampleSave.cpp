// Sample bytes offered to a save panel through a temporary file, and the factory tone sample of a
// freshly initialised preset.

#include "Shared/SampleStore/SampleStore.h"

#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/StorageFolders.h"
#include "platform/Text.h"
#include "platform/Uuid.h"

namespace kep {

// Creates a fresh temporary folder named with the prefix and writes the bytes atomically to
// fileName inside it. On success the folder is recorded in temporaryFolders_ and the file path is
// returned. On failure errorText receives a reason and nullopt is returned.
std::optional<std::filesystem::path> SampleStore::writeTemporaryFile(std::string_view prefix,
                                                                     const std::string& fileName,
                                                                     std::span<const uint8_t> bytes,
                                                                     std::string& errorText) {
    const auto folder = platform::makeTemporaryFolder(prefix);
    if (!folder) {
        errorText = "The temporary folder could not be created.";
        return std::nullopt;
    }
    const std::filesystem::path file = *folder / fileName;
    std::error_code error;
    if (!platform::writeFileAtomically(file, bytes, error)) {
        errorText = error.message();
        std::error_code ignored;
        // The folder just made is removed, ignoring errors, so a failed write leaves no folder
        // behind and none recorded.
        std::filesystem::remove_all(*folder, ignored);
        return std::nullopt;
    }
    temporaryFolders_.insert(*folder);
    return file;
}

void SampleStore::beginSaveSlotSample(std::span<const uint8_t> bytes, std::string_view fileName) {
    std::string errorText;
    const auto file = writeTemporaryFile("SlotSampleSave-", sampleSaveFileName(fileName), bytes, errorText);
    if (!file) {
        showAlert("Save sample", "Could not prepare the file. " + errorText);
        return;
    }
    // The previous slot-sample file is cleaned up only after the new one is written, and just
    // before the property takes the new path.
    cleanupExportTempFile(ExportTempFile::slotSampleSave);
    slotSampleSaveTempURL.set(*file);
    isSlotSampleSavePickerPresented.set(true);
}

void SampleStore::finishSlotSampleSave(const FilePickerResult& result) {
    isSlotSampleSavePickerPresented.set(false);
    // Cancelling is silent; any other error raises an alert. The temporary file is removed in
    // every case.
    if (result.error && !result.error->isCancelled()) {
        showAlert("Save sample", "Could not save the file. " + result.error->localizedDescription());
    }
    cleanupExportTempFile(ExportTempFile::slotSampleSave);
}

void SampleStore::discardSlotSampleSaveTemp() { cleanupExportTempFile(ExportTempFile::slotSampleSave); }

void SampleStore::cleanupExportTempFile(ExportTempFile which) {
    // Picks which of the two temp-file properties to clean.
    auto& property = which == ExportTempFile::presetExport ? presetExportTempURL : slotSampleSaveTempURL;
    if (const auto& file = property()) {
        // Only a folder this store made is removed, whatever path the property was given.
        const std::filesystem::path folder = file->parent_path();
        // erase reports whether the folder was recorded, and only recorded folders are deleted.
        // The property is cleared in every case, even when it held nothing.
        if (temporaryFolders_.erase(folder) > 0) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }
    property.set(std::nullopt);
}

void SampleStore::importFactoryToneSample() {
    // Without a host importer nothing happens.
    if (!hostedImportSample) return;
    std::optional<ImportedSample> sample;
    std::string source;
    // Three spellings are tried in order; the first one that imports wins and becomes the source
    // name.
    for (const char* name : {"TONE.wav", "Tone.wav", "tone.wav"}) {
        sample = hostedImportSample("factory", name, SampleImportChannel::left);
        if (sample) {
            source = name;
            break;
        }
    }
    if (!sample) {
        if (!hostedListFolderFiles) return;
        // The fallback searches the factory listing for a file named TONE.wav in any case and
        // imports it by its relative path. Any failure returns early with slot 0 untouched.
        const auto entries = hostedListFolderFiles("factory", {});
        if (!entries) return;
        const auto tone = std::find_if(entries->begin(), entries->end(), [](const LoadDialogFileEntry& entry) {
            return !entry.isDirectory && platform::equalsIgnoringCase(entry.name, "TONE.wav");
        });
        if (tone == entries->end()) return;
        sample = hostedImportSample("factory", tone->relativePath, SampleImportChannel::left);
        if (!sample) return;
        source = tone->relativePath;
    }
    // Slot 0 gets the tone with a new ID, an empty sample path and the full sample range. Example:
    // 48000 frames give start 0 and end 48000; a negative frame count clamps to 0. No undo step is
    // recorded here.
    writeSlot(0, [&](SampleSlot& slot) {
        slot.sampleData = SampleBytes(std::move(sample->wav));
        slot.sampleID = platform::newUuidString();
        slot.samplePath.clear();
        slot.sampleLengthSmpl = std::max<int64_t>(sample->frameCount, 0);
        slot.sourceFolderID = "factory";
        slot.sourceFileName = source;
        slot.displayFileName = sampleDisplayName(source);
        slot.sampleStartSmpl = 0;
        slot.sampleEndSmpl = slot.sampleLengthSmpl;
        slot.sampleStartOffsetSmpl = 0;
        slot.sampleEndOffsetSmpl = 0;
        slot.sampleLoopOffsetSmpl = 0;
        slot.sampleGainDb = 0;
    });
}

} // namespace kep
