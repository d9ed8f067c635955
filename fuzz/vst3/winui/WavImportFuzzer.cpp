// Feeds arbitrary bytes to the drawn editor's WAV readers and the import that follows them.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "vst3/winui/Audio/WavMonoReader.h"
#include "vst3/winui/Document/WavFiles.h"
#include "vst3/winui/Files/SampleImport.h"

using namespace kep::vst3::winui;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    for (int mode = 0; mode <= 2; ++mode) {
        if (const auto audio = decodeWavToMono(bytes, mode, 1.0)) {
            if (audio->sampleRate < 1 || static_cast<int64_t>(audio->frames.size()) > audio->sourceFrameCount) std::abort();
        }
    }
    // The import keeps at most one second here, so hostile rates cannot ask for large buffers.
    if (const auto imported = importAudioFile(bytes, 0, 1.0, 32000)) {
        const auto wav = decodeWavPcm16(imported->wavBytes);
        if (!wav || static_cast<int32_t>(wav->samples.size()) != imported->frameCount) std::abort();
        for (int16_t v : wav->samples)
            if (v % 16 != 0) std::abort();
    }
    if (const auto wav = decodeWavPcm16(bytes)) {
        if (wav->sampleRate <= 0) std::abort();
    }
    return 0;
}
