/*
 * Works out what panels and dialogs show for a slot's sample: the played window, forced into
 * bounds whatever the stored fields hold, a display name from path or file name, a size label, and
 * a file name for writing the sample. The name helpers run in a fixed order: slashes normalised,
 * last component, extension dropped, trimmed, then cut to length. slotDisplayName picks the first
 * non-empty of three slot fields, and panelSampleName adds the empty-slot and unnamed cases on top
 * of it.
 */
#include "Shared/SampleStore/SlotSampleInfo.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/Text.h"

namespace kep {

namespace {

// Counted in user-perceived characters by prefixGraphemes, not in bytes.
constexpr size_t kDisplayNameLength = 80;
// Bytes, including the extension; the stem is cut to 251 so ".wav" still fits.
constexpr size_t kMaxFileNameBytes = 255;
constexpr std::string_view kWavExtension = ".wav";

// Trailing slashes are skipped first, so "a/b/" gives "b", and "/" or "" gives "".
std::string lastPathComponent(std::string_view path) {
    size_t end = path.size();
    while (end > 0 && path[end - 1] == '/') --end;
    const size_t slash = path.substr(0, end).rfind('/');
    const size_t begin = slash == std::string_view::npos ? 0 : slash + 1;
    return std::string(path.substr(begin, end - begin));
}

// The final dot and what follows it; a name that only starts with a dot has no extension.
std::string withoutExtension(std::string name) {
    const size_t dot = name.rfind('.');
    // dot > 0 keeps ".wav" whole, since a leading dot is not an extension.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

bool endsWithWavExtension(std::string_view name) {
    if (name.size() < kWavExtension.size()) return false;
    const std::string_view tail = name.substr(name.size() - kWavExtension.size());
    // Only the name's character is lowered to ASCII lower case before comparing it with ".wav", so
    // "A.WAV", "a.Wav" and "a.wav" all match.
    return std::equal(tail.begin(), tail.end(), kWavExtension.begin(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; });
}

} // namespace

SampleRange sampleRange(const SampleSlot& slot) {
    const int64_t length = slot.sampleLengthSmpl;
    if (length <= 0) return {};
    // Start is clamped to 0..length-1 so at least one frame always follows it. Example: length
    // 100, start 150, end 50 gives start 99; end 50 is not past 99, so end becomes min(100, 100) =
    // 100.
    const int64_t start = std::clamp<int64_t>(slot.sampleStartSmpl, 0, length - 1);
    int64_t end = std::clamp<int64_t>(slot.sampleEndSmpl, 0, length);
    if (end <= start) end = std::min(start + 1, length);
    return {length, start, end};
}

std::string sampleDisplayName(std::string_view pathOrFileName) {
    std::string path(pathOrFileName);
    std::replace(path.begin(), path.end(), '\\', '/');
    path = platform::trimmed(path);
    // A path of only blanks gives "" rather than a name built from nothing.
    if (path.empty()) return {};
    // Trimmed again because removing the directory and extension can leave edge blanks, as in
    // "dir/ kick .wav".
    const std::string name = platform::trimmed(withoutExtension(lastPathComponent(path)));
    if (name.empty()) return {};
    return platform::prefixGraphemes(name, kDisplayNameLength);
}

std::string slotDisplayName(const SampleSlot& slot) {
    if (!slot.displayFileName.empty()) return slot.displayFileName;
    if (!slot.sourceFileName.empty()) return sampleDisplayName(slot.sourceFileName);
    if (!slot.samplePath.empty()) return sampleDisplayName(slot.samplePath);
    return {};
}

std::string panelSampleName(const SampleSlot& slot) {
    // A missing buffer and an empty one are both shown as empty, whatever the slot's names say.
    if (!slot.sampleData || slot.sampleData->empty()) return "- EMPTY -";
    std::string name = slotDisplayName(slot);
    return name.empty() ? "sample" : name;
}

std::string sampleSizeText(int64_t bytes) {
    char text[64];
    // Decimal units: 2,400 bytes gives "2 KB" and 2,500,000 gives "2.5 MB".
    if (bytes < 1'000'000) {
        std::snprintf(text, sizeof text, "%.0f KB", static_cast<double>(bytes) / 1000.0);
    } else {
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1'000'000.0);
    }
    return text;
}

std::string sampleSaveFileName(std::string_view name) {
    // Names come from preset documents and user input: keep them to one plain file name.
    std::string cleaned;
    // Bytes of 0x80 and above pass the control-character test, so multi-byte UTF-8 sequences are
    // kept whole.
    for (char c : platform::sanitizeUtf8(name)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/')
            cleaned += '-';
        else if (byte >= 0x20 && byte != 0x7F)
            cleaned += c;
    }
    cleaned = platform::trimmed(cleaned);
    // The check comes after trimming, so " .. " also becomes "sample".
    if (cleaned.empty() || cleaned == "." || cleaned == "..") cleaned = "sample";
    const bool hasExtension = endsWithWavExtension(cleaned);
    // An existing extension keeps its own letter case, so "Kick.WAV" stays "Kick.WAV"; otherwise
    // ".wav" is appended.
    const std::string extension =
        hasExtension ? cleaned.substr(cleaned.size() - kWavExtension.size()) : std::string(kWavExtension);
    const std::string stem = hasExtension ? cleaned.substr(0, cleaned.size() - kWavExtension.size()) : cleaned;
    return platform::truncateUtf8Bytes(stem, kMaxFileNameBytes - kWavExtension.size()) + extension;
}

} // namespace kep
