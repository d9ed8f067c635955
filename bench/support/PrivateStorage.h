#pragma once
// Settings and storage in a folder of the benchmark's own, never the user's: the XDG data and config
// folders point into it for the process, and it is removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/Uuid.h"

namespace kep::bench {

class PrivateStorage {
public:
    explicit PrivateStorage(const std::string& prefix)
        : folder_(std::filesystem::temp_directory_path() / (prefix + platform::newUuidString())) {
        std::filesystem::create_directories(folder_ / "data");
        std::filesystem::create_directories(folder_ / "config");
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    }
    ~PrivateStorage() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    PrivateStorage(const PrivateStorage&) = delete;
    PrivateStorage& operator=(const PrivateStorage&) = delete;

private:
    std::filesystem::path folder_;
};

} // namespace kep::bench
