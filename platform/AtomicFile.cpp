/*
 * Writes whole files through a temporary file in the target's folder, and reads regular files up
 * to a byte cap, both on POSIX calls, reporting errors through std::error_code rather than
 * exceptions. The writer creates the temporary with mkstemp and gives it the mode the target
 * should end with. It then writes and fsyncs it, renames it over the target and finally fsyncs the
 * folder; any failure before the rename closes and unlinks the temporary. The reader opens without
 * blocking, checks type and size with fstat, and reads into a buffer that can grow only to one
 * byte past the cap.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>

namespace kep::platform {

namespace {

// Call this right after the failing system call, before any other call can change errno.
std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

// umask() can only be read by changing it, which races with other threads; the kernel reports it.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind at position 0 matches only a leading "Umask:"; the rest is parsed as octal, so
        // "Umask:\t0022" gives 022, since stoul skips the tab.
        if (line.rfind("Umask:", 0) == 0) {
            try {
                return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
            } catch (...) {
                break;
            }
        }
    }
    // With no readable status file or no parsable Umask line, 022 is assumed, so a new file gets
    // 0644.
    return 022;
}

// write may accept fewer bytes than asked, so this loops until all are written, retrying on EINTR;
// any other error returns false with errno left for lastError.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::error_code& error) {
    error.clear();
    // A path such as "dir/" has no file name, so there would be nothing to rename onto.
    if (path.empty() || !path.has_filename()) {
        error = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    // A bare name such as "a.txt" puts the temporary in the current directory, beside its target.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // The temporary name borrows the target's, cut so that it stays one valid file name (255 bytes)
    // even when the target's name is near that limit.
    std::string borrowed = path.filename().string();
    constexpr size_t kNameMax = 255;
    constexpr size_t kAffixes = 8;  // "." and ".XXXXXX"
    // Example: a 250-byte name is cut to 247, and "." plus 247 plus ".XXXXXX" is exactly 255
    // bytes.
    if (borrowed.size() > kNameMax - kAffixes) borrowed.resize(kNameMax - kAffixes);
    std::string pattern = (folder / ("." + borrowed + ".XXXXXX")).string();
    // mkstemp replaces the X's in place, so pattern then holds the real temporary path that fail
    // and the rename use.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = lastError();
        return false;
    }
    // Callers pass lastError() as the argument, so errno is captured before close and unlink can
    // change it.
    const auto fail = [&](std::error_code code) {
        ::close(fd);
        ::unlink(pattern.c_str());
        error = code;
        return false;
    };

    struct stat existing {};
    // An existing regular file keeps all its permission bits, setuid, setgid and sticky included;
    // otherwise 0666 less the umask, e.g. 0644 for umask 022. fchmod is needed because mkstemp
    // creates the file readable and writable only by its owner.
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)
                            ? (existing.st_mode & 07777)
                            : (0666 & ~currentUmask());
    if (::fchmod(fd, mode) != 0) return fail(lastError());
    if (!writeAll(fd, bytes.data(), bytes.size())) return fail(lastError());
    // The data must be on disk before the rename exposes it under the target's name, or a crash
    // could leave that name on an empty or partial file.
    if (::fsync(fd) != 0) return fail(lastError());
    // close can report a deferred write error; fail is not reused here because the descriptor is
    // already released.
    if (::close(fd) != 0) {
        error = lastError();
        ::unlink(pattern.c_str());
        return false;
    }
    // rename replaces the target in one step, so readers see either the old content or the new,
    // never a mix.
    if (::rename(pattern.c_str(), path.c_str()) != 0) {
        error = lastError();
        ::unlink(pattern.c_str());
        return false;
    }
    // Make the rename itself durable; a failure here no longer risks the data.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open or sync the folder is ignored; the call still returns true.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// Views the text's characters as bytes for the span overload.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view text, std::error_code& error) {
    return writeFileAtomically(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

std::optional<std::vector<uint8_t>> readFileLimited(const std::filesystem::path& path, uint64_t maxBytes,
                                                    std::error_code& error) {
    error.clear();
    // O_NONBLOCK so that opening a FIFO cannot hang; cleared again for a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = lastError();
        return std::nullopt;
    }
    // Closes the descriptor on every return below, error or success.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = lastError();
        return std::nullopt;
    }
    // A directory gets is_a_directory; the next check maps every other non-regular type to
    // invalid_argument.
    if (S_ISDIR(info.st_mode)) {
        error = std::make_error_code(std::errc::is_a_directory);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        error = std::make_error_code(std::errc::invalid_argument);
        return std::nullopt;
    }
    // Checked before allocating, so an oversized file costs no memory.
    if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        error = std::make_error_code(std::errc::file_too_large);
        return std::nullopt;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    // Sized from fstat; after that many bytes the loop grows the buffer once more to see whether
    // the file ended.
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t filled = 0;
    for (;;) {
        // The file may grow while we read it; the cap still holds.
        if (filled == bytes.size()) {
            // One byte past the cap is enough to know the file is too large.
            const uint64_t limit = maxBytes == UINT64_MAX ? maxBytes : maxBytes + 1;
            // Example: maxBytes 100 and a 100-byte file. After 100 bytes the limit is 101, so one
            // byte is added; a read of 0 returns the 100 bytes, while a read of 1 makes filled 101
            // and fails.
            if (bytes.size() >= limit) break;
            // Growth comes in steps of at most 64 KiB, never past the limit.
            const size_t grow = static_cast<size_t>(std::min<uint64_t>(limit - bytes.size(), 65536));
            bytes.resize(bytes.size() + grow);
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = lastError();
            return std::nullopt;
        }
        if (n == 0) break;
        filled += static_cast<size_t>(n);
        if (filled > maxBytes) {
            error = std::make_error_code(std::errc::file_too_large);
            return std::nullopt;
        }
    }
    // Drops the growth that no read filled.
    bytes.resize(filled);
    return bytes;
}

} // namespace kep::platform
