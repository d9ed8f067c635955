#pragma once
// One row of the sample load dialog's file list.

#include <cstdint>
#include <optional>
#include <string>

namespace kep {

struct LoadDialogFileEntry {
    // Path components and name joined with "/", relative to the base folder of the dialog folder
    // (escaped components in "From My Presets"). Identifies the row.
    std::string relativePath;
    std::string name;  // file or folder name, extension included
    bool isDirectory = false;
    // Folder: bytes of the regular files inside it at any depth; file: its size.
    std::optional<int64_t> sizeBytes;
    // False only for a file whose local copy is not there yet.
    bool isDownloaded = true;

    bool operator==(const LoadDialogFileEntry&) const = default;
};

} // namespace kep
