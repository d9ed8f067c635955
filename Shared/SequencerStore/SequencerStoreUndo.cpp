// The undo history: transactions around edits, undo, redo and the snapshot they show.

#include "Shared/SequencerStore/SequencerStore.h"

namespace kep {

// The label is kept only from the outermost call, and later nested calls just raise the depth, so
// begin("A") inside begin("B") still records one step labelled "B".
void SequencerStore::beginUndoTransaction(const std::string& label)
{
    // Only the outermost transaction names the step.
    if (txnDepth_ == 0)
        pendingLabel_ = label;
    txnDepth_ += 1;
}

// The depth falls back to zero only at the outermost end, and only then is one snapshot pushed. An
// end with no open transaction returns without touching the history.
void SequencerStore::endUndoTransaction()
{
    if (txnDepth_ <= 0)
        return;
    txnDepth_ -= 1;
    if (txnDepth_ > 0)
        return;
    // The pushed snapshot is the document as it stands after all the nested edits, so undo steps
    // back to the state recorded before the transaction began.
    history_.push(preset(), pendingLabel_);
    if (drumsDidPushUndoStep)
        drumsDidPushUndoStep();
    updateUndoFlags();
    // The skip flag is one-shot: the next outermost end clears it and leaves out only the refresh,
    // after the push and flag update have already run.
    if (skipNextAppPlayConfigurationRefresh) {
        skipNextAppPlayConfigurationRefresh = false;
        return;
    }
    refreshAppPlayConfiguration(false, {});
}

void SequencerStore::undo()
{
    // Index 0 holds the oldest stored state, so undo stops there. This is the same test as
    // canUndo().
    if (history_.index < 1)
        return;
    history_.index -= 1;
    restoreHistorySnapshot(history_.snapshots[static_cast<size_t>(history_.index)]);
}

void SequencerStore::redo()
{
    if (auto snapshot = history_.redo())
        restoreHistorySnapshot(*snapshot);
}

void SequencerStore::restoreHistorySnapshot(const Preset& document)
{
    // Pending scene and pattern selections are cleared before the document is replaced, so none of
    // them is applied to the restored state. The active track is clamped afterwards, against the
    // restored tracks.
    dropPendingSceneSelection();
    clearPendingPatternSelection(true);
    preset.set(document);
    clampActiveTrackIndex();
    updateUndoFlags();
    refreshAppPlayConfiguration(false, {});
}

// All steps are discarded, leaving the current document as the only "initial" state, so both flags
// end up false.
void SequencerStore::resetHistory()
{
    history_ = UndoHistory::startingWith(preset());
    updateUndoFlags();
}

void SequencerStore::updateUndoFlags()
{
    canUndo.set(history_.canUndo());
    canRedo.set(history_.canRedo());
}

void SequencerStore::dropPendingSceneSelection()
{
    pendingSceneSelectionIndex = std::nullopt;
    pendingSceneSelectionTargetSixteenthStep = std::nullopt;
    pendingSceneSelectionScheduledInHostedEngine = false;
    pendingSceneSelectionProgressValue.set(0.0);
}

} // namespace kep
