// A recording finished by the engine becomes the slot's sample: a WAV file in the library's
// "Recordings" folder, the slot's new audio as one undo step, and the engine's new configuration.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "KepSampleEditor/KepVst3EditorBridge/EngineConfig.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"
#include "platform/AtomicFile.h"
#include "platform/StorageFolders.h"
#include "platform/Uuid.h"
#include "Shared/Library/SampleLibrary.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/WavCodec.h"

namespace kep::vst3 {

std::string KepVst3EditorHolder::recordingFileName(int slot, int64_t millisecondsSinceEpoch) {
    const std::time_t seconds = static_cast<std::time_t>(millisecondsSinceEpoch / 1000);
    const int millis = static_cast<int>(((millisecondsSinceEpoch % 1000) + 1000) % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis);
    return "REC S" + std::to_string(slot + 1) + " " + stamp + ".wav";
}

void KepVst3EditorHolder::storeFinishedCapture(int slot, std::vector<int16_t> frames, bool cut) {
    if (slot < 0 || slot >= kSlots || frames.empty()) return;
    auto wav = encodeWAV(frames, kCaptureRate);
    if (!wav) return;
    const std::string id = platform::newUuidString();
    const auto now = std::chrono::system_clock::now();
    const int64_t millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::string name = recordingFileName(slot, millis);

    {
        // File-system failures never stop the import: only the copy in "Recordings" is missing.
        SampleLibrary library = defaults_ ? SampleLibrary(*defaults_) : SampleLibrary();
        library.removeLegacyFactoryFolder();
        if (const auto root = platform::storageRoot()) {
            const std::filesystem::path folder = *root / "Recordings";
            std::error_code error;
            std::filesystem::create_directories(folder, error);
            if (!platform::writeFileAtomically(folder / name, std::span<const uint8_t>(*wav), error)) {
                std::fprintf(stderr, "KepSampleVST3: recording not written to Recordings: %s\n",
                             error.message().c_str());
            }
        }
    }

    // The adoption that follows must not send this slot's sample: the engine recorded it.
    previousSampleIDs_[static_cast<size_t>(slot)] = id;
    store_->importFinishedCapture(slot, std::move(*wav), id, name, static_cast<int64_t>(frames.size()), cut);
    const std::vector<int32_t> words = encodeEngineConfig(store_->preset());
    if (hooks_.applyConfig) hooks_.applyConfig(hooks_.engine, words.data(), static_cast<int32_t>(words.size()));
}

} // namespace kep::vst3
