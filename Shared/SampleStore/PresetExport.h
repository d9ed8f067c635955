#pragma once
// "Export all presets": the library's preset files and every slot sample as a WAV file, written
// into a folder the user picked, and the texts that report it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "Shared/Library/PresetStorage.h"

namespace kep {

inline constexpr std::string_view kExportFolderName = "Kep Sample Presets";
inline constexpr std::string_view kExportSamplesFolderName = "samples";

struct ExportAllSummary {
    int64_t exported = 0;        // preset files written
    int64_t failed = 0;          // preset files not written
    int64_t samplesWritten = 0;  // WAV files written

    bool operator==(const ExportAllSummary&) const = default;
};

// A name from a document made fit to be one file or folder name: "/", "\" and ":" become "-",
// NUL and other control characters go, white space is trimmed, one leading "." is dropped, "."
// and ".." become empty, and the result is cut at a character boundary to maxBytes.
std::string exportSafeName(std::string_view text, size_t maxBytes = 255);

// encodePresetFileName of the name, cut by whole characters until stem + ".json" fits a file name.
std::string exportPresetFileStem(std::string_view name);

// Copies each preset file of a library folder (none: Home) into the destination, replacing files
// of the same name only once their replacement is complete.
void exportFolderPresets(const PresetFolderName& folderName, const std::filesystem::path& destination,
                         ExportAllSummary& summary);

// Writes the slot samples of each preset of a library folder as destination/<preset>/<sample>.wav;
// returns how many files were written.
int64_t exportFolderSamples(const PresetFolderName& folderName, const std::filesystem::path& destination);

std::string exportAllResultMessage(const ExportAllSummary& summary);

} // namespace kep
