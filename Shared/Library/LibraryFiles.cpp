/*
 * Implements the library's file-system queries on POSIX calls. Folders are read with readdir, and
 * each entry is examined with fstatat without following links, so callers see a link as its own
 * kind. listFolderItems and bytesBelow share readEntries, which tells a read error apart from the
 * end of the folder. bytesBelow recurses through descriptors opened relative to the parent.
 * appendInside joins checked names, then compares the resolved result with the resolved base.
 */
#include "Shared/Library/LibraryFiles.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace kep {

namespace fs = std::filesystem;

namespace {

// Deeper trees than this are not measured further; it bounds the descriptors a walk keeps open.
constexpr int kMaxWalkDepth = 128;

// closedir also closes the descriptor underneath, including one handed over by fdopendir.
struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

std::chrono::system_clock::time_point timePoint(const struct timespec& time) {
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec)));
}

FolderItem::Kind kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return FolderItem::Kind::folder;
    if (S_ISREG(mode)) return FolderItem::Kind::regularFile;
    if (S_ISLNK(mode)) return FolderItem::Kind::symbolicLink;
    return FolderItem::Kind::other;
}

bool isDotOrDotDot(const char* name) {
    // A second byte is read only when the first is ".", and a third only when the second is too,
    // so no byte past the terminator is touched.
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Calls visit(name, stat or nullptr) for every entry but "." and ".."; false when reading failed.
template <class Visit>
bool readEntries(DIR* dir, Visit visit) {
    const int fd = ::dirfd(dir);
    for (;;) {
        // readdir returns null both at the end and on error; clearing errno first is what tells
        // the two apart.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) return errno == 0;
        if (isDotOrDotDot(entry->d_name)) continue;
        struct stat info {};
        // A failed fstatat still reports the entry, with nullptr, so a listing can keep it as
        // unknown.
        const bool known = ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0;
        visit(entry->d_name, known ? &info : nullptr);
    }
}

int64_t bytesBelow(int folderFd, int depth) {
    // fdopendir takes the descriptor over.
    DirHandle dir(::fdopendir(folderFd));
    if (!dir) {
        ::close(folderFd);
        return 0;
    }
    int64_t total = 0;
    readEntries(dir.get(), [&](const char* name, const struct stat* info) {
        // A hidden folder is skipped here, so none of its content is counted.
        if (!info || isHiddenName(name)) return;
        if (S_ISREG(info->st_mode)) {
            total += std::max<int64_t>(info->st_size, 0);
        } else if (S_ISDIR(info->st_mode) && depth < kMaxWalkDepth) {
            // O_NOFOLLOW: a folder swapped for a link meanwhile is not entered.
            const int child = ::openat(::dirfd(dir.get()), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) total += bytesBelow(child, depth + 1);
        }
    });
    return total;
}

bool isWithin(const fs::path& base, const fs::path& path) {
    auto b = base.begin(), p = path.begin();
    for (; b != base.end(); ++b, ++p) {
        if (b->empty() && std::next(b) == base.end()) break;  // trailing separator of base
        if (p == path.end() || *b != *p) return false;
    }
    // Compares whole path elements, so "/a/bc" is not within "/a/b" as a string prefix test would
    // claim; a base of "/a/" still contains "/a/x".
    return true;
}

} // namespace

bool isSafePathComponent(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes below 0x20 include NUL; bytes above 0x7F pass, so UTF-8 names stay allowed.
        return c == '/' || u < 0x20 || u == 0x7F;
    });
}

bool isHiddenName(std::string_view name) {
    return !name.empty() && name.front() == '.';
}

std::optional<fs::path> appendInside(const fs::path& base, std::span<const std::string> components) {
    fs::path result = base;
    for (const auto& component : components) {
        if (!isSafePathComponent(component)) return std::nullopt;
        result /= component;
    }
    // With no components, base comes back unresolved and unchecked.
    if (components.empty()) return result;
    // The names are plain, so only a link on the way can lead elsewhere.
    std::error_code ec;
    // weakly_canonical resolves links on the part that exists and normalises the rest, so a path
    // not yet created can still be checked.
    const fs::path realBase = fs::weakly_canonical(base, ec);
    if (ec) return std::nullopt;
    const fs::path realResult = fs::weakly_canonical(result, ec);
    if (ec || !isWithin(realBase, realResult)) return std::nullopt;
    return result;
}

std::optional<std::vector<FolderItem>> listFolderItems(const fs::path& folder, bool skipHidden) {
    DirHandle dir(::opendir(folder.c_str()));
    if (!dir) return std::nullopt;
    std::vector<FolderItem> items;
    const bool complete = readEntries(dir.get(), [&](const char* name, const struct stat* info) {
        if (skipHidden && isHiddenName(name)) return;
        FolderItem item;
        item.name = name;
        item.path = folder / name;
        if (info) {
            item.kind = kindOf(info->st_mode);
            // Only regular files get a size; a link's own size is never reported.
            if (item.kind == FolderItem::Kind::regularFile) item.sizeBytes = std::max<int64_t>(info->st_size, 0);
            item.modified = timePoint(info->st_mtim);
        }
        items.push_back(std::move(item));
    });
    // A partial listing is discarded, so an unreadable folder is never mistaken for a smaller one.
    if (!complete) return std::nullopt;
    return items;
}

int64_t regularFileBytes(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    return bytesBelow(fd, 0);
}

std::optional<std::chrono::system_clock::time_point> creationDate(const fs::path& item) {
    struct statx info {};
    // Asks for birth and modification time; the birth time is used only when stx_mask shows the
    // file system filled it in.
    if (::statx(AT_FDCWD, item.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &info) != 0) {
        return std::nullopt;
    }
    if (info.stx_mask & STATX_BTIME) {
        return timePoint(timespec{static_cast<time_t>(info.stx_btime.tv_sec), static_cast<long>(info.stx_btime.tv_nsec)});
    }
    return timePoint(timespec{static_cast<time_t>(info.stx_mtime.tv_sec), static_cast<long>(info.stx_mtime.tv_nsec)});
}

std::optional<FolderItem::Kind> itemKind(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return kindOf(info.st_mode);
}

bool removeFolderWithoutVisibleItems(const fs::path& folder) {
    // lstat comes first, so a link to a folder is refused rather than emptied.
    if (itemKind(folder) != FolderItem::Kind::folder) return false;
    const auto items = listFolderItems(folder, false);
    if (!items) return false;
    for (const auto& item : *items) {
        // Every item must qualify before any is removed, so a refused folder is left untouched.
        if (!isHiddenName(item.name) || item.kind != FolderItem::Kind::regularFile) return false;
    }
    for (const auto& item : *items) {
        if (::unlink(item.path.c_str()) != 0) return false;
    }
    // rmdir still fails if something appeared after the listing.
    return ::rmdir(folder.c_str()) == 0;
}

} // namespace kep
