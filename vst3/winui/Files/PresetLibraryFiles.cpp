/*
 * Implements the preset library's disk side: finding Home under the storage root, listing a folder
 * as sorted entries, removing a folder only after all of it lists, saving a preset so that one
 * case spelling of its name remains, and reading a combined preset's use_sequencer flag.
 * writePresetKeepingOneSpelling uses listLibraryFolder's unescaped names to find the other
 * spellings of the name it saves. The filesystem calls here take a std::error_code, so a failure
 * ends a listing early or makes the function return false or nothing.
 */
#include "vst3/winui/Files/PresetLibraryFiles.h"

#include <algorithm>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/ProcessorState.h"
#include "platform/FileLock.h"
#include "platform/Json.h"
#include "vst3/winui/Document/EditorStorage.h"
#include "vst3/winui/Files/LibraryNames.h"

namespace kep::vst3::winui {

namespace fs = std::filesystem;

// An empty storage root gives an empty Home path, which callers test to learn that there is no
// library.
fs::path userPresetsFolder() {
    const fs::path root = storageRoot();
    return root.empty() ? root : root / "PresetStorage" / "Presets";
}

std::vector<LibraryEntry> listLibraryFolder(const fs::path& folder) {
    std::error_code error;
    // A missing folder lists as nothing; when exists itself fails it returns false, so that also
    // lists as nothing.
    if (folder.empty() || !fs::exists(folder, error)) return {};
    std::vector<LibraryEntry> folders;
    std::vector<LibraryEntry> files;
    fs::directory_iterator it(folder, error);
    // The first iteration error ends the loop, and the entries gathered up to then are still
    // returned.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        std::error_code kindError;
        // When the kind cannot be read, is_directory returns false, so the entry is judged by its
        // extension like a file.
        if (it->is_directory(kindError)) {
            folders.push_back({unescapeFileName(name), it->path(), 0, true});
        } else if (it->path().extension() == ".json") {
            std::error_code sizeError;
            const uintmax_t size = it->file_size(sizeError);
            // A size that cannot be read is reported as 0.
            files.push_back({unescapeFileName(it->path().stem().string()), it->path(), sizeError ? 0 : size, false});
        }
    }
    // The comparison uses the unescaped display names, so the order matches what the browser
    // shows.
    const auto byName = [](const LibraryEntry& a, const LibraryEntry& b) { return lessIgnoringAsciiCase(a.name, b.name); };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    // Files are appended after the folders, so folders always come first.
    folders.insert(folders.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
    return folders;
}

std::optional<std::vector<fs::directory_entry>> listFolderCompletely(const fs::path& folder) {
    if (folder.empty()) return std::nullopt;
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) entries.push_back(*it);
    // Unlike listLibraryFolder, any error throws away the partial listing.
    if (error) return std::nullopt;
    return entries;
}

bool removeListedFolder(const fs::path& folder) {
    std::error_code error;
    // symlink_status examines a link itself and not its target, so a link to a folder is not
    // treated as a folder here.
    const fs::file_status status = fs::symlink_status(folder, error);
    if (error) return false;
    if (fs::is_symlink(status)) return fs::remove(folder, error) && !error;
    if (!fs::is_directory(status)) return false;
    // Every level must list to the end before anything goes; links inside are not entered.
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    }
    if (error) return false;
    fs::remove_all(folder, error);
    return !error;
}

void removeFileQuietly(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

bool writePresetKeepingOneSpelling(const fs::path& folder, std::string_view name, std::string_view text,
                                   std::error_code& error) {
    // The file name comes from the escaped name, and other spellings are matched on unescaped
    // names.
    const fs::path file = folder / (escapeFileName(name) + ".json");
    // Another instance saving this name in another spelling at the same moment waits here, so that
    // each sees the other's file and the folder ends with one spelling.
    const platform::FileLock lock(folder, platform::FileLock::Target::folder);
    // Found before the write: were the lock not to hold, two saves still could not remove each
    // other's new file.
    std::vector<fs::path> otherSpellings;
    for (const LibraryEntry& entry : listLibraryFolder(folder)) {
        // Only files are matched, and the exact target path is left out, so overwriting the same
        // spelling is never treated as a second spelling.
        if (!entry.isFolder && entry.path != file && equalsIgnoringAsciiCase(entry.name, name)) {
            otherSpellings.push_back(entry.path);
        }
    }
    if (!writeFileAtomically(file, text, error)) return false;
    for (const fs::path& other : otherSpellings) {
        // On a file system that ignores case the other spelling is the file just written.
        std::error_code sameError;
        // For example, when "Bass" is saved and "bass.json" exists on a case-insensitive file
        // system, both paths are one file and it is kept. When equivalent fails, the other file is
        // kept too.
        if (!fs::equivalent(other, file, sameError) && !sameError) removeFileQuietly(other);
    }
    return true;
}

std::optional<bool> readUseSequencer(std::string_view bytes) {
    // Any classification other than 0 gives nothing, without parsing the JSON.
    if (classifyPresetBlob(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size())) != 0) {
        return std::nullopt;
    }
    const auto root = platform::json::parse(bytes);
    if (!root) return std::nullopt;
    if (const auto flag = platform::json::boolean(*root, "use_sequencer")) return *flag;
    // When the flag cannot be read as a boolean, the preset counts as using the sequencer.
    return true;
}

} // namespace kep::vst3::winui
