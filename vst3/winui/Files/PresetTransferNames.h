#pragma once
// Names, listings and texts of the drawn editor's preset import and export.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kep::vst3::winui {

// The library never grows past this many presets through an import-all run.
inline constexpr int32_t kMaxLibraryPresetCount = 1000;
// collectPresetFilesRecursive reaches files this many folder levels below its folder.
inline constexpr int kMaxImportDepth = 9;

struct ExportAllResult {
    int32_t exported = 0;  // preset files written
    int32_t failed = 0;    // preset files not written
    int32_t samples = 0;   // WAV files written

    bool operator==(const ExportAllResult&) const = default;
};

struct ImportedPreset {
    std::string name;  // the library name the file was stored under
    bool nameChanged = false;
};

struct ImportAllSummary {
    int32_t imported = 0;
    int32_t duplicatesRenamed = 0;
    int32_t invalid = 0;
    int32_t failed = 0;  // not readable or not writable
    int32_t skippedLibraryFull = 0;
    int32_t createdFolders = 0;

    bool operator==(const ImportAllSummary&) const = default;
};

// ":", "/" and "\" become "-", white space goes at both ends and a leading "." is removed. A NUL
// byte becomes "-", and a name of dots only has them as "-", so that the name always stays one
// file name inside its folder.
std::string sanitizeExportName(std::string_view text);
// The library name of an imported file: its unescaped stem, trimmed, "Imported preset" when
// empty, at most 30 bytes.
std::string importNameOf(const std::filesystem::path& source);
// The destination folder typed for an import-all run: "/", ":", "\" to "-", trimmed, a leading
// "." to "-", at most 30 bytes.
std::string importDestinationName(std::string_view typed);

// Preset files (".json", not hidden, not folders) and sub-folders (not hidden) directly in a
// folder, sorted with CompareFileNames.
std::vector<std::filesystem::path> listPresetFiles(const std::filesystem::path& folder);
std::vector<std::filesystem::path> listSubFolders(const std::filesystem::path& folder);
// Preset files of the folder and of its sub-folders down to 9 levels below it.
std::vector<std::filesystem::path> collectPresetFilesRecursive(const std::filesystem::path& folder, int depth);
// ".json" files at every depth below the folder, hidden names included; links are not entered.
int32_t countLibraryPresets(const std::filesystem::path& folder);

// The integer "format_version" of a combined preset.
std::optional<int32_t> readPresetFormatVersion(std::string_view bytes);

// Name and suffix within 30 bytes: the name is cut first (never inside a character), then loses
// trailing white space.
std::string withNameSuffix(std::string_view name, std::string_view suffix);
// The name, or "name (imported)", "name (imported 2)", ... : the first that matches no used name
// ignoring ASCII case.
std::string uniqueImportName(std::string_view name, const std::vector<std::string>& used);

std::string exportAllSummaryText(const ExportAllResult& result);
std::string importOneResultText(const ImportedPreset& imported, bool loaded);
std::string importAllSummaryText(const ImportAllSummary& summary);

} // namespace kep::vst3::winui
