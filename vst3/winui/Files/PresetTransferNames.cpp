/*
 * Turns file names and typed text into library names, lists the preset files and folders an import
 * reads, counts the presets already stored, reads a preset's format version, and builds the
 * summary texts shown after an export or import. Every directory walk uses the error_code
 * overloads and stops at the first iteration error, returning what it gathered so far instead of
 * throwing. The name helpers work in bytes through cutToBytes and kPresetNameMaxBytes, and
 * uniqueImportName builds on withNameSuffix to try " (imported)" suffixes until a name is free.
 */
#include "vst3/winui/Files/PresetTransferNames.h"

#include <algorithm>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/ProcessorState.h"
#include "platform/Json.h"
#include "vst3/winui/Files/LibraryNames.h"

namespace kep::vst3::winui {

namespace fs = std::filesystem;

namespace {

// An empty file name also counts as hidden, so a path ending in a separator is skipped like a dot
// file.
bool isHidden(const fs::path& path) {
    const std::string name = path.filename().string();
    return name.empty() || name.front() == '.';
}

// Only exactly 1 takes the singular, so 0 reads "0 presets".
std::string plural(int32_t count, const char* one, const char* many) {
    return std::to_string(count) + (count == 1 ? one : many);
}

} // namespace

std::string sanitizeExportName(std::string_view text) {
    std::string replaced(text);
    for (char& c : replaced) {
        if (c == ':' || c == '/' || c == '\\' || c == '\0') c = '-';
    }
    // Trimming comes after the replacement, so " .name " first becomes ".name" and then "name";
    // only one leading dot goes, so "..x" stays ".x".
    std::string name(trimAsciiSpace(replaced));
    if (!name.empty() && name.front() == '.') name.erase(0, 1);
    // A name of dots only, such as "...", loses its first dot and the remaining ".." becomes "--".
    if (!name.empty() && name.find_first_not_of('.') == std::string::npos) std::replace(name.begin(), name.end(), '.', '-');
    return name;
}

std::string importNameOf(const fs::path& source) {
    // The stem drops only the last extension, so "Bass.v2.json" gives "Bass.v2"; the empty check
    // follows the trim, so a stem of spaces also gets the default name.
    std::string name(trimAsciiSpace(unescapeFileName(source.stem().string())));
    if (name.empty()) return "Imported preset";
    return cutToBytes(name, kPresetNameMaxBytes);
}

// Unlike sanitizeExportName, a NUL byte is kept and a leading dot is replaced rather than removed,
// so ".old" becomes "-old".
std::string importDestinationName(std::string_view typed) {
    std::string replaced(typed);
    for (char& c : replaced) {
        if (c == '/' || c == ':' || c == '\\') c = '-';
    }
    std::string name(trimAsciiSpace(replaced));
    if (!name.empty() && name.front() == '.') name.front() = '-';
    return cutToBytes(name, kPresetNameMaxBytes);
}

std::vector<fs::path> listPresetFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    if (folder.empty()) return files;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code kindError;
        // is_directory with an error code answers false when the kind cannot be read, so such an
        // entry is kept if it ends in ".json"; the extension test is case-sensitive, so ".JSON" is
        // skipped.
        if (it->is_directory(kindError) || isHidden(it->path()) || it->path().extension() != ".json") continue;
        files.push_back(it->path());
    }
    std::sort(files.begin(), files.end(), CompareFileNames);
    return files;
}

std::vector<fs::path> listSubFolders(const fs::path& folder) {
    std::vector<fs::path> folders;
    if (folder.empty()) return folders;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code kindError;
        // Here an entry whose kind cannot be read is dropped.
        if (it->is_directory(kindError) && !isHidden(it->path())) folders.push_back(it->path());
    }
    std::sort(folders.begin(), folders.end(), CompareFileNames);
    return folders;
}

std::vector<fs::path> collectPresetFilesRecursive(const fs::path& folder, int depth) {
    std::vector<fs::path> files = listPresetFiles(folder);
    // With kMaxImportDepth 9 and a start at depth 0, folders down to depth 8 are entered and a
    // folder at depth 9 gives only its own files; each folder's files come before those of its
    // sub-folders.
    if (depth <= kMaxImportDepth - 1) {
        for (const fs::path& sub : listSubFolders(folder)) {
            std::vector<fs::path> below = collectPresetFilesRecursive(sub, depth + 1);
            files.insert(files.end(), std::make_move_iterator(below.begin()), std::make_move_iterator(below.end()));
        }
    }
    return files;
}

int32_t countLibraryPresets(const fs::path& folder) {
    std::error_code error;
    if (folder.empty() || !fs::exists(folder, error)) return 0;
    int32_t count = 0;
    // Options none means directory links are not followed; the count stops rising at the int32
    // maximum.
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code kindError;
        if (!it->is_directory(kindError) && it->path().extension() == ".json" &&
            count < std::numeric_limits<int32_t>::max()) {
            ++count;
        }
    }
    return count;
}

