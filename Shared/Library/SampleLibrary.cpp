/*
 * Implements SampleLibrary over three kinds of folder: the bundle's Factory folder, storage
 * root/Recordings, and bookmarked folders kept as a JSON array of objects in the user defaults.
 * Each bookmark call reads that array afresh, edits a copy and writes the whole array back.
 * importSample and listFolderFiles route by folder ID: "factory" and "recordings" map to fixed
 * paths, and any other ID is looked up as a bookmark. Relative paths from the dialog are split and
 * checked by appendInside before any file is touched. The injected clock only sets the recordings
 * purge cutoff, and each construction also removes the legacy storage root/Factory folder.
 */
#include "Shared/Library/SampleLibrary.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/AtomicFile.h"
#include "platform/AudioFile.h"
#include "platform/BundleResources.h"
#include "platform/StorageFolders.h"
#include "platform/Text.h"
#include "platform/UserDefaults.h"
#include "platform/Utf8.h"
#include "platform/Uuid.h"
#include "Shared/Library/LibraryFiles.h"
#include "Shared/Library/SampleLibraryError.h"
#include "Shared/WavCodec.h"

namespace kep {

namespace fs = std::filesystem;

namespace {

// A mono 16-bit WAV of 30 s at the highest rate we accept is about 23 MB; larger files are read
// through the decoder, which stops after 30 s.
constexpr uint64_t kMaxWholeWavBytes = uint64_t(64) << 20;

// Builds the entry path relative to the listed base, e.g. {"Kits","808"} and "kick.wav" give
// "Kits/808/kick.wav"; resolveRelativeFile later splits this back at "/".
std::string joinedPath(std::span<const std::string> components, std::string_view name) {
    std::string path;
    for (const auto& component : components) path += component + "/";
    return path + std::string(name);
}

// name ascending under the file manager's order; equal names keep a fixed (byte) order.
bool finderLess(const LoadDialogFileEntry& a, const LoadDialogFileEntry& b) {
    // finderCompare can report 0 for two different strings; byte order then decides, so std::sort,
    // which is not stable, gives the same order whatever order the items arrive in.
    const int order = platform::finderCompare(a.name, b.name);
    return order != 0 ? order < 0 : a.name < b.name;
}

// Drops a trailing separator so both spellings of one folder compare equal: "/a/Music/" normalises
// to "/a/Music/", whose empty file name leads to its parent "/a/Music". "/" has no relative path
// and stays as it is.
std::string standardisedPath(const fs::path& folder) {
    fs::path path = folder.lexically_normal();
    if (path.has_relative_path() && path.filename().empty()) path = path.parent_path();
    return path.string();
}

} // namespace

SampleLibrary::SampleLibrary(platform::UserDefaults& defaults, Clock now) : defaults_(defaults), now_(std::move(now)) {
    // An empty Clock is replaced by the system clock, so recordingsPurgeCandidates can always call
    // now_.
    if (!now_) now_ = [] { return std::chrono::system_clock::now(); };
    removeLegacyFactoryFolder();
}

SampleLibrary::SampleLibrary() : SampleLibrary(platform::UserDefaults::standard()) {}

void SampleLibrary::removeLegacyFactoryFolder() const {
    auto root = platform::storageRoot();
    if (!root) return;
    const fs::path legacy = *root / "Factory";
    // Only acts when itemKind reports something at that path; removal errors land in ec and are
    // ignored.
    if (!itemKind(legacy)) return;
    // remove_all removes a link itself, never what it points to, and stops at a folder it cannot read.
    std::error_code ec;
    fs::remove_all(legacy, ec);
}

std::optional<fs::path> SampleLibrary::factoryFolderURL() const {
    const fs::path resources = platform::bundleResourcesFolder();
    // An empty resources path means there is no bundle, so there is no factory folder.
    if (resources.empty()) return std::nullopt;
    return resources / "Factory";
}

std::optional<fs::path> SampleLibrary::recordingsFolderURL(bool create) const {
    auto root = platform::storageRoot();
    if (!root) return std::nullopt;
    fs::path folder = *root / "Recordings";
    if (create) {
        std::error_code ec;
        // A failed create is ignored and the path is still returned; later listing of a missing
        // folder gives nothing.
        fs::create_directories(folder, ec);
    }
    return folder;
}

std::optional<fs::path> SampleLibrary::resolveFolder(const fs::path& base, std::span<const std::string> components) const {
    return appendInside(base, components);
}

std::optional<fs::path> SampleLibrary::resolveRelativeFile(const fs::path& base, std::string_view relativePath) const {
    std::vector<std::string> pieces;
    size_t start = 0;
    // The test uses <= so the last piece is handled, and find's npos is clamped to the size. For
    // "a//b/": pieces "a" and "b", empty pieces skipped, and the loop ends when start reaches 6.
    while (start <= relativePath.size()) {
        const size_t slash = std::min(relativePath.find('/', start), relativePath.size());
        if (slash > start) pieces.emplace_back(relativePath.substr(start, slash - start));
        start = slash + 1;
    }
    // An empty or all-slash path yields nothing, so the base folder itself is never returned as a
    // file.
    if (pieces.empty()) return std::nullopt;
    return appendInside(base, pieces);
}

std::optional<std::vector<LoadDialogFileEntry>> SampleLibrary::listFolder(const fs::path& base,
                                                                          std::span<const std::string> components,
                                                                          bool sortByDate) const {
    auto folder = resolveFolder(base, components);
    if (!folder) return std::nullopt;
    auto items = listFolderItems(*folder, true);
    if (!items) return std::nullopt;

    using Time = std::chrono::system_clock::time_point;
    std::vector<LoadDialogFileEntry> folders;
    std::vector<std::pair<LoadDialogFileEntry, Time>> files;
    for (const auto& item : *items) {
        // Names that could not be asked for again (control characters, broken UTF-8) are left out.
        if (!isSafePathComponent(item.name) || !platform::isValidUtf8(item.name)) continue;
        // The entry's path is relative to base, so it can be handed back to resolveRelativeFile or
        // used as components for a deeper listing.
        LoadDialogFileEntry entry{joinedPath(components, item.name), item.name, false, std::nullopt, true};
        if (item.kind == FolderItem::Kind::folder) {
            entry.isDirectory = true;
            entry.sizeBytes = folderByteSize(item.path);
            folders.push_back(std::move(entry));
        } else if ((item.kind == FolderItem::Kind::regularFile || item.kind == FolderItem::Kind::unknown) &&
                   platform::isReadableAudioFileName(item.name)) {
            entry.sizeBytes = item.sizeBytes.value_or(0);
            // A file without a modification date sorts as the oldest, last when sorting newest
            // first.
            files.emplace_back(std::move(entry), item.modified.value_or(Time::min()));
        }
    }

    std::sort(folders.begin(), folders.end(), finderLess);
    if (sortByDate) {
        std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
            // Newest first; equal dates fall back to reversed finderLess, so those files run in
            // descending name order.
            if (a.second != b.second) return a.second > b.second;
            return finderLess(b.first, a.first);
        });
    } else {
        std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return finderLess(a.first, b.first); });
    }
    // Sub-folders come before files; the folders vector is reused as the result.
    for (auto& file : files) folders.push_back(std::move(file.first));
    return folders;
}

