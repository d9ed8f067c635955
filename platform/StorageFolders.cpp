/*
 * Builds the plug-in's paths from environment variables, counting only non-empty absolute values;
 * without HOME no path comes back even when an XDG variable is set. storageRoot() also creates its
 * folder, and makeTemporaryFolder() makes a fresh folder with a UUID suffix, retrying on name
 * clashes.
 */
#include "platform/StorageFolders.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/Uuid.h"

namespace kep::platform {

namespace {

std::optional<std::filesystem::path> absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

// The XDG variable when it is absolute (relative ones are ignored, as the XDG rules say),
// otherwise HOME + fallback.
std::optional<std::filesystem::path> xdgBase(const char* variable, const char* fallback) {
    auto home = absoluteEnv("HOME");
    if (!home) return std::nullopt;
    if (auto base = absoluteEnv(variable)) return base;
    return *home / fallback;
}

} // namespace

std::optional<std::filesystem::path> storageRoot() {
    auto base = xdgBase("XDG_DATA_HOME", ".local/share");
    if (!base) return std::nullopt;
    auto root = *base / "Kep Music" / "Kep Sample";
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    // Failure to create, or a file already at that path, both fail this check and give nullopt; an
    // existing folder passes.
    if (!std::filesystem::is_directory(root, ec)) return std::nullopt;
    return root;
}

std::optional<std::filesystem::path> configFolder() {
    auto base = xdgBase("XDG_CONFIG_HOME", ".config");
    if (!base) return std::nullopt;
    return *base / "kep-sample";
}

std::optional<std::filesystem::path> makeTemporaryFolder(std::string_view prefix) {
    std::filesystem::path base = absoluteEnv("TMPDIR").value_or("/tmp");
    std::string name(prefix);
    for (char& c : name) {
        // A slash would nest the folder under another directory, and a NUL would cut the path
        // short at the system call.
        if (c == '/' || c == '\0') c = '-';
    }
    std::error_code ec;
    for (int attempt = 0; attempt < 4; ++attempt) {
        auto folder = base / (name + newUuidString());
        // create_directory reports false for an existing folder: a clash takes a new UUID.
        if (std::filesystem::create_directory(folder, ec) && !ec) return folder;
        // Any real error, such as a missing or unwritable base, ends at once; four clashes in a
        // row also give nullopt.
        if (ec) return std::nullopt;
    }
    return std::nullopt;
}

} // namespace kep::platform
