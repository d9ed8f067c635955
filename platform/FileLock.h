#pragma once
// An exclusive flock held for the life of the object: writers in any process or thread that lock
// the same place run one at a time. Where the lock cannot be taken, held() is false.

#include <filesystem>

namespace kep::platform {

class FileLock {
public:
    enum class Target {
        folder,    // the folder's own descriptor, so nothing is left in the folder
        lockFile,  // a file made for the purpose, for data replaced by rename that cannot carry a lock
    };

    FileLock(const std::filesystem::path& path, Target target);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace kep::platform