int64_t SampleLibrary::folderByteSize(const fs::path& folder) const {
    // A negative count from regularFileBytes reads as 0.
    return std::max<int64_t>(regularFileBytes(folder), 0);
}

int64_t SampleLibrary::ensureFolderByteSize(const std::optional<fs::path>& folder) const {
    if (!folder) return 0;
    std::error_code ec;
    // Creates the folder first, so a folder made just now measures 0.
    fs::create_directories(*folder, ec);
    return folderByteSize(*folder);
}

std::optional<std::vector<LoadDialogFileEntry>> SampleLibrary::listRecordings(std::span<const std::string> components) const {
    // Recordings is created here, so a first visit lists an empty folder instead of failing.
    auto recordings = recordingsFolderURL(true);
    if (!recordings) return std::nullopt;
    return listFolder(*recordings, components, true);
}

bool SampleLibrary::deleteFile(std::string_view folderID, std::string_view relativePath) const {
    // Factory and bookmarked files can never be deleted through this call.
    if (folderID != kRecordingsFolderID) return false;
    auto recordings = recordingsFolderURL(false);
    if (!recordings) return false;
    auto file = resolveRelativeFile(*recordings, relativePath);
    if (!file) return false;
    const auto kind = itemKind(*file);
    // A missing item or a folder gives false before anything is removed.
    if (!kind || *kind == FolderItem::Kind::folder) return false;
    // unlink removes exactly this name: never a folder, never what a link points to.
    return ::unlink(file->c_str()) == 0;
}

