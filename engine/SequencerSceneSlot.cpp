/*
 * Store and copyIfUnchanged work as a pair: store turns the counter odd, writes the record's bytes
 * as words, sets the empty flag and moves the counter to the next even value, while
 * copyIfUnchanged copies the words and flag back and accepts them only when the counter still
 * equals the even reading its caller took beforehand.
 */
#include "engine/SequencerSceneSlot.h"

#include <cstring>

namespace kep {

void SequencerSceneSlot::store(const SequencerLaunchRecord* record) {
    const uint64_t s = sequence_.load(std::memory_order_relaxed);
    sequence_.store(s | 1, std::memory_order_relaxed);
    // Orders the odd counter before every word below for a reader that sees any of them.
    std::atomic_thread_fence(std::memory_order_release);
    if (record != nullptr) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(record);
        for (size_t i = 0; i < kWords; ++i) {
            uint64_t word = 0;
            std::memcpy(&word, bytes + i * sizeof(uint64_t), sizeof(uint64_t));
            words_[i].store(word, std::memory_order_relaxed);
        }
    }
    // Written inside the odd window, so a reader cannot accept a flag from one store with words
    // from another.
    empty_.store(record == nullptr, std::memory_order_relaxed);
    // Clearing the low bit first always lands on an even value two steps past the last even one: 4
    // goes 5 then 6.
    sequence_.store((s & ~uint64_t{1}) + 2, std::memory_order_release);
}

bool SequencerSceneSlot::copyIfUnchanged(uint64_t expected, SequencerLaunchRecord& out) const {
    // Zero means no store ever happened and an odd value means one was under way, so neither can
    // vouch for a copy.
    if (expected == 0 || (expected & 1) != 0) return false;
    auto* bytes = reinterpret_cast<unsigned char*>(&out);
    for (size_t i = 0; i < kWords; ++i) {
        const uint64_t word = words_[i].load(std::memory_order_relaxed);
        std::memcpy(bytes + i * sizeof(uint64_t), &word, sizeof(uint64_t));
    }
    const bool empty = empty_.load(std::memory_order_relaxed);
    // Orders every load above before the counter's second reading.
    std::atomic_thread_fence(std::memory_order_acquire);
    return sequence_.load(std::memory_order_relaxed) == expected && !empty;
}

} // namespace kep
