// Moving a track's playing material: copying it onto another track, clearing it, the track clipboard
// payload of the sampler's slot clipboard, and the pattern clipboard, swap and clear of the patterns row.

#include "Shared/SequencerStore/SequencerStore.h"

#include "Shared/SequencerStore/PatternEditing.h"
#include "Shared/SequencerStore/TrackClipboardPayload.h"

#include <algorithm>

namespace kep {

namespace {

// Only pattern numbers 1..8 name a pattern; anything else in a slot counts as empty.
std::optional<int64_t> validSlot(std::optional<int64_t> slot)
{
    // Examples: a stored 0 or 9 comes back as nullopt, so callers treat the slot as empty, while 3
    // passes through unchanged.
    return slot && *slot >= 1 && *slot <= 8 ? slot : std::nullopt;
}

} // namespace

// ---------------------------------------------------------------------------------------------------- track transfer

bool SequencerStore::isTrackIndex(int64_t index) const
{
    // The signed comparison rejects negative indices before any cast to size_t, and an empty track
    // list makes every index invalid.
    return index >= 0 && index < static_cast<int64_t>(preset().tracks.size());
}

// Copies the source's patterns, output chord and both control targets onto the target column,
// keeping the target's own id. It also sets that column's slot in each scene from slots and makes
// the target's selection follow the active scene. It opens no undo transaction of its own, so
// callers wrap it in one.
void SequencerStore::applyTrackPatterns(const Track& source, const ScenePatternSlots& slots, int64_t target)
{
    if (!isTrackIndex(target))
        return;
    // isTrackIndex has checked that target is non-negative, so this cast keeps its value.
    const auto column = static_cast<size_t>(target);
    // All of the edits are made on a copy, and the whole change goes out in the single preset
    // write below.
    Preset next = preset();
    Track& track = next.tracks[column];
    track.patterns = source.patterns;
    track.outputChord = source.outputChord;
    track.controlATarget = source.controlATarget;
    track.controlBTarget = source.controlBTarget;
    // Stops at the shorter of the scene list and slots, so scenes past the end of slots keep their
    // current value for this column. Invalid pattern numbers are stored as empty.
    for (size_t i = 0; i < next.chordPresets.size() && i < slots.size(); ++i) {
        ScenePatternSlots& sceneSlots = next.chordPresets[i].patterns;
        // A scene whose slot list is too short to reach this column is left unchanged.
        if (column < sceneSlots.size())
            sceneSlots[column] = validSlot(slots[i]);
    }
    // The id is read before preset.set moves next away, because track refers into next.
    const TrackID id = track.id;
    const int64_t scene = activeSceneIndex();
    std::optional<int64_t> followed;
    if (scene >= 0 && scene < static_cast<int64_t>(next.chordPresets.size())) {
        const ScenePatternSlots& active = next.chordPresets[static_cast<size_t>(scene)].patterns;
        if (column < active.size()) {
            const std::optional<int64_t> slot = validSlot(active[column]);
            // An empty or invalid slot selects pattern 0, and slot 3 selects index 2. When there
            // is no active scene in range, followed stays empty and the selection is left alone.
            followed = slot ? *slot - 1 : 0;
        }
    }
    preset.set(std::move(next));
    // The track's selection follows the active scene's slot of its column.
    if (followed && *followed != selectedPatternIndexOfTrack(id))
        writeSelectionPattern(id, *followed);
}

// Nothing happens when either index is invalid or a track would be copied onto itself.
void SequencerStore::copyTrackPatterns(int64_t source, int64_t target)
{
    if (!isTrackIndex(source) || !isTrackIndex(target) || source == target)
        return;
    // Notes sounding on the target are released before its material is replaced.
    requestNoteRelease(target, false);
    const Preset& document = preset();
    // The track is taken by value, and the slots are built by value below, so both stay valid
    // after applyTrackPatterns replaces the preset that document refers to.
    const Track copy = document.tracks[static_cast<size_t>(source)];
    ScenePatternSlots slots;
    // Builds one entry per scene, in scene order: the source column's slot, or empty where the
    // scene has no such column. applyTrackPatterns pairs these entries with the scenes by index.
    for (const ChordPreset& scene : document.chordPresets) {
        const auto column = static_cast<size_t>(source);
        slots.push_back(column < scene.patterns.size() ? scene.patterns[column] : std::nullopt);
    }
    beginUndoTransaction("Copy track patterns");
    applyTrackPatterns(copy, slots, target);
    endUndoTransaction();
}

// Puts the track back to Track::kPatternCount default patterns, with no output chord and both
// control targets off. The scene slots are untouched. It neither releases notes nor opens an undo
// transaction; clearTrackPatterns adds both.
void SequencerStore::resetTrackPatterns(int64_t index)
{
    if (!isTrackIndex(index))
        return;
    Preset next = preset();
    Track& track = next.tracks[static_cast<size_t>(index)];
    // assign replaces however many patterns were there, so the count afterwards is exactly
    // Track::kPatternCount.
    track.patterns.assign(Track::kPatternCount, Pattern::makeDefault());
    track.outputChord.clear();
    track.controlATarget = ControlTarget::off;
    track.controlBTarget = ControlTarget::off;
    preset.set(std::move(next));
}

void SequencerStore::clearTrackPatterns(int64_t index)
{
    if (!isTrackIndex(index))
        return;
    requestNoteRelease(index, false);
    beginUndoTransaction("Clear track patterns");
    resetTrackPatterns(index);
    endUndoTransaction();
}

// Encodes the track together with its scene slots as the bytes of the encoded text. The result is
// nullopt when fromDocument yields no payload or when encode throws.
std::optional<SequencerStore::Bytes> SequencerStore::trackClipboardPayload(int64_t index) const
{
    const auto payload = TrackClipboardPayload::fromDocument(preset(), index);
    if (!payload)
        return std::nullopt;
    try {
        const std::string text = payload->encode();
        return Bytes(text.begin(), text.end());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Does nothing when the target is invalid, the bytes do not decode, or the payload's version is
// newer than kCurrentVersion.
void SequencerStore::pasteTrackClipboardPayload(std::span<const uint8_t> bytes, int64_t target)
{
    if (!isTrackIndex(target))
        return;
    auto payload = TrackClipboardPayload::decode(bytes);
    if (!payload || payload->version > TrackClipboardPayload::kCurrentVersion)
        return;
    requestNoteRelease(target, false);
    // Every pattern gets all ten lanes, and the track exactly the 8 patterns it can select.
    std::vector<Pattern>& patterns = payload->track.patterns;
    // Extra patterns are cut down to the first Track::kPatternCount, and padPatterns then deals
    // with a shorter list.
    patterns.resize(std::min(patterns.size(), Track::kPatternCount));
    payload->track.padPatterns();
    // This runs after padding, so patterns added by padPatterns are completed as well.
    for (Pattern& pattern : patterns)
        pattern.fillMissingLanes();
    beginUndoTransaction("Paste track patterns");
    // The payload's scene slots pass through validSlot inside applyTrackPatterns, so numbers
    // outside 1..8 arrive as empty slots.
    applyTrackPatterns(payload->track, payload->scenePatterns, target);
    endUndoTransaction();
}

// ---------------------------------------------------------------------------------------------------- pattern clipboard

void SequencerStore::togglePatternCopyToActive()
{
    // A tap while copy is armed disarms it. Arming copy first disarms swap, so at most one of the
    // two is armed at a time. The selected pattern is taken into the clipboard when copy is armed.
    if (patternCopyToActive()) {
        patternCopyToActive.set(false); // each write restarts the arms' timeout
        return;
    }
    patternSwapWithActive.set(false);
    // With no selected pattern the clipboard keeps its earlier content, and copy is still armed.
    if (const Pattern* pattern = selectedPattern())
        patternClipboard = *pattern;
    patternCopyToActive.set(true);
}

void SequencerStore::togglePatternSwapWithActive()
{
    // Mirrors togglePatternCopyToActive, except that arming swap leaves the clipboard untouched.
    if (patternSwapWithActive()) {
        patternSwapWithActive.set(false);
        return;
    }
    patternCopyToActive.set(false);
    patternSwapWithActive.set(true);
}

// Returns false without any change when the clipboard is empty, the track index is invalid, or
// patternIndex names no pattern. With select set, the track becomes active and the pattern becomes
// selected, with the active scene's slot following, before the paste.
bool SequencerStore::pastePattern(int64_t trackIndex, int64_t patternIndex, bool select)
{
    if (!patternClipboard || !isTrackIndex(trackIndex))
        return false;
    const Track& track = preset().tracks[static_cast<size_t>(trackIndex)];
    if (!track.patternAt(patternIndex))
        return false;
    const TrackID id = track.id;
    if (select) {
        activeTrackIndex.set(trackIndex);
        clampActiveTrackIndex();
        // selectTrackPattern takes a 1-based pattern number, so index 2 is passed as 3.
        if (selectTrackPattern(patternIndex + 1, trackIndex)) {
            storeActiveScenePatternSlot(id, patternIndex);
            requestNoteRelease(trackIndex, false);
        }
    }
    // Overwriting the pattern the track currently has selected releases that track's sounding
    // notes.
    if (patternIndex == selectedPatternIndexOfTrack(id))
        requestNoteRelease(trackIndex, false);
    const Pattern pasted = *patternClipboard; // the clipboard stays for further pastes
    beginUndoTransaction("Paste pattern");
    // The preset is read again here because the selection steps above may already have written it;
    // the earlier track reference is not used after those writes.
    Preset next = preset();
    *next.tracks[static_cast<size_t>(trackIndex)].patternAt(patternIndex) = pasted;
    preset.set(std::move(next));
    endUndoTransaction();
    return true;
}

// Swaps the selected pattern of the effective active track with the pattern at targetIndex. It
// returns false when either index names no pattern, and true without changing anything when the
// two are equal.
bool SequencerStore::swapPatterns(int64_t targetIndex)
{
    const int64_t t = effectiveActiveTrackIndex();
    if (!isTrackIndex(t))
        return false;
    const Track& track = preset().tracks[static_cast<size_t>(t)];
    const int64_t selected = selectedPatternIndex();
    if (!track.patternAt(targetIndex) || !track.patternAt(selected))
        return false;
    if (targetIndex == selected)
        return true;
    const TrackID id = track.id;
    // The pattern being edited stays selected at its new place.
    selectTrackPattern(targetIndex + 1, t);
    // The active scene's slot follows the selection to targetIndex.
    storeActiveScenePatternSlot(id, targetIndex);
    requestNoteRelease(t, false);
    beginUndoTransaction("Swap patterns");
    // The preset is read again because the selection writes above may have replaced it.
    Preset next = preset();
    auto& patterns = next.tracks[static_cast<size_t>(t)].patterns;
    std::swap(patterns[static_cast<size_t>(selected)], patterns[static_cast<size_t>(targetIndex)]);
    preset.set(std::move(next));
    endUndoTransaction();
    return true;
}

// Does nothing without a selected pattern. Otherwise it releases the active track's notes and
// replaces the pattern with Pattern::makeDefault inside one undo step.
void SequencerStore::clearSelectedPattern()
{
    if (!selectedPattern())
        return;
    requestNoteRelease(effectiveActiveTrackIndex(), false);
    beginUndoTransaction("Clear pattern");
    editSelectedPattern([](Pattern& pattern, const Track&) { pattern = Pattern::makeDefault(); });
    endUndoTransaction();
}

void SequencerStore::confirmClearPattern()
{
    StepsDialogRequest request = StepsDialogRequest::make(StepsDialogRequest::Kind::confirm, "Clear pattern",
                                                          "Clear the pattern ?", "Clear", "Cancel");
    // The callback calls clearSelectedPattern, so the pattern cleared is the one selected when the
    // dialog is confirmed, not the one selected when it was opened.
    request.onConfirm = weaklyWithText([](SequencerStore& store, const std::string&) { store.clearSelectedPattern(); });
    dialog.set(std::move(request));
}

// An invalid track index, or a pattern index that names no pattern, counts as empty.
bool SequencerStore::isPatternEmpty(int64_t trackIndex, int64_t patternIndex) const
{
    if (!isTrackIndex(trackIndex))
        return true;
    const Pattern* pattern = preset().tracks[static_cast<size_t>(trackIndex)].patternAt(patternIndex);
    return !pattern || PatternEditing::isEmpty(*pattern);
}

} // namespace kep
