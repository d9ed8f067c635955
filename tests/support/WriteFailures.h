#pragma once
// Writes that fail for a while, for the tests of what the user is told: a folder nobody may write
// into (also for root, who loses the right to ignore permissions on this thread for the scope), and
// a file size limit that makes write(2) fail part way, as a full disk does.

#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kep::test {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Whether creating a file in the folder is refused now (a probe); false where the test cannot
    // take the right away.
    bool refusesWrites() const;

private:
    std::filesystem::path folder_;
    std::filesystem::perms saved_{};
    bool capabilitiesDropped_ = false;
    uint32_t savedEffective_[2] = {0, 0};
};

// Files of this process cannot grow beyond `bytes` for the scope: write(2) fails with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit saved_ {};
    void (*savedHandler_)(int) = nullptr;
};

// Every file and folder below `folder` with its size, sorted: what a test compares before and after
// an action to show that nothing was written.
std::vector<std::string> filesBelow(const std::filesystem::path& folder);

} // namespace kep::test
