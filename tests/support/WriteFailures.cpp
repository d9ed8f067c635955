/*
 * Makes writes fail on purpose for as long as an object lives. ReadOnlyFolder takes write
 * permission off a folder and, if the calling thread has any of three permission-bypassing
 * capabilities in effect, drops them. FileSizeLimit lowers the soft file size limit and ignores
 * SIGXFSZ. Each destructor puts back what its constructor saved, and the capabilities return to
 * whichever thread runs it. filesBelow lists a tree so a test can compare it before and after an
 * action.
 */
#include "tests/support/WriteFailures.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <system_error>

namespace kep::test {

namespace fs = std::filesystem;

namespace {

// Capabilities belong to the thread: these calls change only the calling one.
bool readCapabilities(__user_cap_data_struct (&data)[2]) {
    // Pid 0 in the header selects the calling thread. Version 3 splits capabilities over two
    // 32-bit words, hence the two-element array.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool writeCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

// All three bit numbers are below 32, so they live in data[0]; data[1] is only saved and restored.
constexpr uint32_t kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

} // namespace

ReadOnlyFolder::ReadOnlyFolder(fs::path folder) : folder_(std::move(folder)) {
    std::error_code error;
    saved_ = fs::status(folder_, error).permissions();
    // Sets 0555: listing and searching stay allowed. Errors are ignored here, and refusesWrites
    // shows whether the change took.
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                    error);
    __user_cap_data_struct data[2]{};
    // Nothing is dropped when capget fails or none of the three is in effect, and the destructor
    // then restores nothing.
    if (readCapabilities(data) && (data[0].effective & kOverrides) != 0) {
        savedEffective_[0] = data[0].effective;
        savedEffective_[1] = data[1].effective;
        data[0].effective &= ~kOverrides;
        capabilitiesDropped_ = writeCapabilities(data);
    }
}

// Capabilities come back first, and only if the constructor dropped them; the saved permissions
// follow.
ReadOnlyFolder::~ReadOnlyFolder() {
    if (capabilitiesDropped_) {
        __user_cap_data_struct data[2]{};
        if (readCapabilities(data)) {
            data[0].effective = savedEffective_[0];
            data[1].effective = savedEffective_[1];
            writeCapabilities(data);
        }
    }
    std::error_code error;
    fs::permissions(folder_, saved_, error);
}

bool ReadOnlyFolder::refusesWrites() const {
    const fs::path probe = folder_ / ".write-probe";
    // O_EXCL never opens an existing file of that name. Any failure to open counts as a refusal.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
}

// Only the soft limit changes; the hard limit stays as saved.
FileSizeLimit::FileSizeLimit(uint64_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // Without this the first write beyond the limit would end the process.
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved_;
    small.rlim_cur = static_cast<rlim_t>(bytes);
    ::setrlimit(RLIMIT_FSIZE, &small);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
}

std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code error;
    // An error opening or advancing the iterator ends the listing early, silently.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code sizeError;
        // Folders, and files whose size can't be read, show size 0, e.g. "sub 0" next to
        // "sub/a.txt 12".
        const auto size = it->is_regular_file(sizeError) ? it->file_size(sizeError) : 0;
        files.push_back(fs::relative(it->path(), folder).string() + " " + std::to_string(size));
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace kep::test
