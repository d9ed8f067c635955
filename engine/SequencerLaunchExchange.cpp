#include "engine/SequencerLaunchExchange.h"

namespace kep {

bool SequencerLaunchExchange::claim(int slot) {
    bool expected = false;
    return busy_[static_cast<size_t>(slot)].compare_exchange_strong(expected, true, std::memory_order_acq_rel);
}

int SequencerLaunchExchange::claimForWriting() {
    const uint32_t t = ticket_.fetch_add(1, std::memory_order_acq_rel);
    const int latest = latest_.load(std::memory_order_acquire);
    const int reader = reader_.load(std::memory_order_acquire);
    // First choice: a slot that is neither the newest publication nor the reader's last copy.
    for (uint32_t i = 0; i < 4; ++i) {
        const int slot = static_cast<int>((t + i) % 4);
        if (slot != latest && slot != reader && claim(slot)) return slot;
    }
    // Then any slot nobody holds; at most three can be held at once, so a few rounds suffice.
    for (int round = 0; round < 4; ++round) {
        for (uint32_t i = 0; i < 4; ++i) {
            const int slot = static_cast<int>((t + i) % 4);
            if (claim(slot)) return slot;
        }
    }
    return -1;
}

bool SequencerLaunchExchange::publish(const SequencerLaunchRecord& record) {
    return publishWith([&record](SequencerLaunchRecord& slot) {
        slot = record;
        return true;
    });
}

bool SequencerLaunchExchange::take(int64_t& lastTaken, SequencerLaunchRecord& out) {
    const uint64_t count = published_.load(std::memory_order_acquire);
    if (static_cast<int64_t>(count) == lastTaken) return false;
    const int slot = latest_.load(std::memory_order_acquire);
    if (slot < 0 || slot > 3) return false;
    // A writer holding the slot is replacing it with something newer: try again next block.
    if (!claim(slot)) return false;
    reader_.store(slot, std::memory_order_release);
    out = slots_[static_cast<size_t>(slot)];
    busy_[static_cast<size_t>(slot)].store(false, std::memory_order_release);
    lastTaken = static_cast<int64_t>(count);
    return true;
}

} // namespace kep
