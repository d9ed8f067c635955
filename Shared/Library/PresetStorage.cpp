/*
 * Stores user presets as JSON files under PresetStorage/Presets and its direct sub-folders, and
 * reads factory presets from the bundle's resources. Names are trimmed and matched ignoring case:
 * uniqueUserFolders keeps one folder per name, and lookups search listings by decoded name instead
 * of building a path. writePresetFile writes through platform::writeFileAtomically under a folder
 * lock, then removes other spellings of the same name. Factory paths go through appendInside, so
 * no component leaves the factory root, and listings are ordered by sortByName.
 */
#include "Shared/Library/PresetStorage.h"

#include <algorithm>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/BundleResources.h"
#include "platform/FileLock.h"
#include "platform/StorageFolders.h"
#include "platform/Text.h"
#include "Shared/Library/LibraryFiles.h"
#include "Shared/Library/LibraryNames.h"

namespace kep {

namespace fs = std::filesystem;

namespace {

struct UserFolder {
    std::string name;  // decoded
    fs::path path;
};

// Sorted by a name under the locale's case-insensitive order. Names that order equally keep a
// fixed order (their bytes), so that listings do not depend on the order the disk returns them in.
template <class T, class Name>
void sortByName(std::vector<T>& items, Name name) {
    // The byte sort makes the order among names the locale ties fixed: if "Bass" and "bass"
    // compare equal, "Bass" comes first, its first byte being smaller.
    std::sort(items.begin(), items.end(), [&](const T& a, const T& b) { return name(a) < name(b); });
    std::stable_sort(items.begin(), items.end(),
                     [&](const T& a, const T& b) { return platform::caseInsensitiveCompare(name(a), name(b)) < 0; });
}

bool hasJsonExtension(std::string_view fileName) {
    // A name that is only ".json" is refused, since it would leave an empty preset name.
    if (fileName.size() <= kJsonExtension.size()) return false;
    const std::string_view tail = fileName.substr(fileName.size() - kJsonExtension.size());
    // Folds only the name's upper-case ASCII letters, so ".JSON" and ".Json" match the lower-case
    // extension.
    return std::equal(tail.begin(), tail.end(), kJsonExtension.begin(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; });
}

std::string withoutJsonExtension(std::string_view fileName) {
    return std::string(fileName.substr(0, fileName.size() - kJsonExtension.size()));
}

std::string presetNameOf(const fs::path& file) {
    // Decoding restores escaped characters: "A%3AB.json" names the preset "A:B".
    return decodedLibraryName(withoutJsonExtension(file.filename().string()));
}

// Folders directly inside Presets; of names equal ignoring case only the earliest created counts.
std::vector<UserFolder> uniqueUserFolders() {
    const auto presets = presetsFolderURL(false);
    if (!presets) return {};
    auto items = listFolderItems(*presets, true);
    if (!items) return {};
    // Links to folders go with the files, as the listing does not follow links.
    std::erase_if(*items, [](const FolderItem& item) { return item.kind != FolderItem::Kind::folder; });
    // Sorting first fixes which folder wins when creation dates tie, since the first one seen is
    // kept.
    sortByName(*items, [](const FolderItem& item) -> const std::string& { return item.name; });

    struct Candidate {
        UserFolder folder;
        std::chrono::system_clock::time_point created;
    };
    std::vector<Candidate> survivors;
    for (const auto& item : *items) {
        Candidate candidate{{decodedLibraryName(item.name), item.path},
                            creationDate(item.path).value_or(std::chrono::system_clock::time_point::min())};
        auto same = std::find_if(survivors.begin(), survivors.end(), [&](const Candidate& kept) {
            return platform::equalsIgnoringCase(kept.folder.name, candidate.folder.name);
        });
        if (same == survivors.end()) survivors.push_back(std::move(candidate));
        else if (candidate.created < same->created) *same = std::move(candidate);
    }
    std::vector<UserFolder> folders;
    folders.reserve(survivors.size());
    for (auto& survivor : survivors) folders.push_back(std::move(survivor.folder));
    // Sorted again by decoded name, as escaped disk names can order differently.
    sortByName(folders, [](const UserFolder& folder) -> const std::string& { return folder.name; });
    return folders;
}

} // namespace

std::optional<fs::path> presetStorageFolderURL() {
    auto root = platform::storageRoot();
    if (!root) return std::nullopt;
    return *root / "PresetStorage";
}

std::optional<fs::path> presetsFolderURL(bool create) {
    auto storage = presetStorageFolderURL();
    if (!storage) return std::nullopt;
    fs::path presets = *storage / "Presets";
    std::error_code ec;
    // An existing folder is returned as it is; without create a missing one gives nothing, so
    // reads never make it.
    if (fs::is_directory(presets, ec)) return presets;
    if (!create) return std::nullopt;
    // A failure shows when the folder is used.
    fs::create_directories(presets, ec);
    return presets;
}

std::optional<fs::path> slotClipboardFileURL() {
    auto root = platform::storageRoot();
    if (!root) return std::nullopt;
    return *root / "SlotClipboard" / "slot.json";
}

std::vector<std::string> userFolderNames() {
    std::vector<std::string> names;
    for (auto& folder : uniqueUserFolders()) names.push_back(std::move(folder.name));
    return names;
}

bool userFolderExists(std::string_view name) {
    const auto folders = uniqueUserFolders();
    return std::any_of(folders.begin(), folders.end(),
                       [&](const UserFolder& folder) { return platform::equalsIgnoringCase(folder.name, name); });
}

std::optional<fs::path> userFolderURL(const PresetFolderName& folderName, bool create) {
    auto presets = presetsFolderURL(create);
    if (!presets) return std::nullopt;
    // An absent or blank folder name means the Presets folder itself.
    const std::string name = folderName ? platform::trimmed(*folderName) : std::string();
    if (name.empty()) return presets;
    for (const auto& folder : uniqueUserFolders()) {
        if (platform::equalsIgnoringCase(folder.name, name)) return folder.path;
    }
    if (!create || !libraryNameFitsFileSystem(name)) return std::nullopt;
    fs::path path = *presets / encodePresetFileName(name);
    std::error_code ec;
    // The error is ignored: the folder may already exist, and the kind check below decides.
    fs::create_directory(path, ec);
    // Whatever else holds the name (a file, a link) is never written through.
    if (itemKind(path).value_or(FolderItem::Kind::folder) != FolderItem::Kind::folder) return std::nullopt;
    return path;
}

bool createUserFolder(std::string_view name) {
    const std::string trimmedName = platform::trimmed(name);
    // Names taken in any case are refused, so "Drums" cannot be created beside "drums".
    if (trimmedName.empty() || userFolderExists(trimmedName) || !libraryNameFitsFileSystem(trimmedName)) return false;
    auto presets = presetsFolderURL(true);
    if (!presets) return false;
    std::error_code ec;
    const fs::path path = *presets / encodePresetFileName(trimmedName);
    // create_directory returns false when the folder already exists, so a name created meanwhile
    // also fails.
    return fs::create_directory(path, ec) && !ec;
}

bool deleteUserFolder(std::string_view name) {
    if (!userFolderExists(name)) return false;
    auto folder = userFolderURL(std::string(name), false);
    if (!folder) return false;
    auto presets = presetsFolderURL(false);
    // Refuses the Presets folder itself, which userFolderURL returns for a blank name.
    if (presets && *folder == *presets) return false;
    return removeFolderWithoutVisibleItems(*folder);
}

std::vector<fs::path> presetJSONFiles(const fs::path& folder) {
    auto items = listFolderItems(folder, true);
    if (!items) return {};
    std::erase_if(*items, [](const FolderItem& item) {
        // Requires a regular file, so a link named "x.json" is never listed.
        return item.kind != FolderItem::Kind::regularFile || !hasJsonExtension(item.name);
    });
    sortByName(*items, [](const FolderItem& item) -> const std::string& { return item.name; });
    std::vector<fs::path> files;
    files.reserve(items->size());
    for (auto& item : *items) files.push_back(std::move(item.path));
    return files;
}

std::vector<PresetDialogFileEntry> userFolderPresetEntries(const PresetFolderName& folderName) {
    auto folder = userFolderURL(folderName, false);
    if (!folder) return {};
    std::vector<PresetDialogFileEntry> entries;
    for (const auto& file : presetJSONFiles(*folder)) {
        PresetDialogFileEntry entry;
        entry.name = presetNameOf(file);
        std::error_code ec;
        // A size that cannot be read leaves sizeBytes empty instead of dropping the entry.
        const auto size = fs::file_size(file, ec);
        if (!ec) entry.sizeBytes = static_cast<int64_t>(size);
        entries.push_back(std::move(entry));
    }
    // Sorted again by decoded name, whose order can differ from the file names'.
    sortByName(entries, [](const PresetDialogFileEntry& entry) -> const std::string& { return entry.name; });
    return entries;
}

std::vector<std::string> presetNamesInFolder(const PresetFolderName& folderName) {
    std::vector<std::string> names;
    for (auto& entry : userFolderPresetEntries(folderName)) names.push_back(std::move(entry.name));
    return names;
}

std::optional<fs::path> findPresetFile(std::string_view name, const PresetFolderName& folderName) {
    const std::string wanted = platform::trimmed(name);
    if (wanted.empty()) return std::nullopt;
    auto folder = userFolderURL(folderName, false);
    if (!folder) return std::nullopt;
    for (const auto& file : presetJSONFiles(*folder)) {
        // Matches decoded names ignoring case, so "pad" finds "Pad.json".
        if (platform::equalsIgnoringCase(presetNameOf(file), wanted)) return file;
    }
    return std::nullopt;
}

std::optional<std::string> existingPresetName(std::string_view name, const PresetFolderName& folderName) {
    const std::string wanted = platform::trimmed(name);
    if (wanted.empty()) return std::nullopt;
    for (auto& stored : presetNamesInFolder(folderName)) {
        // Returns the stored spelling, not the one asked for.
        if (platform::equalsIgnoringCase(stored, wanted)) return std::move(stored);
    }
    return std::nullopt;
}

int64_t libraryPresetCount() {
    auto presets = presetsFolderURL(false);
    if (!presets) return 0;
    // Counts files directly in Presets plus those one level down, in the folders that win their
    // name.
    auto count = static_cast<int64_t>(presetJSONFiles(*presets).size());
    for (const auto& folder : uniqueUserFolders()) count += static_cast<int64_t>(presetJSONFiles(folder.path).size());
    return count;
}

bool writePresetFile(std::string_view givenName, const PresetFolderName& folderName, std::span<const uint8_t> bytes) {
    // Trimmed as lookups trim, so that every written preset can be found and deleted again.
    const std::string name = platform::trimmed(givenName);
    // The size check uses the trimmed name, the one encoded below.
    if (name.empty() || !libraryNameFitsFileSystem(name)) return false;
    auto folder = userFolderURL(folderName, true);
    if (!folder) return false;
    // e.g. the name "a/b" is saved as "a%2Fb.json".
    const fs::path target = *folder / (encodePresetFileName(name) + std::string(kJsonExtension));
    // Another instance saving this name in another spelling at the same moment waits here, so that
    // each sees the other's file and the folder ends with one spelling.
    const platform::FileLock lock(*folder, platform::FileLock::Target::folder);
    // Found before the write: were the lock not to hold, two saves still could not remove each
    // other's new file.
    std::vector<fs::path> otherSpellings;
    for (fs::path& stored : presetJSONFiles(*folder)) {
        if (stored.filename() != target.filename() && platform::equalsIgnoringCase(presetNameOf(stored), name)) {
            otherSpellings.push_back(std::move(stored));
        }
    }

    std::error_code ec;
    // On a failed write the other spellings stay, so the preset is not lost.
    if (!platform::writeFileAtomically(target, bytes, ec)) return false;

    // The other spellings go only now that the new file is safe, and never the very file just
    // written (a file system that ignores case).
    for (const fs::path& stored : otherSpellings) {
        std::error_code sameError;
        // On a file system that ignores case, "Pad.json" and "pad.json" are one file; equivalent
        // detects that, and an error while checking also keeps the file.
        const bool same = fs::equivalent(stored, target, sameError);
        // Failed removals are not reported: the new file is written, so the save still counts.
        if (!same && !sameError) fs::remove(stored, ec);
    }
    return true;
}

bool deletePresetFile(std::string_view name, const PresetFolderName& folderName) {
    auto file = findPresetFile(name, folderName);
    if (!file) return false;
    std::error_code ec;
    // remove returns false for a file already gone, so a preset deleted meanwhile reports failure.
    return fs::remove(*file, ec) && !ec;
}

std::optional<std::vector<uint8_t>> readPresetFile(const fs::path& file) {
    std::error_code ec;
    return platform::readFileLimited(file, kMaxPresetFileBytes, ec);
}

std::optional<fs::path> factoryPresetsRootURL() {
    const fs::path resources = platform::bundleResourcesFolder();
    // An empty resources path means there is no bundle folder, so there are no factory presets.
    if (resources.empty()) return std::nullopt;
    return resources / "Presets";
}

std::optional<fs::path> factoryFolderURL(std::span<const std::string> components) {
    auto root = factoryPresetsRootURL();
    if (!root) return std::nullopt;
    return appendInside(*root, components);
}

std::vector<PresetDialogFileEntry> factoryFolderEntries(std::span<const std::string> components) {
    auto folder = factoryFolderURL(components);
    if (!folder) return {};
    auto items = listFolderItems(*folder, true);
    if (!items) return {};
    std::vector<PresetDialogFileEntry> folders, files;
    for (const auto& item : *items) {
        if (item.kind == FolderItem::Kind::folder) {
            folders.push_back({item.name, std::nullopt, true});
        } else if ((item.kind == FolderItem::Kind::regularFile || item.kind == FolderItem::Kind::unknown) &&
                   hasJsonExtension(item.name)) {
            // Factory file names are listed as stored, without decoding.
            files.push_back({withoutJsonExtension(item.name), item.sizeBytes, false});
        }
    }
    const auto name = [](const PresetDialogFileEntry& entry) -> const std::string& { return entry.name; };
    sortByName(folders, name);
    sortByName(files, name);
    // Folders come first, then presets, each group sorted on its own.
    folders.insert(folders.end(), files.begin(), files.end());
    return folders;
}

std::optional<std::vector<uint8_t>> readFactoryPresetData(std::string_view name, std::span<const std::string> components) {
    // The name itself must be a plain component before ".json" is added.
    if (!isSafePathComponent(name)) return std::nullopt;
    auto folder = factoryFolderURL(components);
    if (!folder) return std::nullopt;
    const std::string fileName = std::string(name) + std::string(kJsonExtension);
    // appendInside also checks the final file, so a link inside the factory folder cannot lead
    // outside.
    auto file = appendInside(*folder, std::span<const std::string>(&fileName, 1));
    if (!file) return std::nullopt;
    return readPresetFile(*file);
}

} // namespace kep
