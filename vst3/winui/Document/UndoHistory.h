#pragma once
// The drawn editor's linear undo history of whole-document snapshots. Edits less than 600 ms apart
// merge into one step (never into entry 0), and the history keeps at most 51 entries and drops its
// oldest while the audio it alone holds exceeds 32,000,000 bytes; entries at or after the current
// one are never dropped.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vst3/winui/Document/UndoSnapshot.h"

namespace kep::vst3::winui {

class UndoHistory {
public:
    static constexpr size_t kMaxEntries = 51;
    static constexpr uint64_t kMaxAudioBytes = 32'000'000;
    static constexpr double kMergeWindowMs = 600.0;

    // Records a snapshot of the state after an edit, at nowMs on the monotonic clock.
    void record(UndoSnapshot snapshot, double nowMs);
    // Drops every entry and keeps the snapshot as entry 0; index and last commit time become 0.
    void reset(UndoSnapshot snapshot);

    // The entry to restore for an undo or redo, moving the index; null when there is none. Either
    // clears the last commit time, so the next edit starts a new step.
    const UndoSnapshot* stepBack();
    const UndoSnapshot* stepForward();

    bool canUndo() const { return index_ > 0; }
    bool canRedo() const { return index_ + 1 < entries_.size(); }

    // Bytes of audio held by the entries beyond the buffers of the audio cache; each shared buffer
    // counts once.
    uint64_t memoryBytes() const;

    const std::vector<UndoSnapshot>& entries() const { return entries_; }
    size_t index() const { return index_; }
    double lastCommitMs() const { return lastCommitMs_; }
    void clearLastCommitTime() { lastCommitMs_ = 0; }

    UndoAudioCache& audioCache() { return audioCache_; }
    const UndoAudioCache& audioCache() const { return audioCache_; }

    // While above 0, commits are ignored (restores, preset loads, pattern switching).
    int32_t suppression = 0;

private:
    void dropOldest();
    void trim();

    std::vector<UndoSnapshot> entries_;
    size_t index_ = 0;
    double lastCommitMs_ = 0;
    UndoAudioCache audioCache_;
};

// "undo/redo 12 KB" below 1,000,000 bytes, else "undo/redo 1.5 MB" (decimal units).
std::string formatUndoMemory(uint64_t bytes);
// 0 below 16,000,000 bytes, 1 below 28,800,000, else 2.
int undoMemoryLevel(uint64_t bytes);

} // namespace kep::vst3::winui
