#pragma once
// File-system walks of the sample and preset libraries. They never follow symbolic links (a link
// is neither a folder nor a file here), tell a folder that cannot be read apart from an empty one,
// and keep every name they join inside its folder.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kep {

// A name that may be joined to a folder: not empty, not "." or "..", and without "/", NUL or any
// other control character.
bool isSafePathComponent(std::string_view name);
// Names that begin with "." are hidden.
bool isHiddenName(std::string_view name);

// base followed by the components, or nothing when a component is unsafe or the result, once
// links are resolved, lies outside base.
std::optional<std::filesystem::path> appendInside(const std::filesystem::path& base,
                                                  std::span<const std::string> components);

struct FolderItem {
    // unknown: the item could not be examined.
    enum class Kind { folder, regularFile, symbolicLink, other, unknown };

    std::string name;
    std::filesystem::path path;
    Kind kind = Kind::unknown;
    // Regular files only.
    std::optional<int64_t> sizeBytes;
    std::optional<std::chrono::system_clock::time_point> modified;
};

// The direct children of a folder as they are (links not followed), in no particular order;
// hidden items skipped when asked. Nothing when the folder cannot be opened or read to the end.
std::optional<std::vector<FolderItem>> listFolderItems(const std::filesystem::path& folder, bool skipHidden);

// Total size of the regular files inside a folder at any depth, skipping hidden items and the
// content of hidden folders and never entering a linked folder. 0 when nothing can be read.
int64_t regularFileBytes(const std::filesystem::path& folder);

// Creation date where the file system records one, else the modification date; nothing when the
// item cannot be examined. Links are not followed.
std::optional<std::chrono::system_clock::time_point> creationDate(const std::filesystem::path& item);

// The item at path as it is: a folder, a regular file, a link or something else; nothing when it
// does not exist or cannot be examined.
std::optional<FolderItem::Kind> itemKind(const std::filesystem::path& path);

// Removes an empty folder. Hidden regular files inside it (left by file managers) go with it;
// anything else, or a folder that cannot be read, keeps it.
bool removeFolderWithoutVisibleItems(const std::filesystem::path& folder);

} // namespace kep
