/*
 * Gives each library test its own throwaway home, data, config and Resources folders, plus small
 * file helpers. Constructing LibraryTestEnvironment points HOME and the XDG variables into a fresh
 * temporary folder, and the path accessors name places inside it. Destruction restores the
 * variables, clears the resources override and deletes the folder. withFilePermissionsEnforced
 * runs a check in a forked child, so that permission tests hold even when run as root.
 */
#pragma once
// A private storage root, defaults file and bundle Resources folder for one library test, and
// small file helpers.

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/BundleResources.h"

namespace kep::testing {

class LibraryTestEnvironment {
public:
    LibraryTestEnvironment() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kep-library-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place with a unique suffix and creates the folder, so the
        // buffer must be writable.
        base_ = ::mkdtemp(pattern.data());
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            // An unset variable is saved as nullopt, so the destructor can unset it again rather
            // than leave an empty value.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        // Only home and the resources folder are created here.
        std::filesystem::create_directories(base_ / "home");
        ::setenv("HOME", (base_ / "home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (base_ / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (base_ / "config").c_str(), 1);
        std::filesystem::create_directories(resources());
        platform::setBundleResourcesFolderForTesting(resources());
    }
    ~LibraryTestEnvironment() {
        platform::setBundleResourcesFolderForTesting({});
        const char* names[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
        // saved_ follows the order of the names in the constructor, so index i restores the same
        // variable.
        for (size_t i = 0; i < 3; ++i) {
            if (saved_[i]) ::setenv(names[i], saved_[i]->c_str(), 1);
            else ::unsetenv(names[i]);
        }
        std::error_code ec;
        // Tests may leave entries without permissions. Giving the owner full rights on each entry
        // first lets remove_all descend into them and delete them. Errors go into ec, so cleanup
        // never throws from the destructor.
        for (auto it = std::filesystem::recursive_directory_iterator(base_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow, ec);
        }
        std::filesystem::remove_all(base_, ec);
    }
    // Copying is disabled because each copy's destructor would restore the variables and delete
    // the same folder.
    LibraryTestEnvironment(const LibraryTestEnvironment&) = delete;
    LibraryTestEnvironment& operator=(const LibraryTestEnvironment&) = delete;

    const std::filesystem::path& base() const { return base_; }
    std::filesystem::path root() const { return base_ / "data" / "Kep Music" / "Kep Sample"; }
    std::filesystem::path presets() const { return root() / "PresetStorage" / "Presets"; }
    std::filesystem::path recordings() const { return root() / "Recordings"; }
    std::filesystem::path resources() const { return base_ / "bundle" / "Contents" / "Resources"; }
    std::filesystem::path defaultsFile() const { return base_ / "config" / "kep-sample" / "defaults.json"; }
    // A folder outside the storage root, as a user's own sample folder.
    std::filesystem::path outside(const std::string& name) const {
        auto path = base_ / "outside" / name;
        std::filesystem::create_directories(path);
        return path;
    }

private:
    std::filesystem::path base_;
    std::vector<std::optional<std::string>> saved_;
};

inline void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void setModified(const std::filesystem::path& path, std::chrono::system_clock::time_point time) {
    // utimensat sets both the access and modification times to this instant, split into whole
    // seconds and the remaining nanoseconds. AT_SYMLINK_NOFOLLOW changes a symlink itself rather
    // than its target.
    const auto since = time.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
    const struct timespec times[2] = {{seconds.count(), nanos.count()}, {seconds.count(), nanos.count()}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Runs check in a child process in which file permissions apply even to root (the capabilities
// that bypass them are dropped), and reports what it returned.
inline bool withFilePermissionsEnforced(const std::function<bool()>& check) {
    const pid_t child = ::fork();
    // The child drops its capabilities, runs check, and leaves with _exit, which skips the exit
    // handlers and stdio buffers copied from the parent.
    if (child == 0) {
        // Version 3 capability sets use two 32-bit words, hence two data entries; cap / 32 picks
        // the word and cap % 32 the bit.
        struct __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
        struct __user_cap_data_struct data[2] {};
        ::syscall(SYS_capget, &header, data);
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
            data[cap / 32].effective &= ~(1u << (cap % 32));
        }
        ::syscall(SYS_capset, &header, data);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that crashes or is killed counts as a failed check, just like one that returned
    // false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace kep::testing
