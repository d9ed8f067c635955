#pragma once
// A four-slot exchange of launch records with writers on several threads (the editor and
// the audio thread) and one reader (the audio thread). Every writer and the reader claim a
// slot before touching it, so no slot is ever written twice at once or read while written.

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/SequencerLaunchRecord.h"

namespace kep {

class SequencerLaunchExchange {
public:
    SequencerLaunchExchange() = default;
    SequencerLaunchExchange(const SequencerLaunchExchange&) = delete;
    SequencerLaunchExchange& operator=(const SequencerLaunchExchange&) = delete;

    // Copies the record into a claimed slot and publishes it; false when no slot was free.
    bool publish(const SequencerLaunchRecord& record);

    // Lets the caller fill a claimed slot; the publication completes only when fill returns
    // true. Never blocks, never allocates.
    template <typename Fill>
    bool publishWith(Fill&& fill) {
        const int slot = claimForWriting();
        if (slot < 0) return false;
        const bool complete = fill(slots_[static_cast<size_t>(slot)]);
        if (complete) {
            latest_.store(slot, std::memory_order_release);
            published_.fetch_add(1, std::memory_order_acq_rel);
        }
        busy_[static_cast<size_t>(slot)].store(false, std::memory_order_release);
        return complete;
    }

    // Reader (audio thread): when something was published since lastTaken, copies the
    // latest record into out, updates lastTaken and returns true.
    bool take(int64_t& lastTaken, SequencerLaunchRecord& out);

    uint64_t publishedCount() const { return published_.load(std::memory_order_acquire); }

private:
    int claimForWriting();
    bool claim(int slot);

    std::array<SequencerLaunchRecord, 4> slots_{};
    std::array<std::atomic<bool>, 4> busy_{};
    std::atomic<int32_t> latest_{-1};
    std::atomic<int32_t> reader_{-1};
    std::atomic<uint32_t> ticket_{0};
    std::atomic<uint64_t> published_{0};
};

} // namespace kep
