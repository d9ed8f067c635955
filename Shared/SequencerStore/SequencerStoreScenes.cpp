// Scenes as chord memory and pattern presets, the chord clipboard, the notes pool and its input
// mode, the scene settings and the scene editor of the embedded sequencer.

#include "Shared/SequencerStore/SequencerStore.h"

#include "Shared/Sequencer/Resolution.h"
#include "platform/Text.h"

#include <algorithm>

namespace kep {

namespace {

ChordPreset blankScene(std::vector<int64_t> chord = {})
{
    ChordPreset scene;
    scene.chord = std::move(chord);
    return scene; // empty name, six empty slots
}

// Sorts and drops repeats, so {64, 60, 64} becomes {60, 64}.
std::vector<int64_t> sortedUnique(std::vector<int64_t> notes)
{
    std::sort(notes.begin(), notes.end());
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
    return notes;
}

} // namespace

// ---------------------------------------------------------------------------------------------------- helpers

bool SequencerStore::isSceneIndex(int64_t index) const
{
    return index >= 0 && index < static_cast<int64_t>(preset().chordPresets.size());
}

void SequencerStore::storeNotesPool(Preset& document, std::vector<int64_t> pool) const
{
    // With the pool following the scene, the active scene keeps the same chord.
    const int64_t scene = activeSceneIndex();
    if (document.notesPoolInput == NotesPoolInput::internalChord && scene >= 0
        && scene < static_cast<int64_t>(document.chordPresets.size()))
        document.chordPresets[static_cast<size_t>(scene)].chord = pool;
    // The scene takes a copy before the pool is moved in, so both end up with the same notes.
    document.notesPool = std::move(pool);
}

// Each edit works on a copy that replaces the preset once, all inside one undo step labelled by
// the caller.
void SequencerStore::editDocument(const std::string& label, const std::function<void(Preset&)>& edit)
{
    beginUndoTransaction(label);
    Preset next = preset();
    edit(next);
    preset.set(std::move(next));
    endUndoTransaction();
}

// ---------------------------------------------------------------------------------------------------- notes pool

void SequencerStore::setNotesPoolInput(NotesPoolInput input)
{
    sceneCopyToActive.set(false); // each write restarts the arms' timeout
    sceneSwapWithActive.set(false);
    // The mode change on its own forms one undo step.
    beginUndoTransaction("Input mode");
    applyNotesPoolInput(input);
    endUndoTransaction();
    // Switching to MIDI input keeps the latch and the current pattern selection.
    if (input == NotesPoolInput::midiIn)
        return;
    // Switching to any other mode turns the latch off and forgets the latched notes.
    if (notesPoolMIDILatchEnabled()) {
        notesPoolMIDILatchEnabled.set(false);
        incomingMIDILatchedNotes.clear();
    }
    // The active scene's slots are applied again, releasing tracks whose pattern can no longer
    // sound.
    if (isSceneIndex(activeSceneIndex()))
        applyScenePatternSlots(preset().chordPresets[static_cast<size_t>(activeSceneIndex())].patterns, true, true);
}

void SequencerStore::toggleNotesPoolNote(int64_t note)
{
    editDocument("Edit notes pool", [this, note](Preset& document) {
        std::vector<int64_t> pool = document.notesPool;
        // A note already in the pool is removed; otherwise it is added and the pool is re-sorted.
        // The note is not range-checked.
        if (const auto it = std::find(pool.begin(), pool.end(), note); it != pool.end()) {
            pool.erase(it);
        } else {
            pool.push_back(note);
            std::sort(pool.begin(), pool.end());
        }
        storeNotesPool(document, std::move(pool));
    });
}

bool SequencerStore::moveNotesPoolNote(int64_t from, int64_t to)
{
    const auto& pool = preset().notesPool;
    const auto has = [&pool](int64_t note) { return std::find(pool.begin(), pool.end(), note) != pool.end(); };
    // Moving from a missing note, or onto an occupied one, is refused without an undo step, so the
    // pool never gains a duplicate. For example, {60, 64, 67} with 64 moved to 65 gives {60, 65,
    // 67}.
    if (from == to || !has(from) || has(to))
        return false;
    editDocument("Move note", [this, from, to](Preset& document) {
        std::vector<int64_t> moved = document.notesPool;
        moved.erase(std::find(moved.begin(), moved.end(), from));
        moved.push_back(to);
        std::sort(moved.begin(), moved.end());
        storeNotesPool(document, std::move(moved));
    });
    return true;
}

void SequencerStore::shiftChord(int64_t offset)
{
    // A zero offset returns before any undo step is opened.
    if (offset == 0)
        return;
    editDocument(offset < 0 ? "Shift chord left" : "Shift chord right", [this, offset](Preset& document) {
        std::vector<int64_t> shifted;
        for (int64_t note : document.notesPool) {
            // The sum is taken in 128 bits so no offset can overflow before clamping to 0..127.
            // For example, {120, 125} shifted by 10 clamps to 127 twice and leaves {127}.
            const __int128 moved = __int128(note) + offset;
            shifted.push_back(moved < 0 ? 0 : moved > 127 ? 127 : static_cast<int64_t>(moved));
        }
        storeNotesPool(document, sortedUnique(std::move(shifted))); // notes meeting at a bound become one
    });
}

void SequencerStore::setNotesPoolMIDILatchEnabled(bool on)
{
    // A repeated call with the same value does nothing, so the latched notes survive it.
    if (notesPoolMIDILatchEnabled() == on)
        return;
    notesPoolMIDILatchEnabled.set(on);
    incomingMIDILatchedNotes.clear();
    if (on) {
        // Turning the latch on seeds it with every note currently held on MIDI input. Turning it
        // off leaves it empty.
        for (const auto& [note, count] : incomingMIDINoteCountByNote)
            incomingMIDILatchedNotes.insert(note);
    }
    syncNotesPoolFromMIDIInput();
}

// ---------------------------------------------------------------------------------------------------- chords of scenes

void SequencerStore::storeChordToScene(int64_t n)
{
    if (!isSceneIndex(n))
        return;
    editDocument("Store chord to scene", [n](Preset& document) {
        // The scene stores the pool sorted and without repeats.
        document.chordPresets[static_cast<size_t>(n)].chord = sortedUnique(document.notesPool);
    });
}

void SequencerStore::selectChord(int64_t n)
{
    if (!isSceneIndex(n))
        return;
    dropPendingSceneSelection();
    // The scene becomes active before the edit, and its chord then replaces the pool in one undo
    // step.
    activeSceneIndex.set(n);
    editDocument("Select chord", [n](Preset& document) {
        document.notesPool = document.chordPresets[static_cast<size_t>(n)].chord;
    });
}

void SequencerStore::copyActiveSceneChord()
{
    const Preset& document = preset();
    // In MIDI input mode, the clipboard gets the live pool as a blank scene with no name and no
    // slots. Otherwise the active scene is copied whole.
    if (document.notesPoolInput == NotesPoolInput::midiIn) {
        chordClipboard = blankScene(document.notesPool);
        return;
    }
    // An invalid active scene leaves the clipboard as it was.
    if (isSceneIndex(activeSceneIndex()))
        chordClipboard = document.chordPresets[static_cast<size_t>(activeSceneIndex())];
}

void SequencerStore::toggleSceneCopyArm()
{
    // The copy and swap arms exclude each other: arming one disarms the other. Arming copy also
    // takes the clipboard at that moment.
    if (sceneCopyToActive()) {
        sceneCopyToActive.set(false);
        restartSceneArmTimeout();
        return;
    }
    sceneSwapWithActive.set(false);
    restartSceneArmTimeout();
    copyActiveSceneChord();
    sceneCopyToActive.set(true);
    restartSceneArmTimeout();
}

void SequencerStore::toggleSceneSwapArm()
{
    if (sceneSwapWithActive()) {
        sceneSwapWithActive.set(false);
        restartSceneArmTimeout();
        return;
    }
    sceneCopyToActive.set(false);
    restartSceneArmTimeout();
    sceneSwapWithActive.set(true);
    restartSceneArmTimeout();
}

bool SequencerStore::pasteChordToScene(int64_t n)
{
    // Returns false without an edit when nothing has been copied or the target scene does not
    // exist.
    if (!chordClipboard || !isSceneIndex(n))
        return false;
    // The clipboard is copied out first, so the edit works from a fixed value.
    const ChordPreset pasted = *chordClipboard;
    // Pasting to any scene other than the active one only replaces that scene.
    if (n != activeSceneIndex()) {
        editDocument("Paste chord to scene",
                     [n, &pasted](Preset& document) { document.chordPresets[static_cast<size_t>(n)] = pasted; });
        return true;
    }
    // Pasting onto the active scene also replaces the pool, queues a global note release and
    // applies the pasted slots at once.
    pendingAppPlayGlobalNoteRelease = true;
    editDocument("Paste chord", [n, &pasted](Preset& document) {
        document.chordPresets[static_cast<size_t>(n)] = pasted;
        document.notesPool = pasted.chord;
    });
    applyScenePatternSlots(pasted.patterns, true, true);
    return true;
}

bool SequencerStore::swapChordScenes(int64_t n)
{
    const int64_t active = activeSceneIndex();
    // Both the active scene and the target must exist.
    if (!isSceneIndex(active) || !isSceneIndex(n))
        return false;
    // Swapping a scene with itself counts as done and adds no undo step.
    if (n == active)
        return true;
    editDocument("Swap chord scenes", [n, active](Preset& document) {
        std::swap(document.chordPresets[static_cast<size_t>(n)], document.chordPresets[static_cast<size_t>(active)]);
    });
    return true;
}

void SequencerStore::clearActiveSceneChord()
{
    pendingAppPlayGlobalNoteRelease = true;
    const int64_t active = activeSceneIndex();
    // The pool is cleared even when the active scene is invalid.
    editDocument("Clear chord", [this, active](Preset& document) {
        if (isSceneIndex(active))
            document.chordPresets[static_cast<size_t>(active)] = blankScene();
        document.notesPool.clear();
    });
    // Every slot here is empty, so every track goes to pattern 1, and tracks whose pattern then
    // cannot sound are released.
    applyScenePatternSlots(ScenePatternSlots(ChordPreset::kSlotCount), true, true);
}

// ---------------------------------------------------------------------------------------------------- scene settings

void SequencerStore::setResyncOnNewScene(bool on)
{
    // An unchanged value adds no undo step.
    if (preset().resyncOnNewScene == on)
        return;
    editDocument("Scene resync", [on](Preset& document) { document.resyncOnNewScene = on; });
}

void SequencerStore::setSceneLaunchResolution(int64_t value)
{
    // The value is normalized before comparing, so input that normalizes to the current resolution
    // adds no undo step.
    const int64_t resolution = normalizedLaunchResolution(value);
    if (preset().sceneLaunchResolution == resolution)
        return;
    editDocument("Scene launch", [resolution](Preset& document) { document.sceneLaunchResolution = resolution; });
}

// ---------------------------------------------------------------------------------------------------- pattern slots

bool SequencerStore::isSceneColumn(int64_t column) const
{
    // Columns run 0 to 5 at most and never reach the effective track count.
    return column >= 0 && column <= 5 && column < effectiveTrackCount();
}

std::optional<int64_t> SequencerStore::activeScenePatternSlot(int64_t column) const
{
    if (!isSceneColumn(column) || !isSceneIndex(activeSceneIndex()))
        return std::nullopt;
    const ScenePatternSlots& slots = preset().chordPresets[static_cast<size_t>(activeSceneIndex())].patterns;
    // An empty slot and an out-of-range column both return nullopt.
    return column < static_cast<int64_t>(slots.size()) ? slots[static_cast<size_t>(column)] : std::nullopt;
}

void SequencerStore::setScenePattern(int64_t column, int64_t pattern, bool clear)
{
    // Unless clearing, patterns must be 1 to 8; clearing ignores the pattern argument.
    if (!isSceneColumn(column) || (!clear && (pattern < 1 || pattern > 8)))
        return;
    const int64_t active = activeSceneIndex();
    editDocument("Chord pattern", [this, active, column, pattern, clear](Preset& document) {
        // The scene is checked inside the edit, so an invalid active scene still opens and closes
        // an undo step with no change.
        if (!isSceneIndex(active))
            return;
        ScenePatternSlots& slots = document.chordPresets[static_cast<size_t>(active)].patterns;
        if (column < static_cast<int64_t>(slots.size()))
            slots[static_cast<size_t>(column)] = clear ? std::nullopt : std::optional<int64_t>(pattern);
    });
    // The new pattern plays at once, not on the launch grid.
    if (!clear && selectTrackPattern(pattern, column))
        refreshAfterPatternSelection(column);
}

std::string SequencerStore::sceneDisplayName(int64_t index) const
{
    // A named scene shows its name. An unnamed scene, or an out-of-range index, falls back to its
    // number, so index 2 gives "Scene 3".
    if (isSceneIndex(index)) {
        const std::string& name = preset().chordPresets[static_cast<size_t>(index)].name;
        if (!name.empty())
            return name;
    }
    // Counted from 1; computed without overflow for any index.
    const std::string number =
        index >= 0 ? std::to_string(static_cast<uint64_t>(index) + 1) : std::to_string(index + 1);
    return "Scene " + number;
}

// ---------------------------------------------------------------------------------------------------- scene editor

void SequencerStore::openSceneEditor(int64_t n)
{
    if (!isSceneIndex(n))
        return;
    // The draft name starts from the scene's name with no pattern chosen; the index is set last.
    drumsSceneEditorName.set(preset().chordPresets[static_cast<size_t>(n)].name);
    drumsSceneEditorPattern.set(std::nullopt);
    drumsSceneEditorIndex.set(n);
}

void SequencerStore::closeSceneEditor()
{
    drumsSceneEditorIndex.set(std::nullopt);
    drumsSceneEditorName.set("");
    drumsSceneEditorPattern.set(std::nullopt);
}

void SequencerStore::commitSceneEditor()
{
    // The drafts are read before closeSceneEditor clears them.
    const std::optional<int64_t> index = drumsSceneEditorIndex();
    if (!index)
        return;
    // The name is trimmed and cut to ChordPreset::kMaxNameCharacters graphemes.
    const std::string name =
        platform::prefixGraphemes(platform::trimmed(drumsSceneEditorName()), ChordPreset::kMaxNameCharacters);
    const std::optional<int64_t> pattern = drumsSceneEditorPattern();
    closeSceneEditor();
    const int64_t n = *index;
    // The index is checked again against the current preset.
    if (!isSceneIndex(n))
        return;
    // An unchanged name with no pattern chosen closes the editor without an undo step.
    if (name == preset().chordPresets[static_cast<size_t>(n)].name && !pattern)
        return;
    // The undo label reflects whether a pattern was chosen.
    editDocument(pattern ? "Scene patterns" : "Rename scene", [n, &name, pattern](Preset& document) {
        ChordPreset& scene = document.chordPresets[static_cast<size_t>(n)];
        scene.name = name;
        if (!pattern)
            return;
        // Columns without a track keep their slots.
        for (size_t t = 0; t < scene.patterns.size() && t < document.tracks.size(); ++t)
            scene.patterns[t] = *pattern;
    });
    // Only the active scene's new slots take effect at once.
    if (pattern && n == activeSceneIndex())
        applyScenePatternSlots(preset().chordPresets[static_cast<size_t>(n)].patterns, true, true);
}

} // namespace kep
