// Editing the pattern that the step editor shows: the lanes' queries, single steps and chord notes,
// and the whole-pattern commands (last step, reset, length, shift, rotation, direction, resolution).

#include "Shared/SequencerStore/SequencerStore.h"

#include "Shared/Sequencer/Resolution.h"
#include "Shared/SequencerStore/PatternEditing.h"

#include <algorithm>

namespace kep {

namespace {

// A step index is page * kStepsPerPage + column, so the four pages reachable from the views cover
// steps 0..63.
constexpr int64_t kStepsPerPage = 16;
constexpr int64_t kPageCount = 4;

// Edits to these two lanes are the ones followed by a patternProducesNotes check and, when it
// fails, a note release.
bool isGateOrTie(LaneKind kind)
{
    return kind == LaneKind::gate || kind == LaneKind::tie;
}

} // namespace

// ---------------------------------------------------------------------------------------------------- access

const Pattern* SequencerStore::selectedPattern() const
{
    const auto& tracks = preset().tracks;
    // Returns nullptr when the track index is past the end of the list or when patternAt finds
    // nothing at the selected index.
    const int64_t t = effectiveActiveTrackIndex();
    if (t >= static_cast<int64_t>(tracks.size()))
        return nullptr;
    return tracks[static_cast<size_t>(t)].patternAt(selectedPatternIndex());
}

// Performs the same lookup as selectedPattern, but inside a document copy that is about to be
// edited and written back.
Pattern* SequencerStore::selectedPatternIn(Preset& document) const
{
    const int64_t t = effectiveActiveTrackIndex();
    if (t >= static_cast<int64_t>(document.tracks.size()))
        return nullptr;
    return document.tracks[static_cast<size_t>(t)].patternAt(selectedPatternIndex());
}

std::optional<int64_t> SequencerStore::stepIndexForColumn(int64_t column) const
{
    // Pages and columns come from views; keep their sum inside the integers.
    const __int128 index = __int128(selectedPageIndex()) * kStepsPerPage + column;
    // Page 2, column 5 gives step 37. A negative column that makes the sum negative gives nullopt.
    if (index < 0 || index > INT64_MAX)
        return std::nullopt;
    return static_cast<int64_t>(index);
}

// Copies the preset, runs edit on the selected pattern in the copy together with its track, and
// writes the copy back once. It returns false with no write when there is no selected pattern. It
// opens no undo transaction, so callers wrap it.
bool SequencerStore::editSelectedPattern(const std::function<void(Pattern&, const Track&)>& edit)
{
    Preset next = preset();
    Pattern* pattern = selectedPatternIn(next);
    if (!pattern)
        return false;
    // selectedPatternIn has just succeeded with this same track index, so the index is in range.
    edit(*pattern, next.tracks[static_cast<size_t>(effectiveActiveTrackIndex())]);
    preset.set(std::move(next));
    return true;
}

// ---------------------------------------------------------------------------------------------------- queries

Lane SequencerStore::selectedPatternLane(LaneKind kind) const
{
    const Pattern* pattern = selectedPattern();
    // Without a selected pattern, queries see a default lane of that kind.
    return pattern ? pattern->lane(kind) : Lane::makeDefault(kind);
}

// Dims a step inside the lane when the gate lane holds 0 at the same index. For example, with both
// lanes ending at 16 and a gate value of 0 at step 3, step 3 of the notes lane is dimmed. The gate
// and CC lanes themselves are not dimmed.
bool SequencerStore::isStepGatedOff(LaneKind kind, int64_t column) const
{
    const auto i = stepIndexForColumn(column);
    const Lane lane = selectedPatternLane(kind);
    if (!i || *i >= lane.lastStep)
        return false;
    if (kind == LaneKind::gate || kind == LaneKind::ccA || kind == LaneKind::ccB)
        return false;
    const Lane gate = selectedPatternLane(LaneKind::gate);
    if (lane.lastStep != gate.lastStep)
        return false; // only lanes that run in step with the gate lane are dimmed
    return gate.stepAt(*i, 0) == 0;
}

bool SequencerStore::isPageInUse(int64_t page) const
{
    if (page < 0 || page >= kPageCount)
        return false;
    for (LaneKind kind : allCases<LaneKind>()) {
        // A page is in use when any lane runs past its first step. Page 1 starts at step 16, so a
        // lane with lastStep 17 marks it as in use.
        if (selectedPatternLane(kind).lastStep > page * kStepsPerPage)
            return true;
    }
    return false;
}

bool SequencerStore::chordStepContainsNote(int64_t column, int64_t note) const
{
    const Pattern* pattern = selectedPattern();
    const Lane* notes = pattern ? pattern->findLane(LaneKind::notes) : nullptr;
    const auto i = stepIndexForColumn(column);
    if (!notes || !i)
        return false;
    const NoteChord chord = notes->chordAtStep(*i); // empty outside the lane
    // The note is clamped before the search, so a note outside the range is looked up as the
    // nearest bound.
    const int64_t m = std::clamp(note, PatternEditing::kMinNote, PatternEditing::kMaxNote);
    return std::find(chord.begin(), chord.end(), m) != chord.end();
}

// Maps the track's global playhead step onto this lane's length, then onto the visible page. For
// example, lane step 20 on page 1 (steps 16..31) gives column 4.
std::optional<int64_t> SequencerStore::playheadColumn(LaneKind kind) const
{
    const auto& tracks = preset().tracks;
    const int64_t t = effectiveActiveTrackIndex();
    if (t >= static_cast<int64_t>(tracks.size()))
        return std::nullopt;
    const auto it = appPlayGlobalStepByTrackID.find(tracks[static_cast<size_t>(t)].id);
    if (it == appPlayGlobalStepByTrackID.end())
        return std::nullopt;
    const Lane lane = selectedPatternLane(kind);
    const int64_t s = laneStepForGlobalStep(it->second, lane.lastStep);
    const int64_t first = selectedPageIndex() * kStepsPerPage;
    // Steps off the visible page, or at or past the lane's last step, give no column.
    if (s < first || s >= first + kStepsPerPage || s >= lane.lastStep)
        return std::nullopt;
    return s - first;
}

// Gives the page of the gate lane's playhead step, clamped to 0..3: step 37 is on page 2. A
// missing or negative global step gives nullopt.
std::optional<int64_t> SequencerStore::playheadPage() const
{
    const auto& tracks = preset().tracks;
    const int64_t t = effectiveActiveTrackIndex();
    if (t >= static_cast<int64_t>(tracks.size()))
        return std::nullopt;
    const auto it = appPlayGlobalStepByTrackID.find(tracks[static_cast<size_t>(t)].id);
    if (it == appPlayGlobalStepByTrackID.end() || it->second < 0)
        return std::nullopt;
    const int64_t s = laneStepForGlobalStep(it->second, selectedPatternLane(LaneKind::gate).lastStep);
    return std::clamp<int64_t>(s / kStepsPerPage, 0, kPageCount - 1);
}

// ---------------------------------------------------------------------------------------------------- selection

void SequencerStore::selectPage(int64_t page)
{
    const auto& tracks = preset().tracks;
    const int64_t t = effectiveActiveTrackIndex();
    if (t >= static_cast<int64_t>(tracks.size()))
        return;
    auto next = selections();
    next[tracks[static_cast<size_t>(t)].id].page = page; // a new entry starts on pattern 0
    selections.set(std::move(next));
}

void SequencerStore::toggleLastStepMode(LastStepMode mode)
{
    // Choosing the mode that is already pending clears it.
    if (lastStepMode() == mode)
        lastStepMode.set(std::nullopt);
    else
        lastStepMode.set(mode);
}

// ---------------------------------------------------------------------------------------------------- steps and chords

bool SequencerStore::setStepValue(LaneKind kind, int64_t column, int64_t value)
{
    const auto i = stepIndexForColumn(column);
    const Pattern* pattern = selectedPattern();
    // The lane is completed and edited as a copy, and it is written back only when
    // PatternEditing::setStepValue reports a change.
    if (!i || !pattern || !pattern->findLane(kind))
        return false;
    Lane lane = *pattern->findLane(kind);
    PatternEditing::completeSteps(lane, kind);
    if (!PatternEditing::setStepValue(lane, *i, value))
        return false;
    editSelectedPattern([&](Pattern& edited, const Track&) { edited.lanes[kind] = std::move(lane); });
    const int64_t t = effectiveActiveTrackIndex();
    // After a gate or tie edit that leaves the pattern producing no notes, the track's sounding
    // notes are released.
    if (isGateOrTie(kind) && !patternProducesNotes(t, selectedPatternIndex()))
        requestNoteRelease(t, false);
    return true;
}

// With refresh false nothing happens. Inside an open transaction, the refresh runs now and the
// refresh due when the transaction closes is skipped.
void SequencerStore::pushChordEdit(bool refresh)
{
    if (!refresh)
        return;
    requestNoteRelease(effectiveActiveTrackIndex(), false);
    refreshAppPlayConfiguration(false, {});
    if (txnDepth() > 0)
        skipNextAppPlayConfigurationRefresh = true; // closing the gesture's step need not push again
}

// Adds or removes one note at the column's step. Nothing is written when the step index is
// missing, there is no notes lane, or PatternEditing::setChordNote reports no change.
void SequencerStore::setChordNote(int64_t column, int64_t note, bool present, bool refresh)
{
    const auto i = stepIndexForColumn(column);
    const Pattern* pattern = selectedPattern();
    const Lane* notes = pattern ? pattern->findLane(LaneKind::notes) : nullptr;
    if (!i || !notes)
        return;
    Lane lane = *notes;
    PatternEditing::completeSteps(lane, LaneKind::notes);
    if (!PatternEditing::setChordNote(lane, *i, note, present))
        return;
    editSelectedPattern([&](Pattern& edited, const Track&) { edited.lanes[LaneKind::notes] = std::move(lane); });
    pushChordEdit(refresh);
}

// Returns PatternEditing's held note even when nothing is written. Without a notes lane the move
// runs on an empty Lane, and a missing step index is passed as -1.
int64_t SequencerStore::moveChordNote(int64_t column, int64_t from, int64_t to, bool refresh)
{
    const auto i = stepIndexForColumn(column);
    const Pattern* pattern = selectedPattern();
    const Lane* notes = pattern ? pattern->findLane(LaneKind::notes) : nullptr;
    Lane lane = notes ? *notes : Lane{};
    if (notes)
        PatternEditing::completeSteps(lane, LaneKind::notes);
    const auto move = PatternEditing::moveChordNote(lane, i.value_or(-1), from, to);
    if (!move.changed || !notes)
        return move.heldNote;
    editSelectedPattern([&](Pattern& edited, const Track&) { edited.lanes[LaneKind::notes] = std::move(lane); });
    pushChordEdit(refresh);
    return move.heldNote;
}

NoteChord SequencerStore::normalizedChord(const NoteChord& chord, int64_t stepValue)
{
    return PatternEditing::normalizedChord(chord, stepValue);
}

// ---------------------------------------------------------------------------------------------------- whole patterns

void SequencerStore::setLastStep(LaneKind kind, int64_t column)
{
    // The chosen step becomes the last one played, so lastStep is set to the step index plus 1:
    // page 1, column 3 is step 19, giving lastStep 20. The check against INT64_MAX keeps that +1
    // from overflowing.
    const auto i = stepIndexForColumn(column);
    const bool all = lastStepMode() == LastStepMode::all;
    if (i && selectedPattern() && *i < INT64_MAX) {
        beginUndoTransaction("Last step");
        editSelectedPattern([&](Pattern& pattern, const Track&) {
            // A lane made longer plays the steps it holds up to its new end.
            for (auto& [laneKind, lane] : pattern.lanes)
                if (all || laneKind == kind || (kind == LaneKind::notes && laneKind == LaneKind::fix))
                    PatternEditing::completeSteps(lane, laneKind);
            PatternEditing::setLastStep(pattern, kind, *i + 1, all);
        });
        endUndoTransaction();
        // Queued after the push above: it goes out with the next one.
        const int64_t t = effectiveActiveTrackIndex();
        if ((isGateOrTie(kind) || all) && !patternProducesNotes(t, selectedPatternIndex()))
            requestNoteRelease(t, false);
    }
    // The mode is cleared even when no edit was made.
    lastStepMode.set(std::nullopt); // the mode serves one edit
}

void SequencerStore::resetLane(LaneKind kind)
{
    const Pattern* pattern = selectedPattern();
    const Lane* lane = pattern ? pattern->findLane(kind) : nullptr;
    // Nothing happens when the lane is missing or already at its defaults, so no empty undo step
    // is recorded.
    if (!lane || PatternEditing::isAtDefaults(*lane, kind))
        return;
    if (kind == LaneKind::notes)
        requestNoteRelease(effectiveActiveTrackIndex(), false);
    beginUndoTransaction("Reset " + std::string(rawValue(kind)) + " lane");
    editSelectedPattern([kind](Pattern& edited, const Track&) { PatternEditing::resetLane(edited.lanes[kind], kind); });
    endUndoTransaction();
}

// edit is a plain function pointer, so callers pass lambdas without captures, and flag carries
// their single parameter, such as the rotation direction. Each lane is completed before it is
// edited.
void SequencerStore::editEveryLane(const std::string& label, void (*edit)(Lane&, bool), bool flag)
{
    if (!selectedPattern())
        return;
    requestNoteRelease(effectiveActiveTrackIndex(), false);
    beginUndoTransaction(label);
    editSelectedPattern([&](Pattern& pattern, const Track&) {
        for (auto& [kind, lane] : pattern.lanes) { // the map visits the kinds in lane order
            PatternEditing::completeSteps(lane, kind);
            edit(lane, flag);
        }
    });
    endUndoTransaction();
}

void SequencerStore::doublePatternLength()
{
    editEveryLane("Double length", [](Lane& lane, bool) { PatternEditing::doubleLength(lane); }, false);
}

void SequencerStore::halvePatternLength()
{
    editEveryLane("Halve length", [](Lane& lane, bool) { PatternEditing::halveLength(lane); }, false);
}

void SequencerStore::rotatePattern(bool left)
{
    editEveryLane(left ? "Rotate left" : "Rotate right",
                  [](Lane& lane, bool toLeft) { PatternEditing::rotate(lane, toLeft); }, left);
}

void SequencerStore::shiftNotes(int64_t delta)
{
    const Pattern* pattern = selectedPattern();
    // A zero delta, a missing pattern, or a pattern that canShiftNotes rejects leaves everything
    // unchanged and releases nothing.
    if (delta == 0 || !pattern || !PatternEditing::canShiftNotes(*pattern))
        return;
    requestNoteRelease(effectiveActiveTrackIndex(), false);
    beginUndoTransaction(delta < 0 ? "Shift notes down" : "Shift notes up");
    editSelectedPattern(
        [delta](Pattern& edited, const Track& track) { PatternEditing::shiftNotes(edited, delta, track.poly); });
    endUndoTransaction();
}

void SequencerStore::setSelectedPatternDirection(PatternDirection direction)
{
    const Pattern* pattern = selectedPattern();
    // Selecting the current direction records no undo step.
    if (!pattern || pattern->direction == direction)
        return;
    beginUndoTransaction("Pattern direction");
    editSelectedPattern([direction](Pattern& edited, const Track&) { edited.direction = direction; });
    endUndoTransaction();
}

void SequencerStore::setSelectedPatternResolution(int64_t code)
{
    const Pattern* pattern = selectedPattern();
    // The code is normalized before the comparison, so a code that normalizes to the current
    // resolution changes nothing.
    const int64_t resolution = normalizedResolution(code);
    if (!pattern || pattern->resolution == resolution)
        return;
    beginUndoTransaction("Resolution");
    editSelectedPattern([resolution](Pattern& edited, const Track&) { edited.resolution = resolution; });
    endUndoTransaction();
}

} // namespace kep
