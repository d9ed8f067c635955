#pragma once
// The preset library on disk: the Home folder (storage root/PresetStorage/Presets) with one level
// of user folders, the read-only factory presets in the bundle's Resources/Presets, and the
// lookups, listings, counts, writes and deletions over them. Names are library names (Shared/
// Library/LibraryNames.h); two names are the same preset or folder when they are equal ignoring
// case. Nothing here shows a message: failures come back as nothing, an empty list or false.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Shared/SampleStore/PresetDialogEntries.h"

namespace kep {

inline constexpr std::string_view kPresetHomeFolderID = "__preset_home__";
inline constexpr std::string_view kPresetFactoryFolderID = "__preset_factory__";
// Home plus the user folders hold at most this many presets; the save and import actions keep to it.
inline constexpr int64_t kMaxLibraryPresets = 1000;
// Larger files are not read as presets (six 30-second slots at the highest rate fit well within).
inline constexpr uint64_t kMaxPresetFileBytes = uint64_t(256) << 20;

// A user folder name, or none for Home.
using PresetFolderName = std::optional<std::string>;

// storage root/PresetStorage; not created here.
std::optional<std::filesystem::path> presetStorageFolderURL();
// storage root/PresetStorage/Presets; created (with the folders above it) when asked to.
std::optional<std::filesystem::path> presetsFolderURL(bool create);
// storage root/SlotClipboard/slot.json; nothing is created.
std::optional<std::filesystem::path> slotClipboardFileURL();

// Decoded names of the user folders, sorted. Of folders whose names differ only in case, the one
// created first is the only one the library sees.
std::vector<std::string> userFolderNames();
bool userFolderExists(std::string_view name);
// Home for an empty or absent name (after trimming), else the user folder of that name; with
// create, a missing user folder is made. Nothing without a root, or when a folder of that name
// cannot be there (its file name would be too long, or something else holds the name).
std::optional<std::filesystem::path> userFolderURL(const PresetFolderName& folderName, bool create);
bool createUserFolder(std::string_view name);
// Only a folder without visible items is removed.
bool deleteUserFolder(std::string_view name);

// The ".json" files (any case) directly inside a folder, sorted by file name; links are skipped.
std::vector<std::filesystem::path> presetJSONFiles(const std::filesystem::path& folder);
std::vector<PresetDialogFileEntry> userFolderPresetEntries(const PresetFolderName& folderName);
std::vector<std::string> presetNamesInFolder(const PresetFolderName& folderName);
std::optional<std::filesystem::path> findPresetFile(std::string_view name, const PresetFolderName& folderName);
// The stored spelling of that preset's name.
std::optional<std::string> existingPresetName(std::string_view name, const PresetFolderName& folderName);
// Presets in Home and the user folders (factory presets do not count).
int64_t libraryPresetCount();
// Writes name + ".json" atomically; the name is trimmed of white space first (an empty name fails).
// Stored files of the same name in other spellings are removed only after the new file is in place;
// a failed write leaves the stored preset as it was. Saves into one folder run one at a time, also
// across instances, so two spellings saved at once still end as one file.
bool writePresetFile(std::string_view name, const PresetFolderName& folderName, std::span<const uint8_t> bytes);
bool deletePresetFile(std::string_view name, const PresetFolderName& folderName);
// The whole preset file, or nothing when it cannot be read or is too large.
std::optional<std::vector<uint8_t>> readPresetFile(const std::filesystem::path& file);

// Bundle Resources/Presets; nothing outside a bundle.
std::optional<std::filesystem::path> factoryPresetsRootURL();
std::optional<std::filesystem::path> factoryFolderURL(std::span<const std::string> components);
// Sub-folders first, then presets, each sorted by name; factory names are not escaped.
std::vector<PresetDialogFileEntry> factoryFolderEntries(std::span<const std::string> components);
std::optional<std::vector<uint8_t>> readFactoryPresetData(std::string_view name, std::span<const std::string> components);

} // namespace kep
