/*
 * Lets bridge tests run against throwaway storage and make sample data. ScopedStorage records the
 * two XDG variables and then redirects them to a fresh folder. Its destructor puts back the
 * recorded values and deletes that folder. wavOf and rampFrames build deterministic 16-bit frames
 * and their WAV bytes.
 */
#pragma once
// What the bridge tests share: a private storage and settings folder for the test's lifetime,
// in-memory settings, and small WAV samples.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Uuid.h"
#include "Shared/WavCodec.h"

namespace kep::testing {

// Points XDG_DATA_HOME and XDG_CONFIG_HOME at fresh folders, restored afterwards.
class ScopedStorage {
public:
    // A new UUID in the folder name gives every instance its own folder, so tests never see each
    // other's files.
    ScopedStorage() : folder_(std::filesystem::temp_directory_path() / ("kep-bridge-test-" + platform::newUuidString())) {
        std::filesystem::create_directories(folder_ / "data");
        std::filesystem::create_directories(folder_ / "config");
        // The variables must be recorded before setenv below overwrites them. Otherwise the
        // destructor would restore the test folders instead of the earlier values.
        save("XDG_DATA_HOME", data_);
        save("XDG_CONFIG_HOME", config_);
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    }
    // Uses the error_code overload of remove_all so a failed delete is ignored rather than thrown
    // from the destructor.
    ~ScopedStorage() {
        restore("XDG_DATA_HOME", data_);
        restore("XDG_CONFIG_HOME", config_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // Only builds the path under the redirected data folder. Nothing here creates the "Kep Music"
    // or "Kep Sample" folders.
    std::filesystem::path storageRoot() const { return folder_ / "data" / "Kep Music" / "Kep Sample"; }

private:
    // A variable that was unset leaves the optional empty, which makes restore unset it again
    // rather than set it to an empty string.
    static void save(const char* name, std::optional<std::string>& slot) {
        if (const char* value = std::getenv(name)) slot = value;
    }
    static void restore(const char* name, const std::optional<std::string>& slot) {
        if (slot) {
            setenv(name, slot->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::filesystem::path folder_;
    std::optional<std::string> data_;
    std::optional<std::string> config_;
};

inline std::vector<uint8_t> wavOf(const std::vector<int16_t>& frames, int64_t rate = 32000) {
    return *encodeWAV(frames, rate);
}

// Each frame is (i mod 1000) × step. With the default step of 16 the values climb 0, 16, … 15984
// and return to 0 at frame 1000, so samples longer than 1000 frames repeat.
inline std::vector<int16_t> rampFrames(size_t count, int16_t step = 16) {
    std::vector<int16_t> frames(count);
    for (size_t i = 0; i < count; ++i) frames[i] = static_cast<int16_t>(static_cast<int>(i % 1000) * step);
    return frames;
}

} // namespace kep::testing
