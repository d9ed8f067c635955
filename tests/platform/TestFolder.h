/*
 * Makes a fresh, uniquely named folder under the system temporary directory when built, and
 * deletes it with everything inside when destroyed. Copying is disabled, so only one object ever
 * removes the folder.
 */
#pragma once
// A scratch folder for one test, removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kep::platform::testing {

class TestFolder {
public:
    TestFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kep-platform-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TestFolder() {
        std::error_code ec;
        // Owner rights on the folder itself are restored first, so removal can still enter it if a
        // test took them away. Errors from both steps are dropped.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& rest) const { return path_ / rest; }

private:
    std::filesystem::path path_;
};

} // namespace kep::platform::testing
