#include "KepSampleEditor/KepVst3EditorBridge/EngineSamples.h"

#include <algorithm>
#include <bit>
#include <new>
#include <vector>

#include "Shared/WavCodec.h"
#include "platform/Base64.h"

namespace kep {

namespace {

int32_t floatWord(const uint8_t* frame) {
    const auto sample = static_cast<int16_t>(static_cast<uint16_t>(frame[0] | (frame[1] << 8)));
    return std::bit_cast<int32_t>(static_cast<float>(sample) * (1.0f / 32768.0f));
}

void send(const KepVst3EngineHooks& hooks, int slot, const int32_t* words, size_t count, int32_t sampleRate) {
    hooks.loadSlotSample(hooks.engine, slot, words, static_cast<int32_t>(count), static_cast<double>(sampleRate));
}

} // namespace

bool sendSlotSampleToEngine(const KepVst3EngineHooks& hooks, int slot, std::span<const uint8_t> wav) {
    const std::optional<WavPcm16Frames> frames = findWAVFrames(wav);
    if (!frames) return false;
    if (!hooks.loadSlotSample) return true;
    std::vector<int32_t> words(frames->frameCount());
    for (size_t i = 0; i < words.size(); ++i) words[i] = floatWord(frames->bytes.data() + 2 * i);
    send(hooks, slot, words.data(), words.size(), frames->sampleRate);
    return true;
}

bool sendSlotSampleTextToEngine(const KepVst3EngineHooks& hooks, int slot, std::string_view base64,
                                platform::PageBuffer& scratch) {
    const std::optional<size_t> size = platform::base64SizeFromLength(base64);
    if (!size) return false;
    if (*size == 0) return true;
    // The WAV goes into the upper half of the buffer and its frames are widened to words from the
    // bottom up: a frame's word never lands on a frame not yet read, since the frames take at
    // most half the buffer above the words written so far.
    if (*size > SIZE_MAX / 2) throw std::bad_alloc();
    scratch.reserve(2 * *size);
    const std::span<uint8_t> wav(scratch.data() + *size, *size);
    if (!platform::base64DecodeInto(base64, wav)) return false;
    const std::optional<WavPcm16Frames> frames = findWAVFrames(wav);
    if (!frames) return false;
    if (!hooks.loadSlotSample) return true;
    const size_t count = frames->frameCount();
    const uint8_t* in = frames->bytes.data();
    auto* words = reinterpret_cast<int32_t*>(scratch.data());
    constexpr size_t kBlock = 1024;
    for (size_t first = 0; first < count; first += kBlock) {
        // A block's frames are read before any of its words is written.
        const size_t n = std::min(kBlock, count - first);
        int32_t block[kBlock];
        for (size_t i = 0; i < n; ++i) block[i] = floatWord(in + 2 * (first + i));
        std::copy(block, block + n, words + first);
    }
    send(hooks, slot, words, count, frames->sampleRate);
    return true;
}

} // namespace kep
