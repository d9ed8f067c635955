// Adopting and encoding whole documents, and the per-track pattern indices saved with them.

#include "Shared/SequencerStore/SequencerStore.h"

#include "Shared/Sequencer/PresetJson.h"

#include <algorithm>

namespace kep {

// Returns the document after applyAdoptionRules, together with the scene to activate and the
// normalized per-track pattern indices. In internalChord mode the notes pool comes from that
// scene's chord; otherwise no scene index is stored and the pool is empty at start or holds the
// current MIDI input notes.
SequencerStore::Adoption SequencerStore::normalizedForAdoption(Preset document, bool atStart) const
{
    // Exactly 8 scenes, swing and launch resolutions in range, 8 patterns per track, unique ids.
    document.applyAdoptionRules();

    Adoption adoption;
    if (document.notesPoolInput == NotesPoolInput::internalChord) {
        const int64_t stored = document.currentSceneIndex.value_or(-1);
        const int64_t scenes = static_cast<int64_t>(document.chordPresets.size());
        // Examples with 8 scenes: a missing index (read as -1) gives 0, a stored 5 stays 5, and a
        // stored 8 gives 0.
        adoption.sceneIndex = stored >= 0 && stored < scenes ? stored : 0;
        document.currentSceneIndex = adoption.sceneIndex;
        // With no scenes the pool is made empty instead of indexing an empty list.
        document.notesPool = scenes > 0 ? document.chordPresets[static_cast<size_t>(adoption.sceneIndex)].chord
                                        : std::vector<int64_t>{};
    } else {
        document.currentSceneIndex = std::nullopt;
        adoption.sceneIndex = 0;
        // At start no MIDI input is read; later adoptions take the notes currently held or
        // latched.
        document.notesPool = atStart ? std::vector<int64_t>{} : midiInputNotes();
    }
    adoption.trackPatternIndices =
        normalizedTrackPatternIndices(document.currentTrackPatternIndices, document.tracks.size());
    adoption.document = std::move(document);
    return adoption;
}

// Resets pending launches, MIDI recording, the arms, selections and open modal state, then adopts
// the normalized document. With recordUndo the adopted document is pushed onto the history under
// label; otherwise resetHistory starts a fresh history; with neither, the history is left as it
// is.
void SequencerStore::replaceDocument(Preset document, bool resetHistory, bool recordUndo, const std::string& label)
{
    dropPendingSceneSelection();
    clearPendingPatternSelection(true);
    resetMIDIRecordState(true);

    Adoption adoption = normalizedForAdoption(std::move(document), false);
    // This copy is kept for the undo history, because adoption.document is moved into the preset
    // on the next line.
    const Preset adopted = adoption.document;
    preset.set(std::move(adoption.document));
    activeTrackIndex.set(0);
    clampActiveTrackIndex();
    activeSceneIndex.set(adoption.sceneIndex);

    // Each write restarts its pair's timeout, which finds nothing armed.
    patternCopyToActive.set(false);
    patternSwapWithActive.set(false);
    sceneCopyToActive.set(false);
    sceneSwapWithActive.set(false);

    // Selections are emptied first, so only tracks that have a saved index get an entry from
    // applyTrackPatternIndices.
    selections.set({});
    if (adoption.trackPatternIndices)
        applyTrackPatternIndices(adoption.trackPatternIndices);
    lastStepMode.set(std::nullopt);
    activeModal.set(std::nullopt); // its observer closes what the modal left open
    dialog.set(std::nullopt);
    dropdown.set(std::nullopt);

    if (recordUndo) {
        history_.push(adopted, label);
        if (drumsDidPushUndoStep)
            drumsDidPushUndoStep();
    } else if (resetHistory) {
        // The fresh history starts from the adopted document, not from the one before
        // loadUserPreferences runs.
        history_ = UndoHistory::startingWith(adopted);
    }

    // May give the tracks the shared colour and CC numbers after the snapshot above was taken.
    loadUserPreferences();
    // Runs after the history changes above, so the undo flags reflect the new history.
    updateUndoFlags();
    refreshAppPlayConfiguration(false, {});
    sendTrackLiveControlValues();
    if (hostedPreservedStateBlob)
        presentPreservedStateNotice();
}

// Encodes a copy of the preset under the version tag set below. The active scene is saved only in
// internalChord mode and only when it is in range, and the selections are saved as clamped pattern
// indices. An encoding exception yields nullopt.
std::optional<SequencerStore::Bytes> SequencerStore::encodeDocument() const
{
    Preset copy = preset();
    copy.version = "v14";
    const bool internal = copy.notesPoolInput == NotesPoolInput::internalChord;
    const int64_t scene = activeSceneIndex();
    if (internal && scene >= 0 && scene < static_cast<int64_t>(copy.chordPresets.size()))
        copy.currentSceneIndex = scene;
    else
        copy.currentSceneIndex = std::nullopt;
    copy.currentTrackPatternIndices = trackPatternIndicesForSave();
    copy.notesPool.clear(); // rebuilt from the scene or the MIDI input on adoption
    try {
        const std::string text = PresetJson::encode(copy);
        return Bytes(text.begin(), text.end());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Produces one index per track, in track order. A track with no selection entry gets 0, and the
// index is clamped into the track's pattern count: a selection of 9 on 8 patterns saves 7. A track
// with no patterns saves 0.
std::vector<int64_t> SequencerStore::trackPatternIndicesForSave() const
{
    std::vector<int64_t> indices;
    const auto& current = selections();
    for (const Track& track : preset().tracks) {
        const auto count = static_cast<int64_t>(track.patterns.size());
        if (count == 0) {
            indices.push_back(0);
            continue;
        }
        const auto it = current.find(track.id);
        const int64_t pattern = it == current.end() ? 0 : it->second.pattern;
        indices.push_back(std::clamp<int64_t>(pattern, 0, count - 1));
    }
    return indices;
}

// Reverses trackPatternIndicesForSave. Each indexed track gets its clamped pattern and page 0, and
// tracks past the end of the list keep whatever selection they have. When normalization yields
// nullopt, nothing is written.
void SequencerStore::applyTrackPatternIndices(const std::optional<std::vector<int64_t>>& indices)
{
    const auto& tracks = preset().tracks;
    const std::vector<int64_t> normalized =
        normalizedTrackPatternIndices(indices, tracks.size()).value_or(std::vector<int64_t>{});
    auto next = selections();
    for (size_t k = 0; k < normalized.size() && k < tracks.size(); ++k) {
        const auto count = static_cast<int64_t>(tracks[k].patterns.size());
        const int64_t pattern = count == 0 ? 0 : std::clamp<int64_t>(normalized[k], 0, count - 1);
        next[tracks[k].id] = TrackSelection{pattern, 0};
    }
    selections.set(std::move(next));
}

// Clamps into the preset's swing range, so 200 becomes Preset::kMaxSwing. An unchanged value
// neither writes nor refreshes the play configuration. No undo transaction is opened here.
void SequencerStore::setSwingPercent(int64_t value)
{
    const int64_t v = std::clamp<int64_t>(value, Preset::kMinSwing, Preset::kMaxSwing);
    if (v == preset().swingPercent)
        return;
    Preset next = preset();
    next.swingPercent = v;
    preset.set(std::move(next));
    refreshAppPlayConfiguration(false, {});
}

} // namespace kep
