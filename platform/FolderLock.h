#pragma once
// An exclusive lock on a folder, held for the life of the object: writers in any process or thread
// that lock the same folder run one at a time. The lock is an flock on the folder's own descriptor,
// so nothing is left in the folder. Where it cannot be taken the writer goes on unlocked.

#include <filesystem>

namespace kep::platform {

class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace kep::platform
