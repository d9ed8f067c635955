#pragma once
// The rows of the sample load dialog: its folders and the entries of one folder level.

#include <cstdint>
#include <optional>
#include <string>

namespace kep {

// The channel taken from files with more than one channel.
enum class SampleImportChannel { left, right };

// "factory", "presets", "recordings" or a bookmark id.
struct LoadDialogFolder {
    std::string id;
    std::string name;
    bool deletable = false;
    std::optional<int64_t> sizeBytes;

    bool operator==(const LoadDialogFolder&) const = default;
};

// Identified by relativePath: the listing's path components and the item's name joined with "/".
struct LoadDialogFileEntry {
    std::string relativePath;
    std::string name;
    bool isDirectory = false;
    std::optional<int64_t> sizeBytes;
    bool isDownloaded = true;

    bool operator==(const LoadDialogFileEntry&) const = default;
};

// Recordings that a clean-up deletes (or deleted): how many and their total size.
struct RecordingsPurgeCount {
    int64_t count = 0;
    int64_t bytes = 0;

    bool operator==(const RecordingsPurgeCount&) const = default;
};

} // namespace kep
