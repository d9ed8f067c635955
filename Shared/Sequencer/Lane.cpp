/*
 * Implements a sequencer lane's steps and, for notes lanes, one chord per step. The step value is
 * always the chord's first note, its root: normalizedNoteStepChords rebuilds the chord list
 * against steps, setting each root from its step and turning a missing or empty chord into the
 * lone step value. Every chord edit below ends by rebuilding the list this way, so it always has
 * one chord per step. The chord methods do nothing while the lane has no chord list, except
 * setChordAtStep with a non-empty chord, which creates one.
 */
#include "Shared/Sequencer/Lane.h"

#include <algorithm>

namespace kep {

Lane Lane::makeDefault(LaneKind kind)
{
    Lane lane;
    const int64_t value = defaultStepValue(kind);
    // Every lane gets kStepCount steps of its kind's default value; only notes lanes also get a
    // chord list, each a one-note chord of that value.
    lane.steps.assign(kStepCount, value);
    if (kind == LaneKind::notes)
        lane.noteStepChords = std::vector<NoteChord>(kStepCount, NoteChord{value});
    return lane;
}

size_t Lane::playedStepCount() const
{
    // A lastStep of zero or less plays nothing, and one larger than the step list is capped at its
    // size.
    if (lastStep <= 0)
        return 0;
    return std::min(static_cast<uint64_t>(lastStep), static_cast<uint64_t>(steps.size()));
}

int64_t Lane::stepAt(int64_t i, int64_t fallback) const
{
    // Out of range, including negative indexes, returns the caller's fallback rather than
    // throwing.
    if (i < 0 || static_cast<uint64_t>(i) >= steps.size())
        return fallback;
    return steps[static_cast<size_t>(i)];
}

bool Lane::setStepAt(int64_t i, int64_t value)
{
    if (i < 0 || static_cast<uint64_t>(i) >= steps.size())
        return false;
    steps[static_cast<size_t>(i)] = value;
    return true;
}

std::vector<NoteChord> normalizedNoteStepChords(const std::vector<NoteChord>& chords,
                                                const std::vector<int64_t>& steps)
{
    std::vector<NoteChord> result;
    result.reserve(steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i < chords.size() && !chords[i].empty()) {
            NoteChord chord = chords[i];
            // The step value overwrites the stored root, so a step edit made before the chords are
            // rebuilt decides the chord's first note.
            chord[0] = steps[i];
            result.push_back(std::move(chord));
        } else {
            result.push_back(NoteChord{steps[i]});
        }
    }
    return result;
}

NoteChord Lane::chordAtStep(int64_t i) const
{
    if (i < 0 || static_cast<uint64_t>(i) >= steps.size())
        return {};
    const auto index = static_cast<size_t>(i);
    // Without a stored non-empty chord, the step reads as a one-note chord of its value.
    if (noteStepChords && index < noteStepChords->size() && !(*noteStepChords)[index].empty())
        return (*noteStepChords)[index];
    return NoteChord{steps[index]};
}

void Lane::setChordAtStep(const NoteChord& chord, int64_t i)
{
    if (i < 0 || static_cast<uint64_t>(i) >= steps.size())
        return;
    const auto index = static_cast<size_t>(i);
    if (chord.empty()) {
        // An empty chord does not clear the step; it only re-syncs roots with the steps.
        syncChordRootAtStep(i);
        return;
    }
    // The step takes the chord's first note, then the list is rebuilt, created if absent, and this
    // step gets the whole chord.
    steps[index] = chord[0];
    auto chords = normalizedNoteStepChords(noteStepChords.value_or(std::vector<NoteChord>{}), steps);
    chords[index] = chord;
    chords[index][0] = steps[index];
    noteStepChords = std::move(chords);
}

void Lane::syncChordRootAtStep(int64_t i)
{
    if (i < 0 || static_cast<uint64_t>(i) >= steps.size() || !noteStepChords)
        return;
    // The whole list is rebuilt, not only step i; i is used just for the bounds check.
    noteStepChords = normalizedNoteStepChords(*noteStepChords, steps);
}

void Lane::rotateChords(bool left, int64_t count)
{
    if (!noteStepChords)
        return;
    // count is clamped to 0..steps.size(); fewer than two steps leaves nothing to rotate.
    const size_t n = std::min(steps.size(), static_cast<size_t>(std::max<int64_t>(count, 0)));
    if (n <= 1)
        return;
    std::vector<NoteChord> chords;
    chords.reserve(steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i < noteStepChords->size() && !(*noteStepChords)[i].empty())
            chords.push_back((*noteStepChords)[i]);
        else
            chords.push_back(NoteChord{steps[i]});
    }
    // Only the first n chords rotate. Example with n 4 on [A,B,C,D,E]: left gives [B,C,D,A,E],
    // right gives [D,A,B,C,E].
    if (left)
        std::rotate(chords.begin(), chords.begin() + 1, chords.begin() + static_cast<ptrdiff_t>(n));
    else
        std::rotate(chords.begin(), chords.begin() + static_cast<ptrdiff_t>(n - 1),
                    chords.begin() + static_cast<ptrdiff_t>(n));
    // The rotated chords then take their roots from steps at their new positions.
    noteStepChords = normalizedNoteStepChords(chords, steps);
}

void Lane::duplicateChords(int64_t count)
{
    if (!noteStepChords)
        return;
    const size_t n = std::min(static_cast<size_t>(std::max<int64_t>(count, 0)), steps.size());
    if (n == 0)
        return;
    auto chords = normalizedNoteStepChords(*noteStepChords, steps);
    // Steps past the 64 a pattern plays are never copied, so their chords stay with them.
    const size_t copied = std::min(steps.size(), static_cast<size_t>(kStepCount));
    // Chords 0..n-1 are copied to n..2n-1, stopping at the copy limit. Example: 64 steps and n 40
    // copy chords 0..23 onto 40..63. The copies keep the roots of their source steps.
    for (size_t i = 0; i < n && n + i < copied; ++i)
        chords[n + i] = chords[i];
    noteStepChords = std::move(chords);
}

} // namespace kep
