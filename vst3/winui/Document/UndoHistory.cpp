/*
 * Keeps a linear list of snapshots with a current index. Recording cuts off the redo entries, then
 * either replaces the current entry or appends a new one, then trims. Undo and redo only move the
 * index and clear the commit time. Memory is counted only for audio the cache does not also hold.
 */
#include "vst3/winui/Document/UndoHistory.h"

#include <cstdio>

namespace kep::vst3::winui {

void UndoHistory::record(UndoSnapshot snapshot, double nowMs) {
    if (entries_.empty()) {
        entries_.push_back(std::move(snapshot));
        index_ = 0;
        lastCommitMs_ = nowMs;
        return;
    }
    // Makes sure begin() + index_ + 1 is a valid iterator before the erase.
    if (entries_.size() < index_ + 1) entries_.resize(index_ + 1);
    // A new edit after undos discards every redo entry.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index_ + 1), entries_.end());
    // Entry 0 is the reset baseline, so it is never overwritten. A zero commit time, as after
    // reset or a step, forces a new entry. Each commit updates the time, so commits at 1000, 1400
    // and 1900 ms merge into one step.
    const bool merge = index_ != 0 && lastCommitMs_ > 0 && nowMs - lastCommitMs_ < kMergeWindowMs;
    if (merge) {
        entries_[index_] = std::move(snapshot);
    } else {
        entries_.push_back(std::move(snapshot));
        index_ = entries_.size() - 1;
    }
    lastCommitMs_ = nowMs;
    trim();
}

void UndoHistory::reset(UndoSnapshot snapshot) {
    entries_.clear();
    entries_.push_back(std::move(snapshot));
    index_ = 0;
    lastCommitMs_ = 0;
}

const UndoSnapshot* UndoHistory::stepBack() {
    if (index_ == 0 || entries_.empty()) return nullptr;
    --index_;
    lastCommitMs_ = 0;
    return &entries_[index_];
}

const UndoSnapshot* UndoHistory::stepForward() {
    if (index_ + 1 >= entries_.size()) return nullptr;
    ++index_;
    lastCommitMs_ = 0;
    return &entries_[index_];
}

void UndoHistory::dropOldest() {
    entries_.erase(entries_.begin());
    --index_;
}

void UndoHistory::trim() {
    while (entries_.size() > kMaxEntries && index_ > 0) dropOldest();
    while (index_ > 0 && memoryBytes() > kMaxAudioBytes) dropOldest();
}

// Cache buffers are listed first and never counted. Each entry buffer counts only the first time
// it is seen, by shared storage rather than by value.
uint64_t UndoHistory::memoryBytes() const {
    std::vector<const SampleBytes*> listed;
    const auto isListed = [&listed](const SampleBytes& buffer) {
        for (const SampleBytes* seen : listed)
            if (seen->sharesBufferWith(buffer)) return true;
        return false;
    };
    for (const auto& buffer : audioCache_.buffers)
        if (buffer && !isListed(*buffer)) listed.push_back(&*buffer);
    uint64_t bytes = 0;
    for (const UndoSnapshot& entry : entries_) {
        for (const auto& buffer : entry.audio) {
            if (!buffer || isListed(*buffer)) continue;
            listed.push_back(&*buffer);
            bytes += buffer->size();
        }
    }
    return bytes;
}

std::string formatUndoMemory(uint64_t bytes) {
    char text[64];
    // Decimal units: 12,345 bytes gives "undo/redo 12 KB" and 1,500,000 gives "undo/redo 1.5 MB".
    if (bytes < 1'000'000) std::snprintf(text, sizeof text, "undo/redo %.0f KB", static_cast<double>(bytes) / 1000.0);
    else std::snprintf(text, sizeof text, "undo/redo %.1f MB", static_cast<double>(bytes) / 1'000'000.0);
    return text;
}

int undoMemoryLevel(uint64_t bytes) {
    // 28,800,000 is 90% and 16,000,000 is 50% of kMaxAudioBytes.
    if (bytes >= 28'800'000) return 2;
    if (bytes >= 16'000'000) return 1;
    return 0;
}

} // namespace kep::vst3::winui
