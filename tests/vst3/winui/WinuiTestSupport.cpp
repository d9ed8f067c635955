/*
 * Helpers for the drawn editor's document tests. The environment classes save the old variables in
 * their constructors and put them back in their destructors. FakeEngine::hooks fills a hook table
 * with lambdas that recover the fake through the table's engine pointer and append each call's
 * arguments to its vectors. setBlobProvider stores the provider, and saveThroughProvider later
 * calls it as a host save would.
 */
#include "WinuiTestSupport.h"

#include <cstdlib>
#include <cstring>

#include "platform/StorageFolders.h"
#include "vst3/winui/Document/WavFiles.h"

namespace kep::vst3::winui::test {

namespace {

// std::nullopt marks an unset variable, which stays distinct from one set to an empty string.
std::optional<std::string> getEnv(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void putEnv(const char* name, const std::optional<std::string>& value) {
    // Restoring a nullopt unsets the variable, so one that was absent before ends up absent again.
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
}

// The void* is the engine field that hooks() sets to the FakeEngine itself.
FakeEngine& engine(void* e) { return *static_cast<FakeEngine*>(e); }

} // namespace

ScopedStorageHome::ScopedStorageHome() {
    // XDG_DATA_HOME is set to home/data, which is where the header's root() expects the storage
    // root.
    home_ = *platform::makeTemporaryFolder("winui-home-");
    oldHome_ = getEnv("HOME");
    oldData_ = getEnv("XDG_DATA_HOME");
    putEnv("HOME", home_.string());
    putEnv("XDG_DATA_HOME", (home_ / "data").string());
}

ScopedStorageHome::~ScopedStorageHome() {
    putEnv("HOME", oldHome_);
    putEnv("XDG_DATA_HOME", oldData_);
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(home_, ignored);
}

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name), old_(getEnv(name)) {
    putEnv(name, value);
}

ScopedEnv::~ScopedEnv() { putEnv(name_.c_str(), old_); }

KepVst3EngineHooks FakeEngine::hooks() {
    KepVst3EngineHooks table{};
    table.engine = this;
    // The sample bits arrive as int32_t words and are copied byte for byte into floats, count ×
    // sizeof(float) bytes in all.
    table.loadSlotSample = [](void* e, int32_t slot, const int32_t* bits, int32_t count, double rate) {
        SampleCall call{slot, std::vector<float>(static_cast<size_t>(count)), rate};
        std::memcpy(call.samples.data(), bits, sizeof(float) * static_cast<size_t>(count));
        engine(e).samples.push_back(std::move(call));
    };
    table.applyConfig = [](void* e, const int32_t* values, int32_t count) {
        engine(e).configs.emplace_back(values, values + count);
    };
    table.pushConfigBuffer = [](void* e, const int32_t* values, int32_t count) {
        engine(e).sequencerBuffers.emplace_back(values, values + count);
    };
    table.setSceneLaunchDocument = [](void* e, const uint8_t* bytes, int32_t length) {
        engine(e).sceneDocuments.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    };
    table.setEnabled = [](void* e, int32_t flag) { engine(e).enabled.push_back(flag); };
    table.setInputCaptureConfig = [](void* e, int32_t mode, int32_t gain, int32_t monitor) {
        engine(e).inputCapture.push_back({mode, gain, monitor});
    };
    table.pushPresetBlob = [](void* e, const uint8_t* bytes, int32_t length) {
        engine(e).pushedBlobs.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    };
    // The provider is kept for saveThroughProvider, and providerCalls counts how often one was
    // registered.
    table.setBlobProvider = [](void* e, void* user, KepVst3BlobSizeFunction size, KepVst3BlobCopyFunction copy) {
        FakeEngine& fake = engine(e);
        fake.providerUser = user;
        fake.providerSize = size;
        fake.providerCopy = copy;
        ++fake.providerCalls;
    };
    return table;
}

// No provider, or a size of 0 or less, gives nullopt. A capacityCut of 0 or more is passed to copy
// in place of the size: with size 100 and cut 10, the 100-byte buffer is offered as 10 bytes and
// the string shrinks to whatever count copy returns.
std::optional<std::string> FakeEngine::saveThroughProvider(int32_t capacityCut) {
    if (providerSize == nullptr || providerCopy == nullptr) return std::nullopt;
    const int32_t size = providerSize(providerUser);
    if (size <= 0) return std::nullopt;
    const int32_t capacity = capacityCut >= 0 ? capacityCut : size;
    std::string bytes(static_cast<size_t>(size), '\0');
    const int32_t copied = providerCopy(providerUser, reinterpret_cast<uint8_t*>(bytes.data()), capacity);
    bytes.resize(static_cast<size_t>(copied));
    return bytes;
}

std::vector<uint8_t> makeWav(const std::vector<int16_t>& samples, int32_t rate) {
    return encodeWav16Mono(samples, rate);
}

} // namespace kep::vst3::winui::test
