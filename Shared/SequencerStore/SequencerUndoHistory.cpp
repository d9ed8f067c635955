/*
 * Keeps whole documents and their labels in two parallel lists, with an index to the one shown.
 * Pushing after some undos first drops the redo tail, and redo only moves the index forward.
 */
#include "Shared/SequencerStore/SequencerUndoHistory.h"

namespace kep {

SequencerUndoHistory SequencerUndoHistory::startingWith(const Preset& document)
{
    SequencerUndoHistory history;
    history.snapshots.push_back(document);
    history.labels.emplace_back("initial");
    history.index = 0;
    return history;
}

void SequencerUndoHistory::push(const Preset& document, const std::string& label)
{
    // For example, with 5 states and index 2, states 3 and 4 are dropped before the new one is
    // appended.
    if (canRedo()) {
        const auto keep = static_cast<size_t>(index + 1);
        snapshots.resize(keep);
        labels.resize(keep);
    }
    snapshots.push_back(document);
    labels.push_back(label);
    index += 1;
    const auto count = static_cast<int64_t>(snapshots.size());
    // With 50 states and index 49, a push makes 51 and index 50. One oldest entry is erased and
    // the index goes back to 49, still the newest.
    if (count > limit) {
        const int64_t excess = count - limit;
        snapshots.erase(snapshots.begin(), snapshots.begin() + excess);
        labels.erase(labels.begin(), labels.begin() + excess);
        index -= excess;
    }
}

std::optional<Preset> SequencerUndoHistory::redo()
{
    if (!canRedo())
        return std::nullopt;
    index += 1;
    return snapshots[static_cast<size_t>(index)];
}

} // namespace kep
