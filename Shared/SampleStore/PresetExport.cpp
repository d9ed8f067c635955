/*
 * Exports a folder's presets and their samples. Preset files are copied unchanged under names from
 * exportPresetFileStem; each preset's sampler half is parsed and its samples are written as WAV
 * files into one subfolder per preset. Every write goes through writeReplacing, so same-named
 * files are replaced. exportFolderPresets adds to an ExportAllSummary, exportFolderSamples returns
 * its count, and exportAllResultMessage words a summary.
 */
#include "Shared/SampleStore/PresetExport.h"

#include <exception>
#include <set>
#include <system_error>
#include <vector>

#include "platform/Utf8.h"
#include "platform/AtomicFile.h"
#include "platform/Text.h"
#include "Shared/Library/LibraryNames.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "Shared/SampleStore/SlotSampleInfo.h"

namespace kep {

namespace {

namespace fs = std::filesystem;

// " (slot 6)" + ".wav": what a sample's base name may still get appended.
constexpr size_t kSampleNameReserveBytes = 13;

bool writeReplacing(const fs::path& target, std::span<const uint8_t> bytes) {
    // The rename inside the atomic write replaces an existing file only once the new one is whole.
    std::error_code error;
    return platform::writeFileAtomically(target, bytes, error);
}

} // namespace

// Path separators become hyphens and control bytes are dropped before the UTF-8 cleanup and trim,
// so "a/b:c" becomes "a-b-c"; one leading dot is removed, and ".." or "..." shrinks to "." or ".."
// and is then emptied.
std::string exportSafeName(std::string_view text, size_t maxBytes) {
    std::string joined;
    joined.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':') {
            joined += '-';
        } else if (byte < 0x20 || byte == 0x7f) {
            continue;  // NUL, line breaks and other control characters never reach a file name
        } else {
            joined += c;
        }
    }
    std::string name = platform::trimmed(platform::sanitizeUtf8(joined));
    if (!name.empty() && name.front() == '.') name.erase(0, 1);
    if (name == "." || name == "..") name.clear();
    // Trimmed again because the cut can leave trailing spaces.
    if (name.size() > maxBytes) name = platform::trimmed(platform::truncateUtf8Bytes(name, maxBytes));
    return name;
}

// Drops one grapheme at a time from the end until libraryNameFitsFileSystem accepts the prefix,
// never going below one grapheme; a name that encodes to nothing becomes "preset".
std::string exportPresetFileStem(std::string_view name) {
    std::string fitting(name);
    size_t characters = platform::graphemeCount(fitting);
    while (characters > 1 && !libraryNameFitsFileSystem(fitting)) {
        --characters;
        fitting = platform::prefixGraphemes(name, characters);
    }
    std::string stem = encodePresetFileName(fitting);
    return stem.empty() ? "preset" : stem;
}

// Each name that cannot be found, read or written adds one to failed, and each written copy adds
// one to exported, on top of whatever the summary already holds.
void exportFolderPresets(const PresetFolderName& folderName, const fs::path& destination, ExportAllSummary& summary) {
    for (const std::string& name : presetNamesInFolder(folderName)) {
        const auto file = findPresetFile(name, folderName);
        if (!file) {
            ++summary.failed;
            continue;
        }
        const auto bytes = readPresetFile(*file);
        if (!bytes) {
            ++summary.failed;
            continue;
        }
        if (writeReplacing(destination / (exportPresetFileStem(name) + ".json"), *bytes)) {
            ++summary.exported;
        } else {
            ++summary.failed;
        }
    }
}

int64_t exportFolderSamples(const PresetFolderName& folderName, const fs::path& destination) {
    int64_t count = 0;
    for (const std::string& name : presetNamesInFolder(folderName)) {
        const auto file = findPresetFile(name, folderName);
        if (!file) continue;
        const auto bytes = readPresetFile(*file);
        if (!bytes) continue;
        const std::string_view text = platform::asText(*bytes);

        std::optional<std::string> samplerHalf;
        // A combined document gives its "kep_sample" member, a plain preset is used whole, and
        // anything else is skipped without being counted.
        switch (classifyPresetDocument(text)) {
            case PresetDocumentKind::combined: samplerHalf = extractPresetMember("kep_sample", text); break;
            case PresetDocumentKind::plainSamplerPreset: samplerHalf = std::string(text); break;
            case PresetDocumentKind::other: break;
        }
        if (!samplerHalf) continue;
        SamplePreset preset;
        // A preset whose sampler half is refused is skipped and adds nothing to the count.
        try {
            preset = parseSamplePreset(*samplerHalf);
        } catch (const std::exception&) {
            continue;
        }

        std::string folderStem = exportSafeName(name);
        if (folderStem.empty()) folderStem = "preset";
        const fs::path presetFolder = destination / folderStem;
        // The folder is made only before the first sample is written, so a preset without samples
        // leaves no folder; if making it fails, the rest of that preset is skipped.
        bool folderMade = false;
        std::set<std::string> usedNames;
        for (size_t i = 0; i < preset.slots.size(); ++i) {
            const SampleSlot& slot = preset.slots[i];
            if (!slot.sampleData || slot.sampleData->size() == 0) continue;
            std::string base;
            if (!slot.displayFileName.empty()) base = slot.displayFileName;
            else if (!slot.sourceFileName.empty()) base = sampleDisplayName(slot.sourceFileName);
            else if (!slot.samplePath.empty()) base = sampleDisplayName(slot.samplePath);
            const std::string slotNumber = std::to_string(i + 1);
            // Thirteen bytes are held back for " (slot 6)" plus ".wav", so with a 255-byte limit
            // the base keeps at most 242 bytes.
            base = exportSafeName(base, 255 - kSampleNameReserveBytes);
            if (base.empty()) base = "slot " + slotNumber;
            // Names are compared ignoring case: a second "Kick" found in slot 4 becomes "Kick
            // (slot 4)".
            if (!usedNames.insert(platform::lowercased(base)).second) base += " (slot " + slotNumber + ")";
            if (!folderMade) {
                std::error_code error;
                fs::create_directories(presetFolder, error);
                if (error) break;
                folderMade = true;
            }
            if (writeReplacing(presetFolder / (base + ".wav"), slot.sampleData->span())) ++count;
        }
    }
    return count;
}

// With exported 2, samplesWritten 1 and failed 1, the first line reads Exported 2 presets and 1
// sample as WAV in "samples", and a second line says 1 preset could not be written.
std::string exportAllResultMessage(const ExportAllSummary& summary) {
    if (summary.exported == 0 && summary.failed == 0) return "No presets to export yet.";
    std::string text = "Exported " + std::to_string(summary.exported) + (summary.exported == 1 ? " preset" : " presets") +
                       " and " + std::to_string(summary.samplesWritten) +
                       (summary.samplesWritten == 1 ? " sample" : " samples") + " as WAV in \"samples\".";
    if (summary.failed > 0) {
        text += "\n" + std::to_string(summary.failed) + (summary.failed == 1 ? " preset" : " presets") +
                " could not be written.";
    }
    return text;
}

} // namespace kep
