#pragma once
// The sampler's undo history of whole presets. Edits closer together than the merge window become
// one step; the history keeps at most 50 steps and drops its oldest steps while the sample bytes
// that only it holds exceed 32,000,000. The recording-input settings and the theme are not part of
// the history: undo and redo keep those of the moment.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "platform/Observable.h"
#include "Shared/SamplePreset.h"

namespace kep {

class SampleUndoHistory {
public:
    static constexpr double kMergeWindowSeconds = 0.6;
    static constexpr size_t kMaxDepth = 50;
    static constexpr int64_t kSampleByteLimit = 32'000'000;
    // A time long before any clock reading: the next recorded edit always makes a step.
    static constexpr double kDistantPast = -std::numeric_limits<double>::infinity();

    // clock: monotonic seconds (the run loop's now()).
    explicit SampleUndoHistory(std::function<double()> clock);

    // Called before an edit of `current`. Saves a copy of it unless the previous edit was
    // recorded at most 0.6 s ago; always empties the redo stack, moves the edit time to now
    // and trims the history. Returns whether a step was saved.
    bool recordUndoStep(const SamplePreset& current);

    // Takes the newest undo (redo) step, puts `current` on the other stack and returns the preset
    // to make current: the step with the recording-input settings and theme of `current`.
    // Nothing when there is no step. Either resets the edit time to the distant past.
    std::optional<SamplePreset> undo(const SamplePreset& current);
    std::optional<SamplePreset> redo(const SamplePreset& current);

    // Empties both stacks and resets the edit time.
    void clearHistory();

    // Sample bytes that only the history holds: samples used by `current`, or already counted
    // under the same sample id, are not counted.
    int64_t historySampleBytes(const SamplePreset& current) const;

    // Drops the oldest undo steps, then the farthest redo steps, while historySampleBytes exceeds
    // the limit; the most recent undo step is never dropped.
    void trimHistory(const SamplePreset& current);

    bool canUndo() const { return !undoStack_.empty(); }
    bool canRedo() const { return !redoStack_.empty(); }

    // The last element is the most recent step (the next one to redo).
    const std::vector<SamplePreset>& undoStack() const { return undoStack_; }
    const std::vector<SamplePreset>& redoStack() const { return redoStack_; }
    // For the joint editor, which keeps one history over the sampler and the sequencer.
    void setUndoStack(std::vector<SamplePreset> stack);
    void setRedoStack(std::vector<SamplePreset> stack);

    double lastEditDate() const { return lastEditDate_; }
    void setLastEditDate(double date) { lastEditDate_ = date; }
    void resetLastEditDate() { lastEditDate_ = kDistantPast; }

    // Told right after recordUndoStep saved a step, and after clearHistory emptied the stacks.
    std::function<void()> didPushUndoStep;
    std::function<void()> didClearHistory;

    // Emitted whenever either stack changed.
    platform::Signal<> stacksChanged;

private:
    std::optional<SamplePreset> step(std::vector<SamplePreset>& from, std::vector<SamplePreset>& to,
                                     const SamplePreset& current);

    std::function<double()> clock_;
    std::vector<SamplePreset> undoStack_;
    std::vector<SamplePreset> redoStack_;
    double lastEditDate_ = kDistantPast;
};

} // namespace kep
