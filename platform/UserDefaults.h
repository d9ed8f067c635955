#pragma once
// Settings shared by every instance of the plug-in: one JSON object in one file, each write a
// read-modify-write of a single key under an exclusive flock, so that instances in several
// processes never drop each other's keys.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace kep::platform {

// The identifier of our defaults suite (a build setting); the file name does not depend on it.
const char* defaultsSuiteIdentifier();

class UserDefaults {
public:
    // $XDG_CONFIG_HOME/kep-sample/defaults.json; kept in memory only when there is no config folder.
    static UserDefaults& standard();

    // An empty path keeps the values in memory only.
    explicit UserDefaults(std::filesystem::path file);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // The stored value, re-read when another process changed the file.
    std::optional<nlohmann::json> value(std::string_view key);
    // Typed reads: nullopt when missing or of another kind.
    std::optional<bool> boolValue(std::string_view key);
    std::optional<int64_t> integerValue(std::string_view key);
    std::optional<double> numberValue(std::string_view key);
    std::optional<std::string> stringValue(std::string_view key);

    // Return whether the change reached the file (always true in memory). A damaged file is kept
    // beside it as defaults.json.damaged and replaced.
    bool setValue(std::string_view key, const nlohmann::json& value);
    bool removeValue(std::string_view key);

private:
    struct State;
    bool modify(std::string_view key, const nlohmann::json* value);
    void refreshLocked();

    std::filesystem::path file_;
    std::mutex mutex_;
    std::unique_ptr<State> state_;
};

} // namespace kep::platform
