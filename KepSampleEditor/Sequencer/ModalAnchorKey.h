#pragma once

#include "KepSampleEditor/Sequencer/AnchorPreference.h"
#include "Shared/SequencerStore/SequencerStoreEnums.h"

namespace kep {

// Where each sequencer dialog opens from: the opener publishes its bounds under the dialog's kind
// (the top bar's note-pool control, the track header's chord and settings controls ...), and the
// modal host resolves them.
using ModalAnchorKey = AnchorPreference<KepModal>;

}  // namespace kep