std::vector<SampleLibrary::PurgeCandidate> SampleLibrary::recordingsPurgeCandidates() const {
    auto recordings = recordingsFolderURL(false);
    if (!recordings) return {};
    auto items = listFolderItems(*recordings, true);
    if (!items) return {};
    // With kRecordingsPurgeAge of 604800 s: at noon on day 10 the cutoff is noon on day 3, and a
    // file modified exactly at the cutoff is kept because the test is strict.
    const auto cutoff = now_() - kRecordingsPurgeAge;
    std::vector<PurgeCandidate> candidates;
    for (const auto& item : *items) {
        // Only regular files directly inside Recordings count; sub-folders, links and files
        // without a date are skipped.
        if (item.kind != FolderItem::Kind::regularFile || !item.modified || !(*item.modified < cutoff)) continue;
        candidates.push_back({item.path, item.sizeBytes.value_or(0)});
    }
    // Sorted by path so the preview and the purge walk the same list in the same order.
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.file < b.file; });
    return candidates;
}

RecordingsPurgeCount SampleLibrary::purgeRecordings() const {
    RecordingsPurgeCount result;
    for (const auto& candidate : recordingsPurgeCandidates()) {
        // The candidates are listed again at purge time; a file whose unlink fails is neither
        // counted nor added to the bytes, so the result can fall short of the preview.
        if (::unlink(candidate.file.c_str()) != 0) continue;
        result.count += 1;
        result.bytes += candidate.sizeBytes;
    }
    return result;
}

nlohmann::json SampleLibrary::loadBookmarkRecords() const {
    auto stored = defaults_.value(kBookmarkedFoldersKey);
    if (!stored || !stored->is_array()) return nlohmann::json::array();
    for (const auto& record : *stored) {
        // One non-object record empties the whole list, so the next add or remove writes over
        // every stored record.
        if (!record.is_object()) return nlohmann::json::array();
    }
    return std::move(*stored);
}

void SampleLibrary::saveBookmarkRecords(const nlohmann::json& records) const {
    defaults_.setValue(kBookmarkedFoldersKey, records);
}

std::vector<SampleLibrary::BookmarkedFolder> SampleLibrary::bookmarkedFolders() const {
    std::vector<BookmarkedFolder> folders;
    for (const auto& record : loadBookmarkRecords()) {
        auto id = record.find("id");
        auto name = record.find("name");
        // Records without a string id and name are hidden from the list but stay in storage.
        if (id == record.end() || name == record.end() || !id->is_string() || !name->is_string()) continue;
        folders.push_back({id->get<std::string>(), name->get<std::string>()});
    }
    return folders;
}

