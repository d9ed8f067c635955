/*
 * Keeps a JSON object of settings in memory and mirrors it in one file. Reads go through
 * refreshLocked, which compares the file's stat stamp with the one saved at the last load and
 * parses the file again only when they differ. Writes take the instance mutex, then a lock on a
 * sibling .lock file, read the file again, change one key and write the whole object back. The
 * cache and stamp are then taken from what was written. An empty path skips the file and keeps
 * values only in the cache.
 */
#include "platform/UserDefaults.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/Json.h"
#include "platform/StorageFolders.h"

#ifndef KEP_DEFAULTS_SUITE
#error "KEP_DEFAULTS_SUITE must name the defaults suite"
#endif

namespace kep::platform {

namespace {

// Far beyond any real settings file; a larger one is treated as damaged rather than read.
constexpr uint64_t kMaxFileBytes = 64ull << 20;

// Device and inode tell a file put in place by rename from the one read earlier, even when size
// and time match. A failed stat gives the default stamp, so a file that stays missing compares
// equal and is not read again.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    return FileStamp{true, info.st_dev, info.st_ino, info.st_size,
                     int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

enum class ReadResult { ok, missing, damaged, unreadable };

ReadResult readObject(const std::filesystem::path& path, nlohmann::json& out) {
    // Cleared first, so every result other than ok leaves an empty object.
    out = nlohmann::json::object();
    std::error_code ec;
    auto bytes = readFileLimited(path, kMaxFileBytes, ec);
    if (!bytes) {
        if (ec == std::errc::no_such_file_or_directory) return ReadResult::missing;
        if (ec == std::errc::file_too_large) return ReadResult::damaged;
        return ReadResult::unreadable;
    }
    auto parsed = json::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    // Valid JSON that is not an object, such as an array, counts as damaged, just like a parse
    // failure.
    if (!parsed || !parsed->is_object()) return ReadResult::damaged;
    out = std::move(*parsed);
    return ReadResult::ok;
}

} // namespace

struct UserDefaults::State {
    nlohmann::json values = nlohmann::json::object();
    FileStamp stamp;
    bool loaded = false;
};

const char* defaultsSuiteIdentifier() { return KEP_DEFAULTS_SUITE; }

UserDefaults& UserDefaults::standard() {
    // Built once, on the first call. No config folder gives an empty path, which keeps the values
    // in memory only.
    static UserDefaults defaults([] {
        auto folder = configFolder();
        return folder ? *folder / "defaults.json" : std::filesystem::path();
    }());
    return defaults;
}

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)), state_(std::make_unique<State>()) {}

UserDefaults::~UserDefaults() = default;

// Callers hold mutex_. Any read failure leaves the cache empty but still saves the stamp, so the
// file is not read again until it changes.
void UserDefaults::refreshLocked() {
    if (file_.empty()) return;
    const FileStamp stamp = stampOf(file_);
    if (state_->loaded && stamp == state_->stamp) return;
    // A damaged file reads as empty; it is only set aside when we write.
    readObject(file_, state_->values);
    state_->stamp = stamp;
    state_->loaded = true;
}

std::optional<nlohmann::json> UserDefaults::value(std::string_view key) {
    std::lock_guard lock(mutex_);
    refreshLocked();
    auto it = state_->values.find(key);
    if (it == state_->values.end()) return std::nullopt;
    // Returns a copy, so the caller keeps nothing that points into the cache after the lock is
    // released.
    return *it;
}

std::optional<bool> UserDefaults::boolValue(std::string_view key) {
    auto v = value(key);
    // Only a JSON boolean counts: 1 or "true" gives nullopt.
    return v && v->is_boolean() ? std::optional<bool>(v->get<bool>()) : std::nullopt;
}

std::optional<int64_t> UserDefaults::integerValue(std::string_view key) {
    auto v = value(key);
    return v ? json::asInteger(*v) : std::nullopt;
}

std::optional<double> UserDefaults::numberValue(std::string_view key) {
    auto v = value(key);
    return v ? json::asNumber(*v) : std::nullopt;
}

std::optional<std::string> UserDefaults::stringValue(std::string_view key) {
    auto v = value(key);
    return v && v->is_string() ? std::optional<std::string>(v->get<std::string>()) : std::nullopt;
}

bool UserDefaults::setValue(std::string_view key, const nlohmann::json& value) { return modify(key, &value); }

bool UserDefaults::removeValue(std::string_view key) { return modify(key, nullptr); }

// A null value removes the key; both setValue and removeValue use this one path.
bool UserDefaults::modify(std::string_view key, const nlohmann::json* value) {
    std::lock_guard lock(mutex_);
    const std::string name(key);
    if (file_.empty()) {
        if (value) state_->values[name] = *value;
        else state_->values.erase(name);
        return true;
    }

    std::error_code ec;
    // The result is not checked here; a folder that could not be made shows up when the lock or
    // the write fails.
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    // The defaults file is replaced by rename on every write, so the lock lives in a file beside it.
    const FileLock fileLock(file_.string() + ".lock", FileLock::Target::lockFile);
    if (!fileLock.held()) return false;

    // Re-read under the lock: another process may have written since we last looked.
    nlohmann::json values;
    // A missing file reads as an empty object, so the first write creates it.
    const ReadResult read = readObject(file_, values);
    if (read == ReadResult::unreadable) return false;  // never overwrite what we could not read
    if (read == ReadResult::damaged) {
        const auto aside = file_.string() + ".damaged";
        // rename replaces any earlier .damaged file, so only the latest damaged copy is kept.
        if (::rename(file_.c_str(), aside.c_str()) != 0) return false;
        std::fprintf(stderr, "[UserDefaults] unreadable settings moved to %s\n", aside.c_str());
    }
    if (value) values[name] = *value;
    else values.erase(name);

    const bool written = writeFileAtomically(file_, json::write(values, json::WriteStyle::indented(2)), ec);
    if (written) {
        // The cache takes the merged values, including keys that other processes wrote, and the
        // stamp of the new file, so the next read does not need to parse it again.
        state_->values = std::move(values);
        state_->stamp = stampOf(file_);
        state_->loaded = true;
    } else {
        std::fprintf(stderr, "[UserDefaults] settings not written: %s\n", ec.message().c_str());
    }
    return written;
}

} // namespace kep::platform
