// The store's side of the undo history: the history keeps the steps, the store applies them.

#include "Shared/SampleStore/SampleStore.h"

namespace kep {

// Stores the current preset as the state that undo returns to. It must be called before the preset
// changes, as pasteSlotFromClipboard does.
void SampleStore::recordUndoStep() { history_.recordUndoStep(preset()); }

// The history receives the current preset along with the request. With nothing to undo it returns
// nullopt and nothing changes; otherwise the restored preset replaces the current one and is
// adopted.
void SampleStore::undo() {
    // Any pending copy source is dropped before the preset can change.
    copySourceSlotIndex.set(std::nullopt);
    auto restored = history_.undo(preset());
    if (!restored) return;
    preset.set(std::move(*restored));
    adoptCurrentPreset();
}

void SampleStore::redo() {
    copySourceSlotIndex.set(std::nullopt);
    auto restored = history_.redo(preset());
    if (!restored) return;
    preset.set(std::move(*restored));
    adoptCurrentPreset();
}

void SampleStore::clearHistory() { history_.clearHistory(); }

// The current preset is passed along with the request for the byte count.
int64_t SampleStore::historySampleBytes() const { return history_.historySampleBytes(preset()); }

void SampleStore::trimHistory() { history_.trimHistory(preset()); }

bool SampleStore::canUndo() const { return history_.canUndo(); }

bool SampleStore::canRedo() const { return history_.canRedo(); }

const std::vector<SamplePreset>& SampleStore::undoStack() const { return history_.undoStack(); }

const std::vector<SamplePreset>& SampleStore::redoStack() const { return history_.redoStack(); }

void SampleStore::setUndoStack(std::vector<SamplePreset> stack) { history_.setUndoStack(std::move(stack)); }

void SampleStore::setRedoStack(std::vector<SamplePreset> stack) { history_.setRedoStack(std::move(stack)); }

platform::Subscription SampleStore::observeUndoStacks(std::function<void()> callback) {
    return history_.stacksChanged.subscribe(std::move(callback));
}

// This subscribes to the store's own signal, separate from history_.stacksChanged, which
// observeUndoStacks follows.
platform::Subscription SampleStore::observeUndoAvailability(std::function<void()> callback) {
    return undoAvailabilityChanged_.subscribe(std::move(callback));
}

double SampleStore::lastEditDate() const { return history_.lastEditDate(); }

void SampleStore::setLastEditDate(double date) { history_.setLastEditDate(date); }

} // namespace kep