std::optional<SampleLibrary::BookmarkedFolder> SampleLibrary::addBookmarkedFolder(const fs::path& folder) const {
    if (!folder.is_absolute()) return std::nullopt;
    const std::string path = standardisedPath(folder);
    std::error_code ec;
    // is_directory follows links, so a link to a folder is accepted under the link's own path.
    if (!platform::isValidUtf8(path) || !fs::is_directory(path, ec)) return std::nullopt;

    nlohmann::json records = loadBookmarkRecords();
    nlohmann::json kept = nlohmann::json::array();
    for (auto& record : records) {
        auto stored = record.find("path");
        // An earlier record with the same standardised path is dropped, so adding a folder again
        // moves it to the end under a new id, and the old id stops resolving.
        if (stored != record.end() && stored->is_string() && stored->get<std::string>() == path) continue;
        kept.push_back(std::move(record));
    }
    std::string name = fs::path(path).filename().string();
    // The root path has an empty file name; the whole path then serves as the display name.
    if (name.empty()) name = path;
    BookmarkedFolder added{platform::newUuidString(), name};
    // "path" is used for duplicate checks and "bookmark" for resolving; both hold the standardised
    // path.
    kept.push_back({{"id", added.id}, {"name", added.name}, {"path", path}, {"bookmark", path}});
    saveBookmarkRecords(kept);
    return added;
}

std::optional<fs::path> SampleLibrary::resolveBookmarkedFolder(std::string_view id) const {
    for (const auto& record : loadBookmarkRecords()) {
        auto storedID = record.find("id");
        // The first record with a matching id decides; if it lacks a usable bookmark the result is
        // nothing, even when a later record shares the id.
        if (storedID == record.end() || !storedID->is_string() || storedID->get<std::string>() != id) continue;
        auto bookmark = record.find("bookmark");
        if (bookmark == record.end() || !bookmark->is_string()) return std::nullopt;
        fs::path folder(bookmark->get<std::string>());
        std::error_code ec;
        if (!folder.is_absolute() || !fs::is_directory(folder, ec)) return std::nullopt;
        return folder;
    }
    return std::nullopt;
}

void SampleLibrary::removeBookmarkedFolder(std::string_view id) const {
    nlohmann::json records = loadBookmarkRecords();
    nlohmann::json kept = nlohmann::json::array();
    for (auto& record : records) {
        auto storedID = record.find("id");
        // Records whose id is missing or not a string are always kept.
        if (storedID != record.end() && storedID->is_string() && storedID->get<std::string>() == id) continue;
        kept.push_back(std::move(record));
    }
    saveBookmarkRecords(kept);
}

ImportedSample SampleLibrary::loadSampleFile(const fs::path& file) const {
    std::error_code ec;
    // Fast path: a file read whole within kMaxWholeWavBytes and accepted by decodeWAV; anything
    // else falls through to the general reader below.
    if (auto bytes = platform::readFileLimited(file, kMaxWholeWavBytes, ec)) {
        if (auto wav = decodeWAV(*bytes)) {
            const auto frames = static_cast<int64_t>(wav->samples.size());
            const auto limit = sampleFrameLimit(frames, wav->sampleRate);
            // Within the 30-second limit the original bytes are returned unchanged and
            // untruncated.
            if (!limit) return {std::move(*bytes), frames, false};
            // Over the limit, only the first limit frames are kept and re-encoded at the same
            // rate.
            wav->samples.resize(static_cast<size_t>(*limit));
            auto cut = encodeWAV(wav->samples, wav->sampleRate);
            if (!cut) throw SampleFileIOError(SampleFileIOError::Kind::unreadableFile);
            return {std::move(*cut), *limit, true};
        }
    }

    // Any other file: all channels mixed, on the 12-bit grid, at the file's own rate. Only the
    // frames the 30-second cut keeps (and one more, to tell a longer file) are decoded.
    const double rate = platform::readAudioFile(file, 0).sampleRate;
    if (!std::isfinite(rate) || rate > static_cast<double>(kMaxSampleRate)) {
        throw SampleFileIOError(SampleFileIOError::Kind::unreadableFile);
    }
    const int64_t limit = thirtySecondFrameLimit(rate);
    // Asking for limit + 1 frames lets one extra frame show that the file is longer.
    MonoSamples audio = readSampleFile12Bit(file, kChannelMix, limit + 1);
    // Either the reported frame count or the extra frame marks the result as truncated.
    const bool truncated = audio.fileFrames > limit || static_cast<int64_t>(audio.samples.size()) > limit;
    if (static_cast<int64_t>(audio.samples.size()) > limit) audio.samples.resize(static_cast<size_t>(limit));

    std::vector<int16_t> frames(audio.samples.size());
    std::transform(audio.samples.begin(), audio.samples.end(), frames.begin(), twelveBitInt16);
    // The WAV rate is the rounded file rate, at least 1: 44100.0 stays 44100, and 0.3 rounds to 0
    // and becomes 1.
    const int64_t wavRate = std::max<int64_t>(1, static_cast<int64_t>(std::round(audio.sampleRate)));
    auto wav = encodeWAV(frames, wavRate);
    if (!wav) throw SampleFileIOError(SampleFileIOError::Kind::unreadableFile);
    return {std::move(*wav), static_cast<int64_t>(frames.size()), truncated};
}

