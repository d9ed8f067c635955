/*
 * Keeps whole-preset snapshots on an undo stack and a redo stack. recordUndoStep must be called
 * before each edit, and undo or redo must be given the current preset, which goes onto the other
 * stack. The last edit time, shared by all of these, decides whether edits merge into one step;
 * undo, redo and clearHistory reset it, so the next edit always starts a step. Every change to a
 * stack emits stacksChanged, and recording ends by trimming the history to the sample byte limit.
 */
#include "Shared/SampleUndoHistory.h"

#include <string>
#include <unordered_set>

namespace kep {

SampleUndoHistory::SampleUndoHistory(std::function<double()> clock) : clock_(std::move(clock)) {}

bool SampleUndoHistory::recordUndoStep(const SamplePreset& current) {
    const double now = clock_();
    // With lastEditDate_ at kDistantPast the elapsed time is +infinity, so the step is always
    // saved.
    const double elapsed = now - lastEditDate_;
    bool saved = false;
    if (elapsed > kMergeWindowSeconds) {
        undoStack_.push_back(current);
        // Holds the depth at 50 by dropping the oldest step at the front.
        if (undoStack_.size() > kMaxDepth) undoStack_.erase(undoStack_.begin());
        saved = true;
        stacksChanged.emit();
        if (didPushUndoStep) didPushUndoStep();
    }
    // The redo stack is emptied even for a merged edit, since any new edit replaces what redo
    // would restore.
    if (!redoStack_.empty()) {
        redoStack_.clear();
        stacksChanged.emit();
    }
    // The time moves on even when the edit merged, so a run of edits each within 0.6 s of the one
    // before stays one step.
    lastEditDate_ = now;
    trimHistory(current);
    return saved;
}

std::optional<SamplePreset> SampleUndoHistory::step(std::vector<SamplePreset>& from, std::vector<SamplePreset>& to,
                                                    const SamplePreset& current) {
    if (from.empty()) return std::nullopt;
    SamplePreset restored = std::move(from.back());
    from.pop_back();
    to.push_back(current);
    // Recording-input settings and the theme are carried over from current, so undo and redo leave
    // them as they are now.
    restored.recInputMode = current.recInputMode;
    restored.recInputGain = current.recInputGain;
    restored.recMonitorLevel = current.recMonitorLevel;
    restored.themeId = current.themeId;
    lastEditDate_ = kDistantPast;
    stacksChanged.emit();
    return restored;
}

std::optional<SamplePreset> SampleUndoHistory::undo(const SamplePreset& current) {
    return step(undoStack_, redoStack_, current);
}

std::optional<SamplePreset> SampleUndoHistory::redo(const SamplePreset& current) {
    return step(redoStack_, undoStack_, current);
}

void SampleUndoHistory::clearHistory() {
    const bool changed = !undoStack_.empty() || !redoStack_.empty();
    undoStack_.clear();
    redoStack_.clear();
    lastEditDate_ = kDistantPast;
    if (changed) stacksChanged.emit();
    // Called even when both stacks were already empty.
    if (didClearHistory) didClearHistory();
}

void SampleUndoHistory::setUndoStack(std::vector<SamplePreset> stack) {
    undoStack_ = std::move(stack);
    stacksChanged.emit();
}

void SampleUndoHistory::setRedoStack(std::vector<SamplePreset> stack) {
    redoStack_ = std::move(stack);
    stacksChanged.emit();
}

int64_t SampleUndoHistory::historySampleBytes(const SamplePreset& current) const {
    std::unordered_set<std::string> seen;
    for (const SampleSlot& slot : current.slots) {
        // Samples of current are seeded by id as long as the buffer exists, even an empty one, so
        // they never count toward the history.
        if (slot.sampleData) seen.insert(slot.sampleID);
    }
    int64_t total = 0;
    auto count = [&](const std::vector<SamplePreset>& stack) {
        for (const SamplePreset& preset : stack) {
            for (const SampleSlot& slot : preset.slots) {
                if (!slot.sampleData || slot.sampleData->empty()) continue;
                if (seen.insert(slot.sampleID).second) total += static_cast<int64_t>(slot.sampleData->size());
            }
        }
    };
    // Undo is counted before redo, so a sample shared by both stacks counts once.
    count(undoStack_);
    count(redoStack_);
    return total;
}

void SampleUndoHistory::trimHistory(const SamplePreset& current) {
    bool changed = false;
    // Recomputed after each removal, because a dropped step may free nothing when its samples are
    // still held elsewhere.
    while (historySampleBytes(current) > kSampleByteLimit) {
        if (undoStack_.size() >= 2) {
            undoStack_.erase(undoStack_.begin());
        } else if (!redoStack_.empty()) {
            redoStack_.erase(redoStack_.begin());
        } else {
            // One undo step and no redo left: it is kept even if it is still above the limit.
            break;
        }
        changed = true;
    }
    if (changed) stacksChanged.emit();
}

} // namespace kep
