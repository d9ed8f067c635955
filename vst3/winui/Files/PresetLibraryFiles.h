#pragma once
// The drawn editor's preset library on disk: storage root/"PresetStorage"/"Presets" (shown as
// "Home") with one level of library folders, preset files named escapeFileName(name) + ".json".

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kep::vst3::winui {

struct LibraryEntry {
    std::string name;  // unescaped display name: a file's stem or a folder's name
    std::filesystem::path path;
    uint64_t size = 0;  // file size in bytes; 0 for a folder
    bool isFolder = false;

    bool operator==(const LibraryEntry&) const = default;
};

// The Home folder; empty without a storage root.
std::filesystem::path userPresetsFolder();

// The folders, then the ".json" files (exact, case-sensitive extension) directly in a folder, each
// sorted by name ignoring ASCII case; hidden names are skipped. An error ends the listing.
std::vector<LibraryEntry> listLibraryFolder(const std::filesystem::path& folder);

// The direct entries of a folder, or nothing when it cannot be listed to the end.
std::optional<std::vector<std::filesystem::directory_entry>> listFolderCompletely(const std::filesystem::path& folder);

// Removes a library folder with everything in it, but only a folder whose whole content could be
// listed (links are removed, never followed). False when nothing was removed.
bool removeListedFolder(const std::filesystem::path& folder);

// Writes a preset file named escapeFileName(name) + ".json" atomically, then removes the files of
// the same name in other spellings (ignoring ASCII case). Saves into one folder run one at a time,
// across instances too, so two spellings saved at once end as one file. False with the reason in
// `error` when the write failed; the old file is then kept.
bool writePresetKeepingOneSpelling(const std::filesystem::path& folder, std::string_view name, std::string_view text,
                                   std::error_code& error);

// Removes one file, ignoring any error.
void removeFileQuietly(const std::filesystem::path& file);

// The "use_sequencer" flag of a combined preset (true when absent); nothing for other files.
std::optional<bool> readUseSequencer(std::string_view bytes);

} // namespace kep::vst3::winui