std::optional<int32_t> readPresetFormatVersion(std::string_view bytes) {
    // Any nonzero classification rejects the bytes before they are parsed as JSON.
    if (classifyPresetBlob(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size())) != 0) {
        return std::nullopt;
    }
    const auto root = platform::json::parse(bytes);
    if (!root) return std::nullopt;
    const auto version = platform::json::integer(*root, "format_version");
    if (!version) {
        // Unsigned integers beyond the signed range are still integers: a newer version.
        const auto* value = root->is_object() && root->contains("format_version") ? &(*root)["format_version"] : nullptr;
        if (value != nullptr && value->is_number_unsigned()) return std::numeric_limits<int32_t>::max();
        return std::nullopt;
    }
    // Values outside the int32 range are pinned to its ends, so a version above 2147483647 comes
    // back as 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(*version, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

std::string withNameSuffix(std::string_view name, std::string_view suffix) {
    std::string cut(name);
    // With a 30-byte limit, a 28-byte name and " (imported)" (11 bytes) make 39, so the name is
    // cut to 19 bytes; a suffix of 30 bytes or more leaves the name empty and returns the suffix
    // alone.
    if (name.size() + suffix.size() > kPresetNameMaxBytes) {
        cut = cutToBytes(name, suffix.size() >= kPresetNameMaxBytes ? 0 : kPresetNameMaxBytes - suffix.size());
    }
    // Trailing white space goes even when nothing was cut, so "Bass " gives "Bass (imported)" with
    // one space.
    while (!cut.empty() && (cut.back() == ' ' || cut.back() == '\t' || cut.back() == '\n' || cut.back() == '\v' ||
                            cut.back() == '\f' || cut.back() == '\r')) {
        cut.pop_back();
    }
    return cut + std::string(suffix);
}

std::string uniqueImportName(std::string_view name, const std::vector<std::string>& used) {
    const auto taken = [&](std::string_view candidate) {
        return std::any_of(used.begin(), used.end(),
                           [&](const std::string& u) { return equalsIgnoringAsciiCase(u, candidate); });
    };
    if (!taken(name)) return std::string(name);
    // Each candidate adds its suffix to the original name, never to the previous candidate;
    // numbering starts at 2 after the plain " (imported)".
    std::string candidate = withNameSuffix(name, " (imported)");
    for (uint64_t n = 2; taken(candidate); ++n) {
        candidate = withNameSuffix(name, " (imported " + std::to_string(n) + ")");
    }
    return candidate;
}

std::string exportAllSummaryText(const ExportAllResult& result) {
    // Only exported and failed decide the empty case; samples written alone still give the "No
    // presets" text.
    if (result.exported == 0 && result.failed == 0) return "No presets to export yet.";
    std::string text = "Exported " + plural(result.exported, " preset", " presets") + " and " +
                       plural(result.samples, " sample", " samples") + " as WAV in \"samples\".";
    if (result.failed > 0) text += "\n" + plural(result.failed, " preset", " presets") + " could not be written.";
    return text;
}

std::string importOneResultText(const ImportedPreset& imported, bool loaded) {
    std::string text = imported.nameChanged
                           ? "Preset imported as \"" + imported.name + "\" (name already existed)."
                           : "Preset \"" + imported.name + "\" imported.";
    text += loaded ? "\nLoaded now." : "\nImported, but could not be loaded.";
    return text;
}

std::string importAllSummaryText(const ImportAllSummary& s) {
    // createdFolders and duplicatesRenamed are left out of this test, so they never prevent the
    // "No preset JSON files found." text.
    if (s.imported == 0 && s.invalid == 0 && s.failed == 0 && s.skippedLibraryFull == 0) {
        return "No preset JSON files found.";
    }
    std::string text = "Imported " + plural(s.imported, " preset.", " presets.");
    if (s.createdFolders > 0) text += "\nCreated " + plural(s.createdFolders, " folder.", " folders.");
    if (s.duplicatesRenamed > 0) text += "\nRenamed " + std::to_string(s.duplicatesRenamed) + " preset to avoid duplicates.";
    if (s.invalid > 0) text += "\nSkipped " + plural(s.invalid, " invalid file.", " invalid files.");
    if (s.failed > 0) text += "\n" + plural(s.failed, " file", " files") + " could not be read or written.";
    if (s.skippedLibraryFull > 0) {
        text += "\nLibrary full (max " + std::to_string(kMaxLibraryPresetCount) +
                "): " + plural(s.skippedLibraryFull, " preset", " presets") + " not imported.";
    }
    return text;
}

} // namespace kep::vst3::winui
