/*
 * Unit tests for the sequencer's in-memory document model. They cover the default preset, track,
 * pattern and lane builders, enum text round trips, per-step chords on notes lanes, and the
 * normalising of resolutions and scene slots. They also cover skin colours, version names, and the
 * adoption rules that repair a document's shape. Each test builds values directly, often with
 * oneNoteChords and modelLane, then mutates them and compares whole values with operator==. The
 * model types must therefore support copying and equality. No test shares state with another.
 */
#include <gtest/gtest.h>

#include "Shared/Sequencer/Preset.h"
#include "Shared/Sequencer/PresetVersion.h"
#include "Shared/Sequencer/Resolution.h"
#include "Shared/Sequencer/Skin.h"

#include <set>

namespace kep {
namespace {

// Builds one single-note chord per step value, so {5, 6} gives {{5}, {6}}. This is the shape
// normalizedNoteStepChords returns when there is no chord list to keep.
std::vector<NoteChord> oneNoteChords(const std::vector<int64_t>& steps)
{
    std::vector<NoteChord> chords;
    for (int64_t step : steps)
        chords.push_back({step});
    return chords;
}

// Builds a bare lane with exactly the given steps and no chord list, unlike Lane::makeDefault,
// which fills 64 steps. The default last step of 16 matches the default lanes.
Lane modelLane(std::vector<int64_t> steps, int64_t lastStep = 16)
{
    Lane result;
    result.steps = std::move(steps);
    result.lastStep = lastStep;
    return result;
}

TEST(SequencerModel, DefaultDocumentHoldsEightScenesAndOneFullTrack)
{
    const Preset preset = Preset::makeDefault();
    // A fresh document carries the newest version name, the same "v14" that the parser tests
    // expect after migration.
    EXPECT_EQ(preset.version, "v14");
    EXPECT_EQ(preset.notesPoolInput, NotesPoolInput::internalChord);
    EXPECT_EQ(preset.swingPercent, 50);
    EXPECT_EQ(preset.currentSceneIndex, 0);
    // The optional list of current track patterns stays unset in a new document.
    EXPECT_FALSE(preset.currentTrackPatternIndices);
    EXPECT_EQ(preset.sceneLaunchResolution, 1);
    EXPECT_EQ(preset.patternLaunchResolution, 1);
    ASSERT_EQ(preset.chordPresets.size(), 8u);
    // Scene 8 equals a value-initialised ChordPreset yet holds six slots, so ChordPreset's own
    // default already has six empty pattern slots.
    EXPECT_EQ(preset.chordPresets[7], ChordPreset{});
    EXPECT_EQ(preset.chordPresets[7].patterns.size(), 6u);
    ASSERT_EQ(preset.tracks.size(), 1u);

    const Track& track = preset.tracks[0];
    // 36 characters is the length of a hyphenated UUID text, like the ids kept from the parser
    // fixtures.
    EXPECT_EQ(track.id.size(), 36u);
    EXPECT_EQ(track.name, "Track 1");
    EXPECT_EQ(track.accentColorHex, 0x5394A7);
    EXPECT_EQ(track.ccA, 1);
    EXPECT_EQ(track.ccB, 2);
    EXPECT_EQ(track.portamentoOnValue, 127);
    EXPECT_EQ(track.fillEmpty, FillEmpty::circularOctUp);
    ASSERT_EQ(track.patterns.size(), 8u);
    const Pattern& pattern = track.patterns[0];
    // Ten lanes, one for each LaneKind listed in the next test.
    EXPECT_EQ(pattern.lanes.size(), 10u);
    EXPECT_EQ(pattern.direction, PatternDirection::forward);
    EXPECT_EQ(pattern.resolution, 16);

    // Two default documents differ only in their track ids.
    Preset other = Preset::makeDefault();
    // Ids are generated anew on each call, so whole documents compare equal only after the id is
    // copied across.
    EXPECT_NE(other.tracks[0].id, track.id);
    other.tracks[0].id = track.id;
    EXPECT_EQ(other, preset);
}

TEST(SequencerModel, DefaultLanesCarryTheirKindsValues)
{
    // The value each kind's 64 default steps are filled with. Fix defaults to 1, velocity to 100
    // and length to 75; the rest default to 0.
    const std::map<LaneKind, int64_t> expected{
        {LaneKind::gate, 0},   {LaneKind::tie, 0},         {LaneKind::notes, 0},         {LaneKind::fix, 1},
        {LaneKind::octave, 0}, {LaneKind::velocity, 100},  {LaneKind::length, 75},       {LaneKind::probability, 0},
        {LaneKind::ccA, 0},    {LaneKind::ccB, 0}};
    for (const auto& [kind, value] : expected) {
        const Lane lane = Lane::makeDefault(kind);
        EXPECT_EQ(lane.lastStep, 16) << rawValue(kind);
        EXPECT_EQ(lane.steps, std::vector<int64_t>(64, value)) << rawValue(kind);
        // Only the notes lane starts with a chord list, one {0} chord per step as checked below.
        EXPECT_EQ(lane.noteStepChords.has_value(), kind == LaneKind::notes) << rawValue(kind);
    }
    EXPECT_EQ(*Lane::makeDefault(LaneKind::notes).noteStepChords, std::vector<NoteChord>(64, NoteChord{0}));
    // Display labels differ from the JSON texts, for example tie shows as "HOLD/LEGATO" but is
    // stored under its raw value.
    EXPECT_EQ(displayLabel(LaneKind::tie), "HOLD/LEGATO");
    EXPECT_EQ(displayLabel(LaneKind::notes), "PITCH");
    EXPECT_EQ(displayLabel(LaneKind::ccB), "CONTROL B");
}

TEST(SequencerModel, EnumerationsUseTheirJsonTexts)
{
    EXPECT_EQ(rawValue(LaneKind::ccA), "cc_a");
    EXPECT_EQ(rawValue(PatternDirection::pingPong2), "ping_pong_2");
    EXPECT_EQ(rawValue(ControlTarget::loopMode), "loop_mode");
    EXPECT_EQ(rawValue(FillEmpty::circularOctDown), "circular_oct_down");
    EXPECT_EQ(rawValue(NotesPoolInput::midiIn), "midi_in");
    // caseIndex is the zero-based declaration position, so smartRandom is the sixth
    // PatternDirection.
    EXPECT_EQ(caseIndex(PatternDirection::smartRandom), 5);
    EXPECT_EQ(caseIndex(ControlTarget::fine), 11);
    // Every case must survive rawValue followed by fromRawValue; two cases sharing a raw text
    // would fail here.
    for (LaneKind kind : allCases<LaneKind>())
        EXPECT_EQ(fromRawValue<LaneKind>(rawValue(kind)), kind);
    for (ControlTarget target : allCases<ControlTarget>())
        EXPECT_EQ(fromRawValue<ControlTarget>(rawValue(target)), target);
    EXPECT_EQ(fromRawValue<ControlTarget>("volume"), std::nullopt);
    // Matching is exact: the camelCase "ccA" is rejected because the raw text is "cc_a".
    EXPECT_EQ(fromRawValue<LaneKind>("ccA"), std::nullopt);
}

TEST(SequencerModel, ChordAtStepFallsBackToTheStepValue)
{
    Lane notes = modelLane({3, 5, 7});
    // Without a chord list, chordAtStep wraps the step value: step 1 holds 5, so the result is
    // {5}.
    EXPECT_EQ(notes.chordAtStep(1), (NoteChord{5}));
    notes.noteStepChords = std::vector<NoteChord>{{3, 7}, {}, {7}};
    EXPECT_EQ(notes.chordAtStep(0), (NoteChord{3, 7}));
    // An empty chord entry also falls back to the step value.
    EXPECT_EQ(notes.chordAtStep(1), (NoteChord{5})); // empty entry
    // Index 3 lies past both the three steps and the three chords, and -1 lies before them; both
    // give an empty chord instead of failing.
    EXPECT_EQ(notes.chordAtStep(3), NoteChord{});
    EXPECT_EQ(notes.chordAtStep(-1), NoteChord{});
    // 64 is one past the 64 default steps.
    EXPECT_EQ(Lane::makeDefault(LaneKind::notes).chordAtStep(64), NoteChord{});
}

TEST(SequencerModel, SetChordAtStepNormalisesEveryChord)
{
    Lane notes = Lane::makeDefault(LaneKind::notes);
    // Dropping the chord list forces setChordAtStep to rebuild it from the steps.
    notes.noteStepChords.reset();
    notes.steps[10] = 4;
    // Writing a chord sets the step to its first note and rebuilds the whole list. Untouched steps
    // become one-note chords of their values, so step 10 gives {4} and step 0 gives {0}.
    notes.setChordAtStep({5, 9}, 3);
    EXPECT_EQ(notes.steps[3], 5);
    ASSERT_TRUE(notes.noteStepChords);
    ASSERT_EQ(notes.noteStepChords->size(), 64u);
    EXPECT_EQ((*notes.noteStepChords)[3], (NoteChord{5, 9}));
    EXPECT_EQ((*notes.noteStepChords)[10], (NoteChord{4}));
    EXPECT_EQ((*notes.noteStepChords)[0], (NoteChord{0}));

    // An empty chord only re-roots.
    notes.steps[3] = 7;
    // With an empty chord the step keeps 7, and the stored {5, 9} has its first note replaced by
    // 7, giving {7, 9}.
    notes.setChordAtStep({}, 3);
    EXPECT_EQ(notes.steps[3], 7);
    EXPECT_EQ((*notes.noteStepChords)[3], (NoteChord{7, 9}));

    // Past the end nothing changes.
    const Lane before = notes;
    // Index 64 is past the 64 steps, so both setChordAtStep and syncChordRootAtStep must leave
    // every member unchanged.
    notes.setChordAtStep({1, 2}, 64);
    notes.syncChordRootAtStep(64);
    EXPECT_EQ(notes, before);
}

TEST(SequencerModel, RotateChordsFollowsTheRotatedSteps)
{
    Lane notes = modelLane({1, 2, 3, 4});
    notes.noteStepChords = std::vector<NoteChord>{{1, 10}, {2}, {3, 30}, {4}};

    Lane unchanged = notes;
    // Rotating over one step or zero steps leaves the lane equal to the original.
    unchanged.rotateChords(true, 1);
    unchanged.rotateChords(true, 0);
    EXPECT_EQ(unchanged, notes);
    Lane withoutChords = modelLane({1, 2, 3});
    // A lane without chords stays without them; rotateChords creates no list.
    withoutChords.rotateChords(true, 3);
    EXPECT_FALSE(withoutChords.noteStepChords);

    // The steps were rotated left over the first three; the chords follow and are re-rooted.
    Lane left = notes;
    // rotateChords does not move the steps; the caller rotates the steps first. The chords then
    // move the same way and are re-rooted from their new steps. Rotating left by one over the
    // first three moves {1,10},{2},{3,30} to {2},{3,30},{1,10}, and step 3 is untouched.
    left.steps = {2, 3, 1, 4};
    left.rotateChords(true, 3);
    EXPECT_EQ(*left.noteStepChords, (std::vector<NoteChord>{{2}, {3, 30}, {1, 10}, {4}}));

    Lane right = notes;
    right.steps = {4, 1, 2, 3};
    // A count of 70 is clamped to the 4 steps held. Rotating right by one brings the last chord
    // {4} to the front.
    right.rotateChords(false, 70); // more than the lane holds: all of it
    EXPECT_EQ(*right.noteStepChords, (std::vector<NoteChord>{{4}, {1, 10}, {2}, {3, 30}}));
}

TEST(SequencerModel, DuplicateChordsCopiesOnlyWhatFits)
{
    Lane notes = Lane::makeDefault(LaneKind::notes);
    for (size_t i = 0; i < 64; ++i)
        notes.steps[i] = static_cast<int64_t>(i % 12);
    // Chords are set at steps 0, 23 and 30; every other step holds i % 12.
    notes.setChordAtStep({0, 4, 7}, 0);
    notes.setChordAtStep({11, 2}, 23);
    notes.setChordAtStep({5, 9}, 30);
    // Steps 0..23 are copied onto 40..63 first, the way a step duplication would precede
    // duplicateChords.
    for (size_t i = 0; i < 24; ++i)
        notes.steps[40 + i] = notes.steps[i];
    // duplicateChords(40) copies chords from step 0 onward into step 40 onward, as many as fit in
    // 64 played steps. That is 64 - 40 = 24 chords, so 0..23 land on 40..63, and the chord at 23
    // ends up at 63.
    notes.duplicateChords(40);
    const auto& chords = *notes.noteStepChords;
    EXPECT_EQ(chords[40], (NoteChord{0, 4, 7}));
    EXPECT_EQ(chords[63], (NoteChord{11, 2}));
    EXPECT_EQ(chords[30], (NoteChord{5, 9})); // not overwritten: only 0..23 are copied
    EXPECT_EQ(chords.size(), 64u);

    // A document's lane may hold more than the 64 played steps; those are never copied onto.
    Lane longer = Lane::makeDefault(LaneKind::notes);
    // Grows the lane to 70 steps; setChordAtStep still accepts index 65 because the bound is the
    // steps held.
    longer.steps.resize(70, 0);
    longer.setChordAtStep({1, 5}, 25);
    longer.setChordAtStep({3, 7}, 65);
    // The copy stops at step 63, so the chord at 65 survives and the list keeps all 70 entries.
    longer.duplicateChords(40);
    EXPECT_EQ((*longer.noteStepChords)[65], (NoteChord{3, 7}));
    EXPECT_EQ(longer.noteStepChords->size(), 70u);
}

TEST(SequencerModel, StepAccessStaysInsideTheLane)
{
    Lane gate = modelLane({1, 0, 1}, 16);
    // playedStepCount clamps lastStep into 0..steps.size(). Here 16 with 3 steps gives 3, 2 gives
    // 2, and -5 gives 0.
    EXPECT_EQ(gate.playedStepCount(), 3u); // lastStep beyond the steps held
    gate.lastStep = 2;
    EXPECT_EQ(gate.playedStepCount(), 2u);
    gate.lastStep = -5;
    EXPECT_EQ(gate.playedStepCount(), 0u);
    // stepAt is bounded by the steps held, not the played count, so step 2 is still read while
    // lastStep is -5.
    EXPECT_EQ(gate.stepAt(2), 1);
    // Outside the held steps, stepAt returns the given fallback.
    EXPECT_EQ(gate.stepAt(3, 42), 42);
    EXPECT_EQ(gate.stepAt(-1, 42), 42);
    // setStepAt returns false and writes nothing outside the held steps; inside it returns true.
    EXPECT_FALSE(gate.setStepAt(3, 1));
    EXPECT_FALSE(gate.setStepAt(-1, 1));
    EXPECT_TRUE(gate.setStepAt(1, 1));
    EXPECT_EQ(gate.steps, (std::vector<int64_t>{1, 1, 1}));
}

TEST(SequencerModel, NormalisedNoteStepChords)
{
    // The result has one chord per step. With two steps the third chord is dropped, the first
    // chord's root 9 becomes 2, and the empty chord becomes {3}.
    EXPECT_EQ(normalizedNoteStepChords({{9, 4}, {}, {1}}, {2, 3}), (std::vector<NoteChord>{{2, 4}, {3}}));
    // With no chords, each step becomes its own one-note chord.
    EXPECT_EQ(normalizedNoteStepChords({}, {5, 6}), oneNoteChords({5, 6}));
    // No steps means no chords, whatever list is given.
    EXPECT_TRUE(normalizedNoteStepChords({{1}}, {}).empty());
}

TEST(SequencerModel, ResolutionCodes)
{
    // Pairs of raw code and normalised result. Codes such as 0, 3, 64, 299, 300 and negatives fall
    // back to 16, while 1, 108, 116, 132, 216 and 232 are kept.
    const std::vector<std::pair<int64_t, int64_t>> cases{
        {0, 16},   {64, 16},  {-16, 16}, {132, 132}, {300, 16}, {299, 16}, {216, 216}, {1, 1},
        {232, 232}, {-99, 16}, {-100, 16}, {108, 108}, {3, 16},  {116, 116}};
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(normalizedResolution(code), expected) << code;
    EXPECT_EQ(resolutionLabel(16), "1/16");
    EXPECT_EQ(resolutionLabel(108), "1/8D");
    EXPECT_EQ(resolutionLabel(232), "1/32T");
    // A code without a label is shown as the fallback "1/16".
    EXPECT_EQ(resolutionLabel(7), "1/16");
    // Launch resolutions accept only 1, 4, 8 and 16; any other value becomes 16.
    for (int64_t value : {1, 4, 8, 16})
        EXPECT_EQ(normalizedLaunchResolution(value), value);
    for (int64_t value : {0, 2, 32, -4, 17})
        EXPECT_EQ(normalizedLaunchResolution(value), 16);
}

TEST(SequencerModel, ScenePatternSlotsAreSixValidNumbers)
{
    // Slots are forced to exactly six. The values 0, 9 and 12 become empty, 3 stays in the third
    // slot, and short input is padded with empty slots.
    EXPECT_EQ(ChordPreset::normalizedScenePatterns({0, 9, 3}),
              (ScenePatternSlots{std::nullopt, std::nullopt, 3, std::nullopt, std::nullopt, std::nullopt}));
    // Longer input is cut to its first six slots, so 6 and 7 are dropped by position, not by
    // value.
    EXPECT_EQ(ChordPreset::normalizedScenePatterns({1, std::nullopt, 12, 3, 4, 5, 6, 7}),
              (ScenePatternSlots{1, std::nullopt, std::nullopt, 3, 4, 5}));
    // An empty list gives six empty slots.
    EXPECT_EQ(ChordPreset::normalizedScenePatterns({}), ScenePatternSlots(6));
}

TEST(SequencerModel, SkinsAndColours)
{
    ASSERT_EQ(Skin::builtIn().size(), 3u);
    EXPECT_EQ(Skin::defaultSkin().name, "Kep default");
    EXPECT_EQ(Skin::defaultSkin().globalAccentHex, 0xCBCACB);
    EXPECT_EQ(Skin::builtIn()[2].trackAccents[3], 0x660000);

    // The Skin constructor repeats the given accents over six track slots. One colour fills all
    // six, {1, 2} alternates, eight colours are cut to six, and none gives six zeros.
    EXPECT_EQ(Skin("one", 0, {0x123456}).trackAccents, std::vector<int64_t>(6, 0x123456));
    EXPECT_EQ(Skin("two", 0, {1, 2}).trackAccents, (std::vector<int64_t>{1, 2, 1, 2, 1, 2}));
    EXPECT_EQ(Skin("many", 0, {1, 2, 3, 4, 5, 6, 7, 8}).trackAccents, (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Skin("none", 0, {}).trackAccents, std::vector<int64_t>(6, 0));
    // Colours are clamped into 0..0xFFFFFF, so -5 becomes 0 and 0x1000000 becomes 0xFFFFFF.
    EXPECT_EQ(Skin("clamped", 0x1000000, {-5}).trackAccents[0], 0);
    EXPECT_EQ(Skin("clamped", 0x1000000, {-5}).globalAccentHex, 0xFFFFFF);

    // Negative indices give the default skin's global accent. Index 6 gives the same colour as
    // index 0, the default track colour, so indices wrap every six.
    EXPECT_EQ(Skin::defaultTrackAccentHex(-1), 0xCBCACB);
    EXPECT_EQ(Skin::defaultTrackAccentHex(6), 0x5394A7);
    EXPECT_EQ(Skin::defaultTrackAccentHex(1), 0xA45B5E);
    EXPECT_EQ(Skin::defaultTrackAccentHex(-7), 0xCBCACB);

    // colorHexString clamps first, then writes six zero-padded uppercase hex digits. So -1 gives
    // "000000" and 0x7FFFFFFF gives "FFFFFF".
    EXPECT_EQ(colorHexString(0xA), "00000A");
    EXPECT_EQ(colorHexString(0x5394A7), "5394A7");
    EXPECT_EQ(colorHexString(-1), "000000");
    EXPECT_EQ(colorHexString(0x7FFFFFFF), "FFFFFF");
}

TEST(SequencerModel, VersionNames)
{
    // "vN" maps to index N - 1 for N from 1 to 14.
    EXPECT_EQ(presetVersionIndex("v1"), 0u);
    EXPECT_EQ(presetVersionIndex("v14"), 13u);
    // Any other text maps to 14, one past the last index, including wrong case, leading zeros,
    // spaces and a missing prefix.
    for (const char* other : {"V1", "v0", "v15", "v01", " v1", "v", "", "14"})
        EXPECT_EQ(presetVersionIndex(other), 14u) << other;
    // presetVersionName is the inverse, so index 9 gives "v10".
    EXPECT_EQ(presetVersionName(0), "v1");
    EXPECT_EQ(presetVersionName(9), "v10");
}

TEST(SequencerModel, SceneHasActiveStepsOnlyBelowTheGatesLastStep)
{
    Preset preset = Preset::makeDefault();
    preset.tracks.push_back(Track::makeDefault());
    // Slot 1 of scene 2 names pattern 3, and the test reads it as track 1's patterns[2]. Slot
    // position is the track index, and the value is a one-based pattern number.
    preset.chordPresets[2].patterns = {std::nullopt, 3, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_FALSE(preset.sceneHasActiveSteps(2));

    Lane& gate = preset.tracks[1].patterns[2].lanes[LaneKind::gate];
    // Only steps below lastStep play, so step 16 counts once lastStep becomes 17.
    gate.steps[16] = 1; // at the last step, not played
    EXPECT_FALSE(preset.sceneHasActiveSteps(2));
    gate.lastStep = 17;
    EXPECT_TRUE(preset.sceneHasActiveSteps(2));

    // A pattern without a gate lane stands for the default lane; a slot without such a pattern or
    // track, and scene indices outside the scenes, count as silent.
    preset.tracks[1].patterns[2].lanes.erase(LaneKind::gate);
    EXPECT_FALSE(preset.sceneHasActiveSteps(2));
    // Track 1 is cut to two patterns, so pattern 3 no longer exists, and slot value 8 names a
    // pattern it never had.
    preset.tracks[1].patterns.resize(2);
    preset.chordPresets[2].patterns[1] = 8;
    EXPECT_FALSE(preset.sceneHasActiveSteps(2));
    EXPECT_FALSE(preset.sceneHasActiveSteps(-1));
    EXPECT_FALSE(preset.sceneHasActiveSteps(8));

    // A gate lane shorter than its last step is read only as far as it goes.
    preset.tracks[0].patterns[0].lanes[LaneKind::gate] = modelLane({0, 1}, 64);
    // The gate {0, 1} with lastStep 64 plays only its two held steps. The second is set, so scene
    // 0, whose slot 0 names pattern 1, is active.
    preset.chordPresets[0].patterns[0] = 1;
    EXPECT_TRUE(preset.sceneHasActiveSteps(0));
}

TEST(SequencerModel, AdoptionRepairsPadPatternsAndRenewRepeatedIds)
{
    Preset preset = Preset::makeDefault();
    // shortTrack has three patterns with a custom resolution on the second, so padding must keep
    // the existing patterns intact.
    Track shortTrack = Track::makeDefault();
    shortTrack.patterns.resize(3);
    shortTrack.patterns[1].resolution = 8;
    Track longTrack = Track::makeDefault();
    longTrack.patterns.resize(10);
    longTrack.patterns[9].resolution = 4;
    // longTrack repeats the first track's id, unnamed has an empty id, and shortTrack is added
    // twice, so ids repeat in several ways.
    longTrack.id = preset.tracks[0].id;
    Track unnamed = Track::makeDefault();
    unnamed.id.clear();
    preset.tracks = {preset.tracks[0], shortTrack, longTrack, unnamed, shortTrack};

    // padTrackPatterns appends default patterns up to eight but removes none, so ten patterns stay
    // ten.
    preset.padTrackPatterns();
    EXPECT_EQ(preset.tracks[1].patterns.size(), 8u);
    EXPECT_EQ(preset.tracks[1].patterns[1].resolution, 8);
    EXPECT_EQ(preset.tracks[1].patterns[7], Pattern::makeDefault());
    EXPECT_EQ(preset.tracks[2].patterns.size(), 10u);
    EXPECT_EQ(preset.tracks[2].patterns[9].resolution, 4);

    const std::string firstId = preset.tracks[0].id;
    const std::string secondId = preset.tracks[1].id;
    // The first holder of an id keeps it. Later repeats and the empty id get new 36-character ids,
    // so five tracks end with five distinct ids.
    preset.renewDuplicateTrackIds();
    EXPECT_EQ(preset.tracks[0].id, firstId); // the first holder keeps its id
    EXPECT_EQ(preset.tracks[1].id, secondId);
    std::set<std::string> ids;
    for (const Track& track : preset.tracks) {
        EXPECT_EQ(track.id.size(), 36u);
        ids.insert(track.id);
    }
    EXPECT_EQ(ids.size(), 5u);

    // patternAt returns a pointer into the patterns vector, or nullptr outside it. The pointer is
    // invalid once the vector is resized.
    EXPECT_EQ(preset.tracks[0].patternAt(7), &preset.tracks[0].patterns[7]);
    EXPECT_EQ(preset.tracks[0].patternAt(8), nullptr);
    EXPECT_EQ(preset.tracks[0].patternAt(-1), nullptr);
}

TEST(SequencerModel, AdoptionRulesBringTheDocumentIntoShape)
{
    struct Case {
        size_t scenes;
        int64_t swing, sceneLaunch, patternLaunch;
        int64_t expectedSwing, expectedSceneLaunch, expectedPatternLaunch;
    };
    // Each case gives a scene count, swing and two launch resolutions, plus the expected results.
    // Swing 40 becomes 50, 80 becomes 75 and 60 is kept. Launch values other than 1, 4, 8 and 16
    // become 16.
    const std::vector<Case> cases{
        {3, 40, 2, 8, 50, 16, 8}, {10, 80, 32, -1, 75, 16, 16}, {8, 60, 4, 16, 60, 4, 16}};
    for (const Case& c : cases) {
        Preset preset = Preset::makeDefault();
        preset.chordPresets.resize(c.scenes);
        for (size_t i = 0; i < c.scenes; ++i)
            preset.chordPresets[i].name = "Scene " + std::to_string(i + 1);
        preset.swingPercent = c.swing;
        preset.sceneLaunchResolution = c.sceneLaunch;
        preset.patternLaunchResolution = c.patternLaunch;
        preset.tracks.push_back(preset.tracks[0]);
        preset.tracks[1].patterns.resize(2);

        // The adoption rules resize the scenes to eight, padding with empty scenes or truncating.
        // They also pad short tracks to eight patterns and renew duplicate track ids.
        preset.applyAdoptionRules();
        ASSERT_EQ(preset.chordPresets.size(), 8u);
        EXPECT_EQ(preset.chordPresets[2].name, "Scene 3");
        // Scene 8 keeps its name only when the input had at least eight scenes; otherwise it is a
        // new empty scene.
        EXPECT_EQ(preset.chordPresets[7].name, c.scenes >= 8 ? "Scene 8" : "");
        EXPECT_EQ(preset.chordPresets[7].patterns.size(), 6u);
        EXPECT_EQ(preset.swingPercent, c.expectedSwing);
        EXPECT_EQ(preset.sceneLaunchResolution, c.expectedSceneLaunch);
        EXPECT_EQ(preset.patternLaunchResolution, c.expectedPatternLaunch);
        EXPECT_EQ(preset.tracks[1].patterns.size(), 8u);
        EXPECT_NE(preset.tracks[1].id, preset.tracks[0].id);
    }
}

} // namespace
} // namespace kep
