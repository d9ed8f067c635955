// Feeds arbitrary bytes to the WAV reader and the chunk walker; whatever the reader accepts must
// survive a write and a second read unchanged.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "Shared/WavChunkWalker.h"
#include "Shared/WavCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);

    kep::WavChunkWalker tolerant(bytes, kep::WavChunkWalker::Mode::tolerant);
    while (auto chunk = tolerant.next()) {
        if (chunk->bodyOffset + chunk->availableSize > size) std::abort();
    }

    const auto decoded = kep::decodeWAV(bytes);
    if (!decoded) return 0;
    const auto encoded = kep::encodeWAV(decoded->samples, decoded->sampleRate);
    if (!encoded) std::abort();
    const auto again = kep::decodeWAV(*encoded);
    if (!again || *again != *decoded) std::abort();
    return 0;
}
