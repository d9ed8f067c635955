#pragma once
// One row of a preset listing: a preset, or a sub-folder of the factory presets.

#include <cstdint>
#include <optional>
#include <string>

namespace kep {

struct PresetDialogFileEntry {
    std::string name;                  // identifies the row
    std::optional<int64_t> sizeBytes;  // none for folders and unknown sizes
    bool isDirectory = false;

    bool operator==(const PresetDialogFileEntry&) const = default;
};

} // namespace kep
