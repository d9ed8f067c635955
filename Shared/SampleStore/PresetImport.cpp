/*
 * Turns the bytes of a picked file into the text a library preset file will hold. The JSON is
 * parsed and classified as a combined document or a plain sampler preset. The sampler half comes
 * from a "kep-sample-preset" envelope, whose Base64 samples are decoded, or else from the parsed
 * half itself. Slots that name a sample without embedding it are filled, the half is re-encoded,
 * and it is joined again with any sequencer steps. The other functions choose free library names,
 * list a picked folder's ".json" files depth-first in case-insensitive name order, and build the
 * result texts.
 */
#include "Shared/SampleStore/PresetImport.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/Base64.h"
#include "platform/Json.h"
#include "platform/StorageFolders.h"
#include "platform/Text.h"
#include "platform/Uuid.h"
#include "Shared/Library/LibraryFiles.h"
#include "Shared/Library/LibraryNames.h"
#include "Shared/Library/PresetStorage.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "Shared/SampleStore/SlotSampleInfo.h"
#include "Shared/WavCodec.h"

namespace kep {

namespace {

namespace fs = std::filesystem;

// A sample file named by a preset is read only up to this size.
constexpr uint64_t kMaxRestoredSampleBytes = uint64_t(64) << 20;

// The preset's JSON and its sample bytes, keyed by the same text a slot holds in samplePath.
struct Envelope {
    nlohmann::json preset;
    std::map<std::string, std::vector<uint8_t>> samples;
};

// All four members of their kinds and every sample valid Base64; "format" is checked by the caller.
std::optional<Envelope> decodeEnvelope(const nlohmann::json& document, std::string& format) {
    if (!document.is_object()) return std::nullopt;
    const auto formatText = platform::json::string(document, "format");
    const auto version = platform::json::integer(document, "version");
    const nlohmann::json* preset = platform::json::object(document, "preset");
    const nlohmann::json* samples = platform::json::object(document, "samples");
    if (!formatText || !version || !preset || !samples) return std::nullopt;
    Envelope envelope;
    envelope.preset = *preset;
    // One sample value that is not a string, or not valid Base64, rejects the whole envelope, so
    // the caller falls back to parsing the sampler half as a plain preset.
    for (const auto& [path, value] : samples->items()) {
        if (!value.is_string()) return std::nullopt;
        auto bytes = platform::base64Decode(value.get_ref<const std::string&>());
        if (!bytes) return std::nullopt;
        envelope.samples.emplace(path, std::move(*bytes));
    }
    // format is written only on success; the caller compares it with kPresetExportEnvelopeFormat.
    format = *formatText;
    return envelope;
}

std::optional<std::vector<uint8_t>> sampleFileUnderStorageRoot(const std::string& samplePath) {
    // The path must not be empty, since front() is read first; restoreSlotSamples skips empty
    // paths.
    if (samplePath.front() == '/') return std::nullopt;
    std::vector<std::string> pieces;
    size_t start = 0;
    // The loop runs while start <= size, so the piece after the last slash is visited too. Empty
    // and "." pieces are dropped and ".." refuses the path. For example, "a//./b/" gives the
    // pieces {"a", "b"}.
    while (start <= samplePath.size()) {
        const size_t slash = std::min(samplePath.find('/', start), samplePath.size());
        std::string piece = samplePath.substr(start, slash - start);
        if (piece == "..") return std::nullopt;
        if (!piece.empty() && piece != ".") pieces.push_back(std::move(piece));
        start = slash + 1;
    }
    // A path of only slashes and dots, such as "./", names no file.
    if (pieces.empty()) return std::nullopt;
    const auto root = platform::storageRoot();
    if (!root) return std::nullopt;
    // Also refuses names with control characters and links that lead out of the storage root.
    const auto file = appendInside(*root, pieces);
    if (!file) return std::nullopt;
    std::error_code error;
    // Reads at most kMaxRestoredSampleBytes (64 MiB).
    return platform::readFileLimited(*file, kMaxRestoredSampleBytes, error);
}

std::string trimmedSpaces(std::string_view text) {
    // White space but not line breaks, at both ends.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

bool isTaken(std::string_view name, const std::vector<std::string>& taken) {
    return std::any_of(taken.begin(), taken.end(),
                       [&](const std::string& t) { return platform::equalsIgnoringCase(t, name); });
}

std::vector<fs::path> sortedByName(std::vector<fs::path> paths) {
    // The stable sort keeps the listing's order among names that are equal ignoring case.
    std::stable_sort(paths.begin(), paths.end(), [](const fs::path& a, const fs::path& b) {
        return platform::caseInsensitiveCompare(a.filename().string(), b.filename().string()) < 0;
    });
    return paths;
}

std::string plural(int64_t count, const char* one, const char* many) {
    // Only a count of exactly 1 takes the singular, so 0 reads "0 presets".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

DecodedImportDocument decodeImportDocument(std::string_view bytes) {
    const std::optional<nlohmann::json> document = platform::json::parse(bytes);
    // Bytes that do not parse as JSON are not importable.
    if (!document) return {};
    const PresetDocumentKind kind = classifyParsedPresetDocument(*document);
    if (kind == PresetDocumentKind::combined) {
        // A combined document with format version 2 or above is refused; a missing version counts
        // as 1.
        if (readParsedFormatVersion(*document).value_or(1) >= 2) return {};
    }
    std::optional<std::string> steps;
    std::optional<std::string> samplerHalf;
    if (kind == PresetDocumentKind::combined) {
        steps = extractParsedPresetMember("kep_steps", *document);
        samplerHalf = extractParsedPresetMember("kep_sample", *document);
    } else if (kind == PresetDocumentKind::plainSamplerPreset) {
        samplerHalf = std::string(bytes);
    }
    const std::optional<bool> useSequencer =
        kind == PresetDocumentKind::combined ? readParsedUseSequencerFlag(*document) : std::nullopt;

    if (!samplerHalf) {
        if (!steps) return {};
        // A combined document with steps but no sampler half is kept as steps only, with nothing
        // restored.
        return {makeCombinedPresetDocument(std::nullopt, *steps, useSequencer), 0};
    }

    SamplePreset preset;
    std::map<std::string, std::vector<uint8_t>> samples;
    std::string format;
    // The envelope is decoded from the whole document but is used only when its format matches;
    // otherwise the sampler half's text is parsed.
    std::optional<Envelope> envelope = decodeEnvelope(*document, format);
    try {
        if (envelope && format == kPresetExportEnvelopeFormat) {
            preset = samplePresetFromJson(envelope->preset);
            samples = std::move(envelope->samples);
        } else {
            preset = parseSamplePreset(*samplerHalf);
        }
    } catch (const std::exception&) {
        // A preset that throws while it is decoded makes the file not importable.
        return {};
    }
    // Samples are restored before encoding, so the bytes that were filled in are embedded in the
    // stored document.
    const int64_t restored = restoreSlotSamples(preset, samples);
    std::string sampler;
    try {
        sampler = encodeSamplePreset(preset);
    } catch (const std::exception&) {
        return {};
    }
    if (steps) {
        // If the halves cannot be combined, only the sampler half is stored and the steps are
        // dropped.
        if (auto combined = makeCombinedPresetDocument(sampler, *steps, useSequencer)) return {std::move(combined), restored};
    }
    return {std::move(sampler), restored};
}

int64_t restoreSlotSamples(SamplePreset& preset, const std::map<std::string, std::vector<uint8_t>>& samples) {
    int64_t restored = 0;
    for (SampleSlot& slot : preset.slots) {
        // A slot that already embeds sample bytes is left as it is.
        if (slot.sampleData && slot.sampleData->size() > 0) continue;
        if (slot.samplePath.empty()) continue;
        std::optional<std::vector<uint8_t>> bytes;
        // A sample carried in the envelope takes precedence over a file under the storage root.
        if (auto found = samples.find(slot.samplePath); found != samples.end()) {
            bytes = found->second;
        } else {
            bytes = sampleFileUnderStorageRoot(slot.samplePath);
        }
        // Bytes that do not decode as WAV leave the slot unchanged and are not counted.
        if (!bytes || !decodeWAV(*bytes)) continue;
        slot.sampleData = SampleBytes(std::move(*bytes));
        // The restored sample gets a fresh id of its own.
        slot.sampleID = platform::newUuidString();
        // Missing names are taken from the path. For example, "kits/kick.wav" gives the source
        // name "kick.wav", and the display name is derived from it.
        if (slot.sourceFileName.empty()) slot.sourceFileName = fs::path(slot.samplePath).filename().string();
        if (slot.displayFileName.empty()) {
            slot.displayFileName =
                sampleDisplayName(slot.sourceFileName.empty() ? slot.samplePath : slot.sourceFileName);
        }
        // Clearing samplePath means the slot no longer names an outside file, and a second pass
        // skips it because its data is now set.
        slot.samplePath.clear();
        ++restored;
    }
    return restored;
}

std::string uniqueImportName(std::string_view name, const std::vector<std::string>& taken) {
    if (!isTaken(name, taken)) return std::string(name);
    const auto candidate = [&](const std::string& suffix) {
        // The name is cut to whole graphemes so that name plus suffix fits
        // kLibraryNameMaxCharacters; the ASCII suffix counts one per character. Trailing spaces
        // left by the cut are trimmed, so no double space comes before "(".
        const int64_t room = static_cast<int64_t>(kLibraryNameMaxCharacters) - static_cast<int64_t>(suffix.size());
        return trimmedSpaces(platform::prefixGraphemes(name, static_cast<size_t>(std::max<int64_t>(room, 0)))) + suffix;
    };
    std::string first = candidate(" (imported)");
    if (!isTaken(first, taken)) return first;
    // Counts up from 2 until a name is free, which always happens because `taken` is finite.
    for (int64_t k = 2;; ++k) {
        std::string next = candidate(" (imported " + std::to_string(k) + ")");
        if (!isTaken(next, taken)) return next;
    }
}

std::optional<std::string> existingUserFolderSpelling(std::string_view name) {
    // The first match in userFolderNames order wins.
    for (const std::string& folder : userFolderNames()) {
        if (platform::equalsIgnoringCase(folder, name)) return folder;
    }
    return std::nullopt;
}

std::vector<fs::path> jsonFilesInFolder(const fs::path& folder) {
    const auto items = listFolderItems(folder, true);
    if (!items) return {};
    std::vector<fs::path> files;
    for (const FolderItem& item : *items) {
        if (item.kind != FolderItem::Kind::regularFile) continue;
        // Only regular files are kept, and the extension is lowercased first, so ".JSON" counts.
        if (platform::lowercased(item.path.extension().string()) != ".json") continue;
        files.push_back(item.path);
    }
    return sortedByName(std::move(files));
}

std::vector<fs::path> visibleSubfolders(const fs::path& folder) {
    const auto items = listFolderItems(folder, true);
    if (!items) return {};
    std::vector<fs::path> folders;
    for (const FolderItem& item : *items) {
        if (item.kind == FolderItem::Kind::folder) folders.push_back(item.path);
    }
    return sortedByName(std::move(folders));
}

std::vector<fs::path> collectPresetJSONFiles(const fs::path& folder, int depth) {
    // The picked folder is depth 0. A sub-folder deeper than kImportMaxFolderDepth is not read at
    // all.
    if (depth > kImportMaxFolderDepth) return {};
    std::vector<fs::path> files = jsonFilesInFolder(folder);
    // Each folder's own files come before those of its sub-folders, and the sub-folders are walked
    // in sorted order.
    for (const fs::path& sub : visibleSubfolders(folder)) {
        std::vector<fs::path> more = collectPresetJSONFiles(sub, depth + 1);
        files.insert(files.end(), more.begin(), more.end());
    }
    return files;
}

std::string importOneResultMessage(const ImportedPreset& imported, bool loaded) {
    // nameChanged picks the wording; the loaded flag adds its own line.
    std::string text = imported.nameChanged ? "Preset imported as \"" + imported.name + "\" (name already existed)."
                                            : "Preset \"" + imported.name + "\" imported.";
    text += loaded ? "\nLoaded now." : "\nImported, but could not be loaded.";
    if (imported.restoredSamples > 0) {
        text += "\nRestored " + plural(imported.restoredSamples, "sample file", "sample files") + ".";
    }
    return text;
}

std::string importAllResultMessage(const ImportAllSummary& s) {
    // When all four of these counters are zero, the text is only this line, whatever the other
    // counters hold.
    if (s.imported == 0 && s.invalid == 0 && s.failed == 0 && s.libraryFull == 0) return "No preset JSON files found.";
    std::string text = "Imported " + plural(s.imported, "preset", "presets") + ".";
    if (s.createdFolders > 0) text += "\nCreated " + plural(s.createdFolders, "folder", "folders") + ".";
    if (s.nameChanged > 0) text += "\nRenamed " + plural(s.nameChanged, "preset", "presets") + " to avoid duplicates.";
    if (s.invalid > 0) text += "\nSkipped " + plural(s.invalid, "invalid file", "invalid files") + ".";
    if (s.failed > 0) text += "\n" + plural(s.failed, "file", "files") + " could not be read or written.";
    if (s.libraryFull > 0) {
        text += "\nLibrary full (max " + std::to_string(kMaxLibraryPresets) + "): " +
                plural(s.libraryFull, "preset", "presets") + " not imported.";
    }
    if (s.restoredSamples > 0) {
        text += "\nRestored " + plural(s.restoredSamples, "sample file", "sample files") + ".";
    }
    return text;
}

} // namespace kep
