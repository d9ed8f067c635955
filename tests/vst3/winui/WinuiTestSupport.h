#pragma once
// Helpers of the drawn editor's document tests: a private storage root, a recording engine behind
// the hook table, small WAV files.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vst3/KepVst3EngineHooks.h"

namespace kep::vst3::winui::test {

// Points HOME and XDG_DATA_HOME at a new temporary folder for the lifetime of the object.
class ScopedStorageHome {
public:
    ScopedStorageHome();
    ~ScopedStorageHome();
    const std::filesystem::path& home() const { return home_; }
    // Where the storage root lands under this HOME.
    std::filesystem::path root() const { return home_ / "data" / "Kep Music" / "Kep Sample"; }

private:
    std::filesystem::path home_;
    std::optional<std::string> oldHome_;
    std::optional<std::string> oldData_;
};

// Sets an environment variable (or unsets it with nullopt) and puts it back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value);
    ~ScopedEnv();

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Everything the document code sent to the engine.
struct FakeEngine {
    struct SampleCall {
        int32_t slot = 0;
        std::vector<float> samples;
        double rate = 0;
    };
    std::vector<SampleCall> samples;
    std::vector<std::vector<int32_t>> configs;
    std::vector<std::vector<int32_t>> sequencerBuffers;
    std::vector<std::string> sceneDocuments;
    std::vector<int32_t> enabled;
    std::vector<std::vector<int32_t>> inputCapture;
    std::vector<std::string> pushedBlobs;
    void* providerUser = nullptr;
    KepVst3BlobSizeFunction providerSize = nullptr;
    KepVst3BlobCopyFunction providerCopy = nullptr;
    int providerCalls = 0;

    // A table whose every hook the document code uses records here.
    KepVst3EngineHooks hooks();
    // What a host's save would store: the provider's size, then its copy.
    std::optional<std::string> saveThroughProvider(int32_t capacityCut = -1);
};

std::vector<uint8_t> makeWav(const std::vector<int16_t>& samples, int32_t rate = 32000);

} // namespace kep::vst3::winui::test
