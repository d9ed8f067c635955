#include "vst3/winui/Document/EditorStorage.h"

#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/StorageFolders.h"

namespace kep::vst3::winui {

namespace fs = std::filesystem;

fs::path storageRoot() {
    return platform::storageRoot().value_or(fs::path{});
}

namespace {

fs::path underRoot(std::initializer_list<const char*> components) {
    fs::path path = storageRoot();
    if (path.empty()) return path;
    for (const char* component : components) path /= component;
    return path;
}

bool prepareParent(const fs::path& path) {
    if (path.empty() || !path.has_parent_path() || !path.has_filename()) return false;
    const fs::path parent = path.parent_path();
    std::error_code error;
    if (fs::is_directory(parent, error)) return true;
    fs::create_directories(parent, error);
    return fs::is_directory(parent, error);
}

} // namespace

fs::path preferencesFilePath() { return underRoot({"preferences.json"}); }
fs::path midiMappingsFilePath() { return underRoot({"midi_mappings.json"}); }
fs::path slotClipboardPath() { return underRoot({"SlotClipboard", "slot.json"}); }

bool writeFileAtomically(const fs::path& path, std::span<const uint8_t> bytes) {
    if (!prepareParent(path)) return false;
    std::error_code error;
    return platform::writeFileAtomically(path, bytes, error);
}

bool writeFileAtomically(const fs::path& path, std::string_view text) {
    return writeFileAtomically(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<std::string> ReadFileToString(const fs::path& path, uint64_t maxBytes) {
    if (path.empty()) return std::nullopt;
    std::error_code error;
    auto bytes = platform::readFileLimited(path, maxBytes, error);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

} // namespace kep::vst3::winui
