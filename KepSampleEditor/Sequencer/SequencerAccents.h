#pragma once
// The accent colours the sequencer's layers hand to their menus and dialogs.

#include "ui/Color.h"

#include <cstdint>
#include <optional>

namespace kep {

class SequencerStore;
struct StepsDialogRequest;

// The global accent of the default skin (#CBCACB).
ui::Color sequencerGlobalAccent();
// A track's accent; for an index without a track, the default skin's colour of that position.
ui::Color sequencerTrackAccent(const SequencerStore& store, int64_t trackIndex);
// The accent of the effective active track.
ui::Color sequencerActiveTrackAccent(const SequencerStore& store);
// What a dialog request asks for: the global accent, or its own colour; none leaves the choice to
// the caller (the active track's accent, or the inherited one).
std::optional<ui::Color> dialogRequestAccent(const StepsDialogRequest& request);

}  // namespace kep