ImportedSample SampleLibrary::importAudioFile(std::string_view folderID, std::string_view relativePath,
                                              int channel) const {
    // An unknown id and a path that fails to resolve raise the same folderUnavailable error.
    auto folder = resolveBookmarkedFolder(folderID);
    if (!folder) throw SampleLibraryError(SampleLibraryError::Kind::folderUnavailable);
    auto file = resolveRelativeFile(*folder, relativePath);
    if (!file) throw SampleLibraryError(SampleLibraryError::Kind::folderUnavailable);
    return importSampleFile(*file, channel);
}

std::map<std::string, int64_t> SampleLibrary::privateFolderSizes() const {
    auto factory = factoryFolderURL();
    // Factory is measured without creating anything; Recordings goes through ensureFolderByteSize,
    // which creates it.
    return {{std::string(kFactoryFolderID), factory ? folderByteSize(*factory) : 0},
            {std::string(kRecordingsFolderID), ensureFolderByteSize(recordingsFolderURL(false))}};
}

std::vector<LoadDialogFolder> SampleLibrary::bookmarkedLoadDialogFolders() const {
    std::vector<LoadDialogFolder> folders;
    for (auto& folder : bookmarkedFolders()) folders.push_back({std::move(folder.id), std::move(folder.name), true, {}});
    return folders;
}

std::optional<std::vector<LoadDialogFileEntry>> SampleLibrary::listFolderFiles(
    std::string_view folderID, std::span<const std::string> components) const {
    // Factory lists by name; recordings lists newest first through listRecordings; any other ID is
    // treated as a bookmark id.
    if (folderID == kFactoryFolderID) {
        auto factory = factoryFolderURL();
        if (!factory) return std::nullopt;
        return listFolder(*factory, components, false);
    }
    if (folderID == kRecordingsFolderID) return listRecordings(components);
    auto folder = resolveBookmarkedFolder(folderID);
    if (!folder) return std::nullopt;
    return listFolder(*folder, components, false);
}

RecordingsPurgeCount SampleLibrary::recordingsPurgePreview() const {
    RecordingsPurgeCount preview;
    for (const auto& candidate : recordingsPurgeCandidates()) {
        preview.count += 1;
        preview.bytes += candidate.sizeBytes;
    }
    return preview;
}

std::optional<LoadDialogFolder> SampleLibrary::addBookmarkedLoadDialogFolder(const fs::path& folder) const {
    auto added = addBookmarkedFolder(folder);
    if (!added) return std::nullopt;
    return LoadDialogFolder{std::move(added->id), std::move(added->name), true, {}};
}

std::optional<ImportedSample> SampleLibrary::importSample(std::string_view folderID, std::string_view relativePath,
                                                          SampleImportChannel channel) const {
    try {
        std::optional<fs::path> base;
        // Recordings is not created here; without a storage root the ID falls through to the
        // bookmark lookup, which then fails.
        if (folderID == kFactoryFolderID) base = factoryFolderURL();
        else if (folderID == kRecordingsFolderID) base = recordingsFolderURL(false);
        if (!base) {
            // SampleImportChannel::right picks kChannelRight; any other value picks kChannelLeft.
            return importAudioFile(folderID, relativePath, channel == SampleImportChannel::right ? kChannelRight : kChannelLeft);
        }
        auto file = resolveRelativeFile(*base, relativePath);
        if (!file) return std::nullopt;
        return loadSampleFile(*file);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace kep
