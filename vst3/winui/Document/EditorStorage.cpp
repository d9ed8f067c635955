/*
 * Resolves the shared storage root and the fixed file paths under it, and passes whole-file reads
 * and writes on to the platform layer. Every path helper starts from storageRoot(), so a missing
 * root empties each derived path, and writes then fail in prepareParent before anything touches
 * the disk. The text overloads and the overloads without an error code all end in the span
 * overload that takes an error code.
 */
#include "vst3/winui/Document/EditorStorage.h"

#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/StorageFolders.h"

namespace kep::vst3::winui {

namespace fs = std::filesystem;

// An absent platform root becomes the empty path, which every caller here treats as no storage.
fs::path storageRoot() {
    return platform::storageRoot().value_or(fs::path{});
}

namespace {

// Appends the components in order, so {"SlotClipboard", "slot.json"} gives
// <root>/SlotClipboard/slot.json; an empty root is returned unchanged, because appending to it
// would produce a relative path such as "preferences.json".
fs::path underRoot(std::initializer_list<const char*> components) {
    fs::path path = storageRoot();
    if (path.empty()) return path;
    for (const char* component : components) path /= component;
    return path;
}

// True when the parent folder exists or could be made; a path lacking either a parent or a file
// name is refused with no_such_file_or_directory.
bool prepareParent(const fs::path& path, std::error_code& error) {
    if (path.empty() || !path.has_parent_path() || !path.has_filename()) {
        error = std::make_error_code(std::errc::no_such_file_or_directory);
        return false;
    }
    const fs::path parent = path.parent_path();
    if (fs::is_directory(parent, error)) return true;
    std::error_code created;
    fs::create_directories(parent, created);
    // Existence is tested again instead of trusting create_directories' return value, which is
    // also false when the folder already existed.
    if (fs::is_directory(parent, error)) return true;
    // The creation's reason says more than "not found".
    if (created) error = created;
    return false;
}

} // namespace

fs::path preferencesFilePath() { return underRoot({"preferences.json"}); }
fs::path midiMappingsFilePath() { return underRoot({"midi_mappings.json"}); }
fs::path slotClipboardPath() { return underRoot({"SlotClipboard", "slot.json"}); }

bool writeFileAtomically(const fs::path& path, std::span<const uint8_t> bytes, std::error_code& error) {
    // Cleared first, so a successful write never hands back an error value the caller passed in.
    error.clear();
    if (!prepareParent(path, error)) return false;
    return platform::writeFileAtomically(path, bytes, error);
}

bool writeFileAtomically(const fs::path& path, std::string_view text, std::error_code& error) {
    return writeFileAtomically(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

bool writeFileAtomically(const fs::path& path, std::span<const uint8_t> bytes) {
    std::error_code error;
    return writeFileAtomically(path, bytes, error);
}

bool writeFileAtomically(const fs::path& path, std::string_view text) {
    std::error_code error;
    return writeFileAtomically(path, text, error);
}

// Action "save preset" with an empty reason gives "Could not save preset."; with reason "disk
// full" it gives "Could not save preset: disk full."
std::string writeFailureText(std::string_view action, std::string_view reason) {
    std::string text = "Could not " + std::string(action);
    if (!reason.empty()) text += ": " + std::string(reason);
    return text + ".";
}

std::string writeFailureText(std::string_view action, const std::error_code& error) {
    // A clear error code adds no reason, so the text ends right after the action.
    return writeFailureText(action, error ? error.message() : std::string());
}

// Read errors are dropped; the caller sees only an absent value, just as it does for an empty
// path.
std::optional<std::string> ReadFileToString(const fs::path& path, uint64_t maxBytes) {
    if (path.empty()) return std::nullopt;
    std::error_code error;
    auto bytes = platform::readFileLimited(path, maxBytes, error);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

} // namespace kep::vst3::winui
