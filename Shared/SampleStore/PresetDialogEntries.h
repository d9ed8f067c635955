#pragma once
// The rows of the preset dialog: its folder column and the entries of one folder.

#include <cstdint>
#include <optional>
#include <string>

namespace kep {

enum class PresetDialogMode { load, save };

struct PresetDialogFolder {
    std::string id;                         // "__preset_home__", "__preset_factory__" or a user folder's name
    std::string name;                       // shown in the row
    std::optional<std::string> folderName;  // the user folder's library name; none for Home and Factory
    bool deletable = false;

    bool operator==(const PresetDialogFolder&) const = default;
};

// Identified by name.
struct PresetDialogFileEntry {
    std::string name;
    std::optional<int64_t> sizeBytes;
    bool isDirectory = false;

    bool operator==(const PresetDialogFileEntry&) const = default;
};

} // namespace kep
