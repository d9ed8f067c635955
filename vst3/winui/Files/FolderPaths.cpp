/*
 * Decides whether a path lies inside a folder, and reads small whole files for the editor's file
 * code. isWithinFolder passes both paths through normalisedPath, which falls back from
 * weakly_canonical to absolute to the path as given. An unresolvable path is therefore still
 * compared rather than rejected, and the comparison walks whole path components.
 */
#include "vst3/winui/Files/FolderPaths.h"

#include <system_error>

#include "platform/AtomicFile.h"

namespace kep::vst3::winui {

namespace fs = std::filesystem;

fs::path normalisedPath(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    if (error) {
        resolved = fs::absolute(path, error);
        if (error) resolved = path;
    }
    return resolved.lexically_normal();
}

bool isWithinFolder(const fs::path& folder, const fs::path& path) {
    if (folder.empty() || path.empty()) return false;
    const fs::path base = normalisedPath(folder);
    const fs::path candidate = normalisedPath(path);
    auto b = base.begin();
    auto c = candidate.begin();
    for (; b != base.end(); ++b, ++c) {
        // A trailing separator normalises to an empty last component, which matches anything.
        if (b->empty() && std::next(b) == base.end()) return true;
        // A candidate that runs out first, such as the folder's own parent, is outside.
        if (c == candidate.end() || *b != *c) return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> readWholeFile(const fs::path& file, uint64_t maxBytes) {
    if (file.empty()) return std::nullopt;
    std::error_code error;
    return platform::readFileLimited(file, maxBytes, error);
}

} // namespace kep::vst3::winui
