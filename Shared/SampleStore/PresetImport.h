#pragma once
// Bringing preset files from outside into the library: the document forms an import accepts
// (the combined document, a plain sampler preset, the "kep-sample-preset" envelope), samples a
// file names but does not embed, free library names, the file walks and the result texts.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Shared/SamplePreset.h"

namespace kep {

inline constexpr std::string_view kPresetExportEnvelopeFormat = "kep-sample-preset";
// Sub-folder levels below a picked folder that an import looks into.
inline constexpr int kImportMaxFolderDepth = 8;

struct ImportedPreset {
    std::string name;           // the library name used
    bool nameChanged = false;   // differs from the file's name ignoring letter case
    int64_t restoredSamples = 0;

    bool operator==(const ImportedPreset&) const = default;
};

struct ImportAllSummary {
    int64_t imported = 0;
    int64_t nameChanged = 0;
    int64_t invalid = 0;
    int64_t failed = 0;
    int64_t libraryFull = 0;
    int64_t restoredSamples = 0;
    int64_t createdFolders = 0;

    bool operator==(const ImportAllSummary&) const = default;
};

struct DecodedImportDocument {
    std::optional<std::string> document;  // what the library file will hold
    int64_t restoredSamples = 0;
};

// The library document for a picked file's bytes, or nothing when it is not importable.
DecodedImportDocument decodeImportDocument(std::string_view bytes);

// Fills slots that name a sample without embedding it: from `samples` (keyed by samplePath), else
// from a relative path under the storage root (never "/..." or a path with ".."). Returns how many.
int64_t restoreSlotSamples(SamplePreset& preset, const std::map<std::string, std::vector<uint8_t>>& samples);

// The name, or the name with " (imported)" / " (imported k)" so that it is not among `taken`
// (ignoring letter case), within 30 characters.
std::string uniqueImportName(std::string_view name, const std::vector<std::string>& taken);

// The stored spelling of the user folder with this name ignoring letter case.
std::optional<std::string> existingUserFolderSpelling(std::string_view name);

// Regular ".json" files (any case) directly inside a folder, hidden ones and links skipped, sorted
// by name ignoring case; empty when the folder cannot be read.
std::vector<std::filesystem::path> jsonFilesInFolder(const std::filesystem::path& folder);
// Visible sub-folders (links are not followed), sorted the same way.
std::vector<std::filesystem::path> visibleSubfolders(const std::filesystem::path& folder);
// jsonFilesInFolder of the folder, then of its sub-folders depth-first, down to kImportMaxFolderDepth.
std::vector<std::filesystem::path> collectPresetJSONFiles(const std::filesystem::path& folder, int depth = 0);

std::string importOneResultMessage(const ImportedPreset& imported, bool loaded);
std::string importAllResultMessage(const ImportAllSummary& summary);

} // namespace kep
