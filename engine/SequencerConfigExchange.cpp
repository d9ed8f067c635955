/*
 * Triple-buffer swap: publish copies into the producer's private slot, then trades it for the
 * middle slot flagged fresh; take trades its read slot for the middle only while flagged.
 */
#include "engine/SequencerConfigExchange.h"

namespace kep {

void SequencerConfigExchange::publish(const SequencerConfig& config) {
    std::lock_guard<std::mutex> lock(producerMutex_);
    slots_[writeIndex_] = config;
    writeIndex_ = middle_.exchange(writeIndex_ | kFresh, std::memory_order_acq_rel) & 3u;
    published_.fetch_add(1, std::memory_order_acq_rel);
}

const SequencerConfig* SequencerConfigExchange::take() {
    if ((middle_.load(std::memory_order_acquire) & kFresh) == 0) return nullptr;
    readIndex_ = middle_.exchange(readIndex_, std::memory_order_acq_rel) & 3u;
    return &slots_[readIndex_];
}

} // namespace kep
