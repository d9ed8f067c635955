#pragma once
// The sequencer's undo history: whole documents, oldest first, at most 50. Undo and redo only move
// the index and show a stored document; no edit is ever inverted.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Shared/Sequencer/Preset.h"

namespace kep {

struct SequencerUndoHistory {
    static constexpr int64_t limit = 50;

    std::vector<Preset> snapshots;
    std::vector<std::string> labels;
    int64_t index = 0;

    // A history whose only state is the document, labelled "initial".
    static SequencerUndoHistory startingWith(const Preset& document);

    // Drops the states to redo, appends the document and trims the oldest beyond the limit.
    void push(const Preset& document, const std::string& label);
    // The next state, or none at the newest.
    std::optional<Preset> redo();

    bool canUndo() const { return index > 0; }
    bool canRedo() const { return index < static_cast<int64_t>(snapshots.size()) - 1; }
};

} // namespace kep
