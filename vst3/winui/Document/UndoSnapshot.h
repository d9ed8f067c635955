#pragma once
// One entry of the drawn editor's undo history: the whole document as it was after an edit. Slot
// audio is not copied: each snapshot holds the slots' shared, immutable sample buffers.

#include <array>
#include <optional>
#include <string>

#include "engine/SequencerDocument.h"
#include "vst3/winui/Document/EditorDocument.h"

namespace kep::vst3::winui {

// For each slot, the audio buffer last recorded or restored and the sample id it was taken under.
// A slot whose id and byte size still match reuses the cached buffer, so unchanged audio is never
// held twice by the history.
struct UndoAudioCache {
    std::array<std::optional<SampleBytes>, kEditorSlotCount> buffers;
    std::array<std::string, kEditorSlotCount> keys;
};

class UndoSnapshot {
public:
    UndoSnapshot() = default;
    // Captures the state and refreshes the audio cache.
    UndoSnapshot(const EditorDocument& document, const SequencerDocument& sequencer,
                 const std::optional<std::string>& rawSequencerJson, const SequencerConfigOptions& playOptions,
                 bool sequencerPresent, UndoAudioCache& cache);

    UndoSnapshot(UndoSnapshot&&) noexcept = default;
    UndoSnapshot& operator=(UndoSnapshot&&) noexcept = default;
    UndoSnapshot(const UndoSnapshot&) = default;
    UndoSnapshot& operator=(const UndoSnapshot&) = default;

    EditorDocument document;  // every slot's sample_data empty
    std::array<std::optional<SampleBytes>, kEditorSlotCount> audio;
    SequencerDocument sequencer;
    std::optional<std::string> rawSequencerJson;
    SequencerConfigOptions playOptions;
    bool sequencerPresent = false;
};

// True when both are absent or both hold the same buffer.
bool sameAudioBuffer(const std::optional<SampleBytes>& a, const std::optional<SampleBytes>& b);

} // namespace kep::vst3::winui
