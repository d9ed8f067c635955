#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kep {

// The two kinds of user files of the sequencer, each in its own folder under the storage root.
enum class SequencerFileKind { presets, chordProgressions };

// Where a save ended. Only `saved` wrote the file; the store turns the others into alerts.
struct SequencerFileSaveResult {
    enum class Status { saved, emptyName, limitReached, noStorage, writeFailed };

    Status status = Status::writeFailed;
    std::string name; // the name the file is listed under (after trimming, cutting and "Default")
    std::error_code error;

    bool succeeded() const { return status == Status::saved; }
};

// Sequencer presets and chord-progression presets on disk: one file per name,
// <root>/Presets/<encoded name>.json and <root>/ChordProgressions/<encoded name>.json. Names are
// percent-encoded byte-wise, so a name never becomes more than one plain file-name component.
class SequencerPresetFiles {
public:
    static constexpr size_t kMaxFiles = 100;
    static constexpr size_t kMaxNameCharacters = 30;
    static constexpr uint64_t kMaxFileBytes = 16 * 1024 * 1024;
    // One file-name component, extension included.
    static constexpr size_t kMaxFileNameBytes = 255;
    static constexpr std::string_view kExtension = ".json";

    // The standard root (kepSequencerStorageRoot).
    SequencerPresetFiles();
    // A given root; nullopt stands for a system without storage (every operation then does nothing).
    explicit SequencerPresetFiles(std::optional<std::filesystem::path> root);

    const std::optional<std::filesystem::path>& root() const { return root_; }

    // The folder of a kind; created (with its parents) only when asked. Nullopt without a root, or
    // when the folder is missing and not to be created.
    std::optional<std::filesystem::path> folder(SequencerFileKind kind, bool create) const;
    std::optional<std::filesystem::path> presetsFolderURL(bool create) const;
    std::optional<std::filesystem::path> chordProgressionsFolderURL(bool create) const;
    // The one file a name maps to.
    std::optional<std::filesystem::path> storageFileURL(std::string_view name, bool create,
                                                        SequencerFileKind kind) const;
    std::optional<std::filesystem::path> presetFileURL(std::string_view name, bool create) const;

    // The names of the stored files, decoded, sorted byte-wise (capitals first).
    std::vector<std::string> storedFileNames(SequencerFileKind kind) const;
    // The file's bytes; nullopt when there is no such file, it is larger than 16 MiB or unreadable.
    std::optional<std::vector<uint8_t>> readStoredFile(std::string_view name, SequencerFileKind kind) const;
    // Removes the file of a name; false when nothing was removed.
    bool deleteStoredFile(std::string_view name, SequencerFileKind kind) const;

    // Saves data under a name typed by the user: trimmed and cut to 30 characters (an empty result is
    // refused), "Default" in any case spelled "Default" for presets, at most 100 files unless the name
    // (compared without regard to case) is already stored. The write is atomic. When the name was
    // stored under another spelling, that file is removed after the write succeeded, so one name
    // never has two files.
    SequencerFileSaveResult save(SequencerFileKind kind, std::string_view typedName, std::string_view data) const;
    // Writes data under an exact name without the checks of `save` ("Save as Default").
    bool writeStoredFile(std::string_view name, SequencerFileKind kind, std::string_view data,
                         std::error_code& error) const;

    // The name as `save` stores it (trimmed, cut, "Default" rule, cut to fit the file-name limit);
    // empty when nothing is left.
    static std::string storedName(SequencerFileKind kind, std::string_view typedName);

private:
    std::optional<std::filesystem::path> root_;
};

// The user's Library stand-in followed by "Audio/Presets/Kep-Music/Kep Steps"; nullopt when the
// system has no storage folder.
std::optional<std::filesystem::path> kepSequencerStorageRoot();

// A name as one file-name component: UTF-8 bytes percent-encoded ("%2F"), except letters, marks and
// digits, the space, "-" and "_". Invalid UTF-8 is encoded byte by byte, so this cannot fail. Cut at
// whole characters so that the component and ".json" fit in 255 bytes.
std::string presetFileNameComponent(std::string_view name);
// The name shown for a file-name component (extension removed): percent-decoded, or the component
// itself when it does not decode to valid UTF-8.
std::string decodedPresetFileName(std::string_view component);
// The folder's JSON files (extension in any case), not descending, hidden entries skipped; empty on
// a listing error.
std::vector<std::filesystem::path> jsonFileURLs(const std::filesystem::path& folder);

} // namespace kep
