#pragma once
// The file side of the sample load dialog: the factory samples in the bundle's Resources/Factory,
// the user's recordings in storage root/Recordings and the folders the user bookmarked (kept as
// absolute paths under the defaults key "kepBookmarkedFolders"). It lists one folder level at a
// time, measures folders, deletes and purges recordings and reads a chosen file as a slot sample.
// It keeps no state of its own: every call reads the disk and the defaults afresh. Failures come
// back as nothing, false, 0 or an empty list; only the sample readers throw.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Shared/SampleStore/LoadDialogEntries.h"
#include "Shared/SampleFileIO.h"

namespace kep::platform {
class UserDefaults;
}

namespace kep {

inline constexpr std::string_view kFactoryFolderID = "factory";
inline constexpr std::string_view kPresetsFolderID = "presets";
inline constexpr std::string_view kRecordingsFolderID = "recordings";
inline constexpr std::string_view kBookmarkedFoldersKey = "kepBookmarkedFolders";
// Recordings older than this are offered for clean-up.
inline constexpr std::chrono::seconds kRecordingsPurgeAge{604800};

class SampleLibrary final {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    struct BookmarkedFolder {
        std::string id;
        std::string name;
        bool operator==(const BookmarkedFolder&) const = default;
    };
    struct PurgeCandidate {
        std::filesystem::path file;
        int64_t sizeBytes = 0;
    };

    // Removes the legacy folder storage root/Factory. The clock dates the recordings purge.
    explicit SampleLibrary(platform::UserDefaults& defaults, Clock now = {});
    SampleLibrary();

    void removeLegacyFactoryFolder() const;
    // Bundle Resources/Factory (whether it exists is not tested); nothing outside a bundle.
    std::optional<std::filesystem::path> factoryFolderURL() const;
    // storage root/Recordings, created with the folders above it when asked.
    std::optional<std::filesystem::path> recordingsFolderURL(bool create) const;

    // Paths that stay inside base: components must be plain names; a relative path is split at
    // "/" with empty pieces dropped, and no piece may be ".", ".." or hold a control character.
    std::optional<std::filesystem::path> resolveFolder(const std::filesystem::path& base,
                                                       std::span<const std::string> components) const;
    std::optional<std::filesystem::path> resolveRelativeFile(const std::filesystem::path& base,
                                                             std::string_view relativePath) const;

    // One level: the sub-folders (with their sizes) by name, then the audio files by name, or newest
    // first when sorted by date. Hidden items and links are left out. Nothing when the folder
    // cannot be read.
    std::optional<std::vector<LoadDialogFileEntry>> listFolder(const std::filesystem::path& base,
                                                               std::span<const std::string> components,
                                                               bool sortByDate) const;
    int64_t folderByteSize(const std::filesystem::path& folder) const;
    // Creates the folder when missing; 0 without one.
    int64_t ensureFolderByteSize(const std::optional<std::filesystem::path>& folder) const;
    std::optional<std::vector<LoadDialogFileEntry>> listRecordings(std::span<const std::string> components) const;
    // Only recordings can be deleted, one file at a time.
    bool deleteFile(std::string_view folderID, std::string_view relativePath) const;
    // Regular files directly inside Recordings modified more than seven days ago.
    std::vector<PurgeCandidate> recordingsPurgeCandidates() const;
    RecordingsPurgeCount purgeRecordings() const;

    // The stored records: a JSON array of objects, empty when anything in it is not an object.
    nlohmann::json loadBookmarkRecords() const;
    void saveBookmarkRecords(const nlohmann::json& records) const;
    std::vector<BookmarkedFolder> bookmarkedFolders() const;
    // Records an existing folder (replacing an earlier record of the same path) under a new id.
    std::optional<BookmarkedFolder> addBookmarkedFolder(const std::filesystem::path& folder) const;
    // The folder of a bookmark; nothing when the id is unknown or the bookmark is stale (its folder
    // is gone). A stale record stays until the user removes it.
    std::optional<std::filesystem::path> resolveBookmarkedFolder(std::string_view id) const;
    // Drops every record with that id; the records are written back even when none matched.
    void removeBookmarkedFolder(std::string_view id) const;

    // A file of the factory or recordings folder as a slot sample at the file's own rate: a mono
    // 16-bit WAV as it is, anything else mixed to mono on the 12-bit grid; at most 30 s.
    // Throws the reader's errors.
    ImportedSample loadSampleFile(const std::filesystem::path& file) const;
    // A file of a bookmarked folder, converted to 32000 Hz with the channel pick (1 left, 2 right).
    // Throws SampleLibraryError folderUnavailable when the folder or file cannot be resolved.
    ImportedSample importAudioFile(std::string_view folderID, std::string_view relativePath, int channel) const;

    // The work behind the sample store's library closures.
    // "factory" and "recordings" sizes.
    std::map<std::string, int64_t> privateFolderSizes() const;
    std::vector<LoadDialogFolder> bookmarkedLoadDialogFolders() const;
    std::optional<std::vector<LoadDialogFileEntry>> listFolderFiles(std::string_view folderID,
                                                                    std::span<const std::string> components) const;
    RecordingsPurgeCount recordingsPurgePreview() const;
    std::optional<LoadDialogFolder> addBookmarkedLoadDialogFolder(const std::filesystem::path& folder) const;
    // Factory and recordings files with loadSampleFile, bookmarked ones with importAudioFile.
    // Never throws: any failure gives nothing.
    std::optional<ImportedSample> importSample(std::string_view folderID, std::string_view relativePath,
                                               SampleImportChannel channel) const;

private:
    platform::UserDefaults& defaults_;
    Clock now_;
};

} // namespace kep
