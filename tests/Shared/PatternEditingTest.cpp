// The step editor's edits on lanes and patterns, on small lanes, with the faults of stored values far
// out of range and of lanes shorter or longer than 64 steps.

#include <gtest/gtest.h>

#include "Shared/SequencerStore/PatternEditing.h"

#include <limits>

namespace kep {
namespace {

// Extremes of int64_t, used for stored values far out of range and for deltas whose arithmetic
// would overflow.
constexpr int64_t kHuge = std::numeric_limits<int64_t>::max();
constexpr int64_t kTiny = std::numeric_limits<int64_t>::min();

// Builds a lane without chords; noteStepChords is left unset.
Lane lane(std::vector<int64_t> steps, int64_t lastStep)
{
    Lane result;
    result.steps = std::move(steps);
    result.lastStep = lastStep;
    return result;
}

// Mirrors each chord's first note into steps, or 0 for an empty chord, so chords are given root
// first.
Lane chordLane(std::vector<NoteChord> chords, int64_t lastStep)
{
    Lane result;
    for (const NoteChord& chord : chords)
        result.steps.push_back(chord.empty() ? 0 : chord[0]);
    result.noteStepChords = std::move(chords);
    result.lastStep = lastStep;
    return result;
}

std::vector<NoteChord> chordsOf(const Lane& lane)
{
    std::vector<NoteChord> chords;
    for (size_t i = 0; i < lane.steps.size(); ++i)
        chords.push_back(lane.chordAtStep(static_cast<int64_t>(i)));
    return chords;
}

TEST(PatternEditing, NormalizedChords)
{
    // Notes are sorted, duplicates merged, and each is clamped to -12...12. An empty chord becomes
    // the given root, itself clamped, so 99 gives 12; the int64_t extremes clamp without
    // overflowing.
    EXPECT_EQ(PatternEditing::normalizedChord({7, 0, 4, 4}, 0), (NoteChord{0, 4, 7}));
    EXPECT_EQ(PatternEditing::normalizedChord({20, -30}, 0), (NoteChord{-12, 12}));
    EXPECT_EQ(PatternEditing::normalizedChord({}, 99), (NoteChord{12}));
    EXPECT_EQ(PatternEditing::normalizedChord({kHuge, kTiny}, 0), (NoteChord{-12, 12}));
}

TEST(PatternEditing, StepWritesKeepChordsRootedAndStayInTheLane)
{
    Lane plain = lane({0, 0, 0}, 3);
    // setStepValue returns true only when a value changes. Writing the same value, or to an index
    // outside the steps, returns false and leaves the lane alone.
    EXPECT_TRUE(PatternEditing::setStepValue(plain, 1, 5));
    EXPECT_FALSE(PatternEditing::setStepValue(plain, 1, 5)); // unchanged
    EXPECT_FALSE(PatternEditing::setStepValue(plain, 3, 5)); // past the lane's steps
    EXPECT_FALSE(PatternEditing::setStepValue(plain, -1, 5));
    EXPECT_EQ(plain.steps, (std::vector<int64_t>{0, 5, 0}));
    EXPECT_FALSE(plain.noteStepChords); // a lane without chords gets none

    Lane chords = chordLane({{0, 4, 7}, {2}, {}}, 3);
    // Writing step 0 of a chord lane replaces the chord's root, here 0 becomes -3. The empty chord
    // at step 2 is afterwards stored as {0}, its step's note.
    EXPECT_TRUE(PatternEditing::setStepValue(chords, 0, -3));
    EXPECT_EQ(*chords.noteStepChords, (std::vector<NoteChord>{{-3, 4, 7}, {2}, {0}}));
}

TEST(PatternEditing, ChordNotes)
{
    struct Case {
        const char* what;
        NoteChord chord;
        int64_t note;
        bool present;
        bool changed;
        NoteChord after;
    };
    // Removing the only note of a chord is refused. Removing the root makes the next note the
    // root, and the step value follows it. An added note is clamped to 12, and a note added below
    // the root becomes the new root.
    const Case cases[] = {
        {"remove from a single note", {0}, 0, false, false, {0}},
        {"remove the middle", {0, 4, 7}, 4, false, true, {0, 7}},
        {"remove the root", {0, 4, 7}, 0, false, true, {4, 7}},
        {"remove an absent note", {0, 4, 7}, 5, false, false, {0, 4, 7}},
        {"add clamps", {0}, 20, true, true, {0, 12}},
        {"add below the root", {0, 7}, -5, true, true, {-5, 0, 7}},
        {"add a present note", {0, 7}, 7, true, false, {0, 7}},
    };
    for (const Case& c : cases) {
        Lane notes = chordLane({{1}, c.chord}, 2);
        EXPECT_EQ(PatternEditing::setChordNote(notes, 1, c.note, c.present), c.changed) << c.what;
        EXPECT_EQ(notes.chordAtStep(1), c.after) << c.what;
        EXPECT_EQ(notes.steps[1], c.after[0]) << c.what;
        // The neighbouring step must stay {1} in every case.
        EXPECT_EQ(notes.chordAtStep(0), NoteChord{1}) << c.what;
    }
    // A lane without chords gets them; a step outside the lane is left alone.
    Lane plain = lane({3, 5}, 2);
    // Adding a note to a plain lane creates chords from every step's value, so step 1 becomes {5}.
    EXPECT_TRUE(PatternEditing::setChordNote(plain, 0, 7, true));
    EXPECT_EQ(*plain.noteStepChords, (std::vector<NoteChord>{{3, 7}, {5}}));
    EXPECT_FALSE(PatternEditing::setChordNote(plain, 2, 7, true));
}

TEST(PatternEditing, ChordMoves)
{
    struct Case {
        int64_t from, to;
        int64_t held;
        bool changed;
        NoteChord after;
    };
    // heldNote is the target whenever it ends up in the chord, whether after a move or because it
    // was already there; otherwise it is the unchanged source. Targets are clamped first, so
    // asking for 30 holds 12.
    const Case cases[] = {
        {4, 7, 7, true, {0, 7}},        // onto a present note: merged
        {4, 5, 5, true, {0, 5, 7}},
        {0, -2, -2, true, {-2, 4, 7}},  // the root moves, the step follows
        {5, 7, 7, false, {0, 4, 7}},    // from an absent note onto a present one
        {5, 9, 5, false, {0, 4, 7}},    // both absent
        {4, 4, 4, false, {0, 4, 7}},
        {4, 30, 12, true, {0, 7, 12}},  // clamped target
    };
    for (const Case& c : cases) {
        Lane notes = chordLane({{0, 4, 7}}, 1);
        const auto move = PatternEditing::moveChordNote(notes, 0, c.from, c.to);
        EXPECT_EQ(move.heldNote, c.held) << c.from << "->" << c.to;
        EXPECT_EQ(move.changed, c.changed) << c.from << "->" << c.to;
        EXPECT_EQ(notes.chordAtStep(0), c.after) << c.from << "->" << c.to;
        EXPECT_EQ(notes.steps[0], c.after[0]);
    }
    Lane notes = chordLane({{0, 4}}, 1);
    EXPECT_EQ(PatternEditing::moveChordNote(notes, 1, 0, 40).heldNote, 12); // outside: the clamped target
}

TEST(PatternEditing, LengthAndRotation)
{
    struct Case {
        const char* what;
        void (*edit)(Lane&);
        Lane before;
        std::vector<int64_t> steps;
        int64_t lastStep;
    };
    const auto twice = [](Lane& l) { PatternEditing::doubleLength(l); };
    const auto half = [](Lane& l) { PatternEditing::halveLength(l); };
    const auto left = [](Lane& l) { PatternEditing::rotate(l, true); };
    const auto right = [](Lane& l) { PatternEditing::rotate(l, false); };
    // doubleLength copies the first lastStep steps right after themselves and doubles lastStep,
    // capped at 64, but only as far as the steps reach. For example, with 3 of 8, steps 3..5 get
    // 1,2,3 and the 9s stay. halveLength uses integer division but keeps at least 1. Rotation
    // turns only the played steps, or all steps when fewer exist, and keeps lastStep.
    const Case cases[] = {
        {"double 3 of 8", twice, lane({1, 2, 3, 0, 0, 0, 9, 9}, 3), {1, 2, 3, 1, 2, 3, 9, 9}, 6},
        {"double past the lane's end", twice, lane({1, 2, 3, 4, 5}, 3), {1, 2, 3, 1, 2}, 6},
        {"double a last step beyond the steps", twice, lane({1, 2}, 40), {1, 2}, 64},
        {"double a huge last step", twice, lane({1, 2}, kHuge), {1, 2}, 64},
        {"double 0", twice, lane({1, 2}, 0), {1, 2}, 0},
        {"halve 3", half, lane({1, 2, 3}, 3), {1, 2, 3}, 1},
        {"halve 1", half, lane({1}, 1), {1}, 1},
        {"rotate left", left, lane({1, 0, 0, 0, 7}, 4), {0, 0, 0, 1, 7}, 4},
        {"rotate right", right, lane({1, 0, 0, 0, 7}, 4), {0, 1, 0, 0, 7}, 4},
        {"rotate one step", left, lane({1, 0}, 1), {1, 0}, 1},
        {"rotate a last step beyond the steps", right, lane({1, 2, 3}, kHuge), {3, 1, 2}, kHuge},
        {"rotate no steps", left, lane({}, 16), {}, 16},
    };
    for (const Case& c : cases) {
        Lane edited = c.before;
        c.edit(edited);
        EXPECT_EQ(edited.steps, c.steps) << c.what;
        EXPECT_EQ(edited.lastStep, c.lastStep) << c.what;
    }

    // A 64-step lane of 40 copies 0..23 onto 40..63; chords travel with their steps.
    Lane forty = Lane::makeDefault(LaneKind::notes);
    forty.lastStep = 40;
    forty.steps[0] = 3;
    forty.steps[23] = 5;
    forty.steps[24] = 6;
    (*forty.noteStepChords)[0] = {3, 7};
    // Only steps 0..23 fit before the cap of 64, so the 6 at step 24 is not copied.
    PatternEditing::doubleLength(forty);
    EXPECT_EQ(forty.lastStep, 64);
    EXPECT_EQ(forty.steps[40], 3);
    EXPECT_EQ(forty.steps[63], 5);
    EXPECT_EQ(forty.chordAtStep(40), (NoteChord{3, 7}));

    // Step 3's {9} lies past lastStep 3, so it stays in place while the first three chords rotate
    // with their steps.
    Lane rotated = chordLane({{1, 5}, {2}, {3}, {9}}, 3);
    PatternEditing::rotate(rotated, true);
    EXPECT_EQ(chordsOf(rotated), (std::vector<NoteChord>{{2}, {3}, {1, 5}, {9}}));
}

TEST(PatternEditing, ResetLane)
{
    Lane velocity = lane({100, 100}, 2);
    EXPECT_TRUE(PatternEditing::isAtDefaults(velocity, LaneKind::velocity));
    velocity.steps[1] = 3;
    velocity.lastStep = 1;
    EXPECT_FALSE(PatternEditing::isAtDefaults(velocity, LaneKind::velocity));
    // Reset restores the default values but keeps the lane's lastStep of 1.
    PatternEditing::resetLane(velocity, LaneKind::velocity);
    EXPECT_EQ(velocity.steps, (std::vector<int64_t>{100, 100}));
    EXPECT_EQ(velocity.lastStep, 1);

    Lane notes = chordLane({{0, 4}, {0}}, 2);
    EXPECT_FALSE(PatternEditing::isAtDefaults(notes, LaneKind::notes)); // all 0 but a two-note chord
    PatternEditing::resetLane(notes, LaneKind::notes);
    EXPECT_EQ(*notes.noteStepChords, (std::vector<NoteChord>{{0}, {0}}));
    EXPECT_TRUE(PatternEditing::isAtDefaults(notes, LaneKind::notes));
}

// Builds a notes lane ending at step 16, an optional octave lane, and an optional gate lane of all
// 1s whose lastStep bounds the shift.
Pattern shiftPattern(std::vector<NoteChord> chords, std::optional<std::vector<int64_t>> octave,
                     std::optional<int64_t> gateLastStep = std::nullopt)
{
    Pattern pattern;
    pattern.lanes[LaneKind::notes] = chordLane(std::move(chords), 16);
    if (octave)
        pattern.lanes[LaneKind::octave] = lane(*octave, 16);
    if (gateLastStep)
        pattern.lanes[LaneKind::gate] = lane(std::vector<int64_t>(16, 1), *gateLastStep);
    return pattern;
}

TEST(PatternEditing, ShiftNotesWrapsIntoTheOctaveLane)
{
    struct Case {
        const char* what;
        std::vector<NoteChord> chords;
        std::optional<std::vector<int64_t>> octave;
        int64_t delta;
        bool poly;
        std::vector<NoteChord> afterChords;
        std::optional<std::vector<int64_t>> afterOctave;
    };
    // Without poly, only the root moves. 12 + 1 is 13, which wraps to 1 and raises the octave
    // step, and the octave pins at 3 at the top. With poly, every note moves, and when the lowest
    // note wraps the whole chord shifts an octave: {-12, 0, 7} - 1 gives -1, 11, and 18 clamped to
    // 12. A huge delta keeps only its remainder modulo 12 (7 for INT64_MAX, -8 for INT64_MIN), and
    // the octave pins at 3 or -3.
    const Case cases[] = {
        {"12 up", {{12}, {0}}, std::vector<int64_t>{0, 0}, 1, false, {{1}, {1}}, std::vector<int64_t>{1, 0}},
        {"octave at the top", {{12}}, std::vector<int64_t>{3}, 1, false, {{1}}, std::vector<int64_t>{3}},
        {"no octave lane", {{12}}, std::nullopt, 1, false, {{1}}, std::nullopt},
        {"-12 down", {{-12}}, std::vector<int64_t>{0}, -1, false, {{-1}}, std::vector<int64_t>{-1}},
        {"poly chord up", {{0, 4, 7}, {5, 12}}, std::nullopt, 1, true, {{1, 5, 8}, {6, 12}}, std::nullopt},
        {"poly lowest wraps", {{-12, 0, 7}}, std::vector<int64_t>{0}, -1, true, {{-1, 11, 12}},
         std::vector<int64_t>{-1}},
        {"non-poly keeps the other chord notes", {{0, 4}}, std::nullopt, 2, false, {{2, 4}}, std::nullopt},
        // Stored values far out of range are clamped before the shift; huge deltas wrap at once.
        {"huge stored note", {{kHuge}}, std::vector<int64_t>{0}, 1, false, {{1}}, std::vector<int64_t>{1}},
        {"tiny stored note", {{kTiny}}, std::vector<int64_t>{0}, -1, false, {{-1}}, std::vector<int64_t>{-1}},
        {"huge delta", {{0}}, std::vector<int64_t>{0}, kHuge, false, {{7}}, std::vector<int64_t>{3}},
        {"tiny delta", {{0}}, std::vector<int64_t>{0}, kTiny, false, {{-8}}, std::vector<int64_t>{-3}},
        {"huge octave value", {{12}}, std::vector<int64_t>{kHuge}, 1, false, {{1}}, std::vector<int64_t>{3}},
        {"poly huge delta", {{0, 4}}, std::nullopt, kTiny, true, {{-8, -4}}, std::nullopt},
        {"poly huge chord notes", {{kTiny, kHuge}}, std::nullopt, 1, true, {{-11, 12}}, std::nullopt},
    };
    for (const Case& c : cases) {
        Pattern pattern = shiftPattern(c.chords, c.octave);
        PatternEditing::shiftNotes(pattern, c.delta, c.poly);
        EXPECT_EQ(chordsOf(pattern.lanes.at(LaneKind::notes)), c.afterChords) << c.what;
        // Cases without an octave lane also check that the shift did not create one.
        if (c.afterOctave)
            EXPECT_EQ(pattern.lanes.at(LaneKind::octave).steps, *c.afterOctave) << c.what;
        else
            EXPECT_FALSE(pattern.findLane(LaneKind::octave)) << c.what;
    }
}

TEST(PatternEditing, ShiftNotesCoversThePlayedStepsOnly)
{
    // The gate lane's last step bounds the shift; a short octave lane is written only where it reaches.
    Pattern pattern = shiftPattern({{12}, {12}, {12}, {12}}, std::vector<int64_t>{0}, 3);
    PatternEditing::shiftNotes(pattern, 1, false);
    EXPECT_EQ(pattern.lanes.at(LaneKind::notes).steps, (std::vector<int64_t>{1, 1, 1, 12}));
    EXPECT_EQ(pattern.lanes.at(LaneKind::octave).steps, (std::vector<int64_t>{1}));

    Pattern noNotes;
    // canShiftNotes is false both without a notes lane and with one that has no steps; shifting
    // such a lane changes nothing.
    EXPECT_FALSE(PatternEditing::canShiftNotes(noNotes));
    noNotes.lanes[LaneKind::notes] = lane({}, 16);
    EXPECT_FALSE(PatternEditing::canShiftNotes(noNotes));
    PatternEditing::shiftNotes(noNotes, 1, false);
    EXPECT_TRUE(noNotes.lanes.at(LaneKind::notes).steps.empty());
}

TEST(PatternEditing, LastStepsOfLanes)
{
    Pattern pattern;
    pattern.lanes[LaneKind::gate] = lane({0}, 16);
    pattern.lanes[LaneKind::notes] = lane({0}, 16);
    pattern.lanes[LaneKind::fix] = lane({1}, 16);
    pattern.lanes[LaneKind::velocity] = lane({100}, 16);
    // Setting the notes lane's last step also moves that of the LaneKind::fix lane, but not the
    // gate lane's.
    PatternEditing::setLastStep(pattern, LaneKind::notes, 5, false);
    EXPECT_EQ(pattern.lanes[LaneKind::notes].lastStep, 5);
    EXPECT_EQ(pattern.lanes[LaneKind::fix].lastStep, 5);
    EXPECT_EQ(pattern.lanes[LaneKind::gate].lastStep, 16);
    PatternEditing::setLastStep(pattern, LaneKind::tie, 9, false); // absent: nothing
    EXPECT_FALSE(pattern.findLane(LaneKind::tie));
    // With the last argument true, every existing lane takes the value and no lane is added, so
    // the count stays 4.
    PatternEditing::setLastStep(pattern, LaneKind::gate, 20, true);
    for (const auto& [kind, l] : pattern.lanes)
        EXPECT_EQ(l.lastStep, 20);
    EXPECT_EQ(pattern.lanes.size(), 4u);
}

TEST(PatternEditing, CollapsedChordsKeepTheLowestNote)
{
    Track track;
    track.patterns.push_back(Pattern{});
    track.patterns[0].lanes[LaneKind::notes] = chordLane({{7, 0, 4}, {5}, {}}, 3);
    track.patterns[0].lanes[LaneKind::notes].steps[2] = 9; // no chord: keeps its note
    track.patterns.push_back(Pattern{});                    // no notes lane: untouched
    // Each chord collapses to its lowest note, which also becomes the step value, and the empty
    // chord takes its step's 9. lastStep is kept, and the pattern without a notes lane still has
    // no lanes.
    PatternEditing::collapseChords(track);
    const Lane& notes = track.patterns[0].lanes.at(LaneKind::notes);
    EXPECT_EQ(notes.steps, (std::vector<int64_t>{0, 5, 9}));
    EXPECT_EQ(*notes.noteStepChords, (std::vector<NoteChord>{{0}, {5}, {9}}));
    EXPECT_EQ(notes.lastStep, 3);
    EXPECT_TRUE(track.patterns[1].lanes.empty());
}

TEST(PatternEditing, EmptyPatterns)
{
    struct Case {
        const char* what;
        LaneKind kind;
        Lane lane;
        bool empty;
    };
    // In these cases, a gate that is on or a control value above 0 within lastStep makes the
    // pattern non-empty. Notes or velocity alone leave it empty, and a huge lastStep covers every
    // step.
    const Case cases[] = {
        {"gate on", LaneKind::gate, lane({0, 1}, 2), false},
        {"gate on past its last step", LaneKind::gate, lane({0, 1}, 1), true},
        {"gate with a huge last step", LaneKind::gate, lane({0, 1}, kHuge), false},
        {"control above 0", LaneKind::ccA, lane({0, 5}, 2), false},
        {"control below 0", LaneKind::ccB, lane({-5}, 1), true},
        {"notes only", LaneKind::notes, lane({7, 7}, 2), true},
        {"velocity only", LaneKind::velocity, lane({3}, 1), true},
    };
    for (const Case& c : cases) {
        Pattern pattern;
        pattern.lanes[c.kind] = c.lane;
        EXPECT_EQ(PatternEditing::isEmpty(pattern), c.empty) << c.what;
    }
    EXPECT_TRUE(PatternEditing::isEmpty(Pattern::makeDefault()));
}

} // namespace
} // namespace kep
