/*
 * Builds an undo snapshot by copying both documents, then moving each slot's audio out of the
 * copied document into a shared buffer from the per-slot cache.
 */
#include "vst3/winui/Document/UndoSnapshot.h"

namespace kep::vst3::winui {

bool sameAudioBuffer(const std::optional<SampleBytes>& a, const std::optional<SampleBytes>& b) {
    // Both absent is true; exactly one absent is false.
    if (!a || !b) return !a && !b;
    return a->sharesBufferWith(*b);
}

UndoSnapshot::UndoSnapshot(const EditorDocument& current, const SequencerDocument& sequencerDocument,
                           const std::optional<std::string>& raw, const SequencerConfigOptions& options, bool present,
                           UndoAudioCache& cache)
    : document(current), sequencer(sequencerDocument), rawSequencerJson(raw), playOptions(options),
      sequencerPresent(present) {
    for (int k = 0; k < kEditorSlotCount; ++k) {
        EditorSlot& slot = document.slots[k];
        if (slot.sample_data.empty()) {
            // An empty slot clears its cache entry, so a later sample is never matched to stale
            // audio.
            cache.buffers[k].reset();
            cache.keys[k].clear();
        } else {
            // Recognised by id and size without comparing the bytes: edits that change audio give it
            // a new sample id.
            const auto& cached = cache.buffers[k];
            // Reused only when the id and the byte count both match; the bytes themselves are
            // never compared.
            const bool reuse = cached && cached->size() == slot.sample_data.size() && cache.keys[k] == slot.sample_id;
            if (!reuse) {
                cache.buffers[k] = slot.sample_data;
                cache.keys[k] = slot.sample_id;
            }
        }
        audio[k] = cache.buffers[k];
        // Emptying the copy keeps the invariant that the snapshot's document holds no audio bytes.
        slot.sample_data = SampleBytes();
    }
}

} // namespace kep::vst3::winui
