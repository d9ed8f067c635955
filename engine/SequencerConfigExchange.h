#pragma once
// Hands decoded configurations from the editor side to the audio thread: a triple buffer.
// Producers are serialised by a mutex; the consumer never waits and only ever reads a slot
// that no producer can be writing.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/SequencerConfig.h"

namespace kep {

class SequencerConfigExchange {
public:
    SequencerConfigExchange() = default;
    SequencerConfigExchange(const SequencerConfigExchange&) = delete;
    SequencerConfigExchange& operator=(const SequencerConfigExchange&) = delete;

    // Any thread but the audio thread.
    void publish(const SequencerConfig& config);

    // Audio thread: the newest configuration published since the last take, or null.
    // The returned slot stays untouched by producers until the next take.
    const SequencerConfig* take();

    uint64_t publishedCount() const { return published_.load(std::memory_order_acquire); }

private:
    static constexpr uint32_t kFresh = 4;

    std::array<SequencerConfig, 3> slots_{};
    std::mutex producerMutex_;
    uint32_t writeIndex_ = 1;              // owned by the producer holding the mutex
    uint32_t readIndex_ = 0;               // owned by the consumer
    std::atomic<uint32_t> middle_{2};      // slot index between them, kFresh when unread
    std::atomic<uint64_t> published_{0};
};

} // namespace kep
