/*
 * Exercises writeFileAtomically and readFileLimited, each test in a fresh TestFolder. Successful
 * writes must replace the contents, keep the target's permission bits and leave no extra entry
 * behind. Failed writes (a size limit hit mid-way, a read-only folder, a folder as target, a
 * missing parent) must return false, set the error code and keep the old file. Reads must respect
 * a byte limit, refusing larger files, folders and FIFOs, the last without blocking.
 */
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "TestFolder.h"

namespace kep::platform {
namespace {

// Reads the whole file as raw bytes into a string.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts the entries in the folder. The tests use it to see that no temporary file stayed behind.
size_t entryCount(const std::filesystem::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST(AtomicFile, WritesAndReplacesKeepingMode) {
    testing::TestFolder folder;
    const auto file = folder / "preset.json";
    std::error_code ec;
    ASSERT_TRUE(writeFileAtomically(file, std::string_view("first"), ec)) << ec.message();
    EXPECT_EQ(slurp(file), "first");
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(writeFileAtomically(file, std::string_view("second, longer"), ec));
    EXPECT_EQ(slurp(file), "second, longer");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Empty contents are written too, leaving a zero-byte file.
    ASSERT_TRUE(writeFileAtomically(file, std::string_view(""), ec));
    EXPECT_EQ(slurp(file), "");
    EXPECT_EQ(entryCount(folder.path()), 1u);  // no temporary file left
}

// The second write replaces an existing file whose name is at the 255-byte limit, and must still
// leave just one entry.
TEST(AtomicFile, WritesFilesWhoseNamesAreAtTheLimit) {
    testing::TestFolder folder;
    const auto file = folder / (std::string(250, 'n') + ".json");  // 255 bytes
    std::error_code ec;
    ASSERT_TRUE(writeFileAtomically(file, std::string_view("long"), ec)) << ec.message();
    ASSERT_TRUE(writeFileAtomically(file, std::string_view("longer"), ec)) << ec.message();
    EXPECT_EQ(slurp(file), "longer");
    EXPECT_EQ(entryCount(folder.path()), 1u);
}

TEST(AtomicFile, FailedWriteLeavesOldFileIntact) {
    testing::TestFolder folder;
    const auto file = folder / "theme.json";
    std::error_code ec;
    ASSERT_TRUE(writeFileAtomically(file, std::string_view("old contents"), ec));

    // A write error half way: the file size limit makes write(2) fail with EFBIG.
    {
        // Saves the limit and the SIGXFSZ handler so both are restored right after the write,
        // before any expectation can fail. Ignoring SIGXFSZ makes the oversized write return an
        // error instead of ending the process.
        struct rlimit saved {};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        auto* previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = 4096;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // 100000 bytes against the 4096-byte limit.
        const std::string big(100000, 'x');
        const bool ok = writeFileAtomically(file, big, ec);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_FALSE(ok);
        EXPECT_EQ(ec, std::errc::file_too_large);
        EXPECT_EQ(slurp(file), "old contents");
        EXPECT_EQ(entryCount(folder.path()), 1u);
    }

    // A read-only folder (only meaningful when not running as root, who may write anyway).
    if (::geteuid() != 0) {
        ::chmod(folder.path().c_str(), 0500);
        EXPECT_FALSE(writeFileAtomically(file, std::string_view("new"), ec));
        EXPECT_TRUE(ec);
        ::chmod(folder.path().c_str(), 0700);
        EXPECT_EQ(slurp(file), "old contents");
    }

    // The target is a folder: the rename fails and the folder stays as it was.
    const auto dir = folder / "dir";
    std::filesystem::create_directory(dir);
    std::ofstream(dir / "inside").put('1');
    EXPECT_FALSE(writeFileAtomically(dir, std::string_view("new"), ec));
    EXPECT_TRUE(ec);
    EXPECT_EQ(slurp(dir / "inside"), "1");
    // Only the old file and the new folder remain.
    EXPECT_EQ(entryCount(folder.path()), 2u);

    // A missing folder.
    EXPECT_FALSE(writeFileAtomically(folder / "missing/x.json", std::string_view("new"), ec));
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

TEST(AtomicFile, ReadLimitedRefusesLargeFilesAndNonFiles) {
    testing::TestFolder folder;
    const auto file = folder / "data.bin";
    std::error_code ec;
    ASSERT_TRUE(writeFileAtomically(file, std::string_view("0123456789"), ec));

    // A limit equal to the size, 10, is accepted and 9 is refused. UINT64_MAX acts as no limit.
    auto all = readFileLimited(file, 10, ec);
    ASSERT_TRUE(all);
    EXPECT_EQ(std::string(all->begin(), all->end()), "0123456789");
    EXPECT_FALSE(readFileLimited(file, 9, ec));
    EXPECT_EQ(ec, std::errc::file_too_large);
    EXPECT_TRUE(readFileLimited(file, UINT64_MAX, ec));

    EXPECT_FALSE(readFileLimited(folder / "missing", 100, ec));
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    // A folder is refused with some error code set.
    EXPECT_FALSE(readFileLimited(folder.path(), 100, ec));
    EXPECT_TRUE(ec);

    // A FIFO with no writer would block an ordinary open; it is refused at once.
    const auto fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(readFileLimited(fifo, 100, ec));
    EXPECT_EQ(ec, std::errc::invalid_argument);
}

} // namespace
} // namespace kep::platform
