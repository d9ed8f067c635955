#pragma once
// One stored scene: a launch record written by the editor thread and copied by the audio thread
// without locks. The record lives in atomic words under a sequence counter (odd while written),
// so a reader that races a writer copies defined values and sees from the counter that the copy
// is torn.

#include <array>
#include <atomic>
#include <cstdint>
#include <type_traits>

#include "engine/SequencerLaunchRecord.h"

namespace kep {

class SequencerSceneSlot {
public:
    SequencerSceneSlot() = default;
    SequencerSceneSlot(const SequencerSceneSlot&) = delete;
    SequencerSceneSlot& operator=(const SequencerSceneSlot&) = delete;

    // Writer (one at a time; callers serialise): stores the record, or empties the slot when
    // record is null. An emptied slot keeps its last record's words.
    void store(const SequencerLaunchRecord* record);

    // 0 before the first store; odd while a store is under way; grows with every store.
    uint64_t sequence() const { return sequence_.load(std::memory_order_acquire); }

    // Reader: copies the record into out and returns true when the slot held a record and no
    // store began since sequence() returned expected; out holds junk when it returns false.
    bool copyIfUnchanged(uint64_t expected, SequencerLaunchRecord& out) const;

private:
    static_assert(std::is_trivially_copyable_v<SequencerLaunchRecord>);
    static_assert(sizeof(SequencerLaunchRecord) % sizeof(uint64_t) == 0);
    static constexpr size_t kWords = sizeof(SequencerLaunchRecord) / sizeof(uint64_t);

    std::array<std::atomic<uint64_t>, kWords> words_{};
    std::atomic<bool> empty_{true};
    std::atomic<uint64_t> sequence_{0};
};

} // namespace kep
