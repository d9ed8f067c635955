// The play configuration derived from the document: clamps, lane filling, chords, mute and solo,
// the flattened payload, the engine's buffer (a golden) read back by the engine's own decoder, the
// order of releases and pushes, and immediate MIDI.

#include "SequencerStoreTestSupport.h"

#include "engine/SequencerConfig.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include "tests/support/TestPaths.h"

namespace kep::testing {
namespace {

using Config = AppPlayTrackConfig;

// Each helper reads the store, so every test calls makeStore before using them. configFor always
// builds the config for track index 0.
class PlayConfigurationTest : public StoreTest {
protected:
    // Solo is off unless anySolo is passed, so the track's own mute decides. The overrides map is
    // keyed by string and passed through unchanged.
    Config configFor(const Track& track, bool anySolo = false, const ScenePatternSlots* scene = nullptr,
                     std::map<std::string, int64_t> overrides = {})
    {
        return store->makeAppPlayTrackConfig(0, track, overrides, scene, anySolo);
    }
    // Copies track 0 of the current document and fills all eight pattern slots with the same
    // pattern. Whichever pattern index the track has selected, the config then comes from this
    // pattern.
    Track trackWithPattern(const Pattern& pattern)
    {
        Track track = store->preset().tracks[0];
        track.patterns.assign(8, pattern);
        return track;
    }
};

// Worked clamps: channel 0 becomes 1 and 17 becomes 16. Offset 500 becomes 200 and -500 becomes
// -200. Octave -9 becomes -3, transpose 30 becomes 12, and portamento values 300 and -4 become 127
// and 0. The A and B controllers are the engine codes of their targets, as listed in the table
// below.
TEST_F(PlayConfigurationTest, TrackValuesAreClampedToThePlaybackRanges)
{
    makeStore();
    Track track = store->preset().tracks[0];
    track.midiOutputChannel = 0;
    track.midiOutOffsetMs = 500;
    track.octave = -9;
    track.transpose = 30;
    track.portamentoCC = 20;
    track.portamentoOnValue = 300;
    track.portamentoOffValue = -4;
    track.controlATarget = ControlTarget::loopMode;
    track.controlBTarget = ControlTarget::fine;
    Config config = configFor(track);
    EXPECT_EQ(config.midiChannel, 1);
    EXPECT_EQ(config.midiOutOffsetMs, 200);
    EXPECT_EQ(config.trackOctave, -3);
    EXPECT_EQ(config.trackTranspose, 12);
    EXPECT_EQ(config.portamentoCC, 0); // never the track's own controller
    EXPECT_EQ(config.portamentoOnValue, 127);
    EXPECT_EQ(config.portamentoOffValue, 0);
    EXPECT_EQ(config.ccAController, 10);
    EXPECT_EQ(config.ccBController, 11);
    track.midiOutputChannel = 17;
    track.midiOutOffsetMs = -500;
    config = configFor(track);
    EXPECT_EQ(config.midiChannel, 16);
    EXPECT_EQ(config.midiOutOffsetMs, -200);

    // The engine codes are not in the order written here: loopMode takes 10 and fine takes 11,
    // after level at 9.
    const std::vector<std::pair<ControlTarget, int64_t>> codes{
        {ControlTarget::off, 0},     {ControlTarget::start, 1},   {ControlTarget::end, 2},
        {ControlTarget::loop, 3},    {ControlTarget::loopMode, 10}, {ControlTarget::hpf, 4},
        {ControlTarget::lpf, 5},     {ControlTarget::attack, 6},  {ControlTarget::release, 7},
        {ControlTarget::pan, 8},     {ControlTarget::level, 9},   {ControlTarget::fine, 11}};
    for (const auto& [target, code] : codes)
        EXPECT_EQ(engineCode(target), code);
}

// Worked lane rules: resolution -3 becomes 1. A gate lastStep of 0 becomes 1, and a tie lastStep
// of 99 becomes 64. Tie 7 becomes 2, octave -8 becomes -3, probability 9 becomes 6, and length 120
// and -1 become 100 and 0. A-controller steps are held to -100..100 and then raised by 101, so
// -120, 0 and 100 send 1, 101 and 201.
TEST_F(PlayConfigurationTest, LanesAreCutFilledAndMapped)
{
    makeStore();
    Pattern pattern = Pattern::makeDefault();
    pattern.resolution = -3;
    pattern.lanes[LaneKind::gate].lastStep = 0;
    pattern.lanes[LaneKind::tie].lastStep = 99;
    pattern.lanes[LaneKind::tie].steps.assign(70, 7);
    pattern.lanes[LaneKind::fix].steps.assign(10, 5);
    pattern.lanes[LaneKind::octave].steps.assign(64, -8);
    pattern.lanes.erase(LaneKind::velocity);
    pattern.lanes[LaneKind::length].steps = {120, -1};
    pattern.lanes[LaneKind::probability].steps.assign(64, 9);
    pattern.lanes[LaneKind::ccA].steps = {-120, 0, 100};
    pattern.lanes[LaneKind::ccB].steps.assign(64, 50);
    Track track = trackWithPattern(pattern);
    track.controlATarget = ControlTarget::hpf;
    track.controlBTarget = ControlTarget::off;

    // Length step 2 reads 75 although the lane is present with only two stored steps. Padding
    // therefore differs by lane, unlike fix, which pads with 0.
    const Config config = configFor(track);
    EXPECT_EQ(config.resolution, 1);
    EXPECT_EQ(config.lastStep, 1);
    EXPECT_EQ(config.tieLastStep, 64);
    EXPECT_EQ(config.velocityLastStep, 16); // a missing lane is the default lane
    EXPECT_EQ(config.tieSteps[63], 2);
    EXPECT_EQ(config.fixSteps[9], 1);
    EXPECT_EQ(config.fixSteps[10], 0); // a present lane is filled with 0, not its default 1
    EXPECT_EQ(config.octaveSteps[5], -3);
    EXPECT_EQ(config.velocitySteps[40], 100);
    EXPECT_EQ(config.lengthSteps[0], 100);
    EXPECT_EQ(config.lengthSteps[1], 0);
    EXPECT_EQ(config.lengthSteps[2], 75);
    EXPECT_EQ(config.probabilitySteps[0], 6);
    EXPECT_EQ(config.ccASteps[0], 1);
    EXPECT_EQ(config.ccASteps[1], 101);
    EXPECT_EQ(config.ccASteps[2], 201);
    EXPECT_EQ(config.ccASteps[3], 101); // filled with 0, then raised by 101
    EXPECT_EQ(config.ccBSteps, Config::Steps{}); // no target: zeros whatever the steps

    // Removing the lane, rather than shortening it, switches fix from 0-padding to ones for all 64
    // steps.
    pattern.lanes.erase(LaneKind::fix);
    EXPECT_EQ(configFor(trackWithPattern(pattern)).fixSteps[63], 1); // a missing fix lane sends ones
}

// When a step has a chord, the step's note follows the chord's first entry. Step 1 stores 3, but
// its chord {-15, 3} clamps to {-12, 3}, so the note sent is -12. Notes outside -12..12 are
// clamped: 20 becomes 12 and -30 becomes -12.
TEST_F(PlayConfigurationTest, NotesAndChordsAreClampedAndCut)
{
    makeStore();
    Pattern pattern = Pattern::makeDefault();
    Lane& notes = pattern.lanes[LaneKind::notes];
    notes.steps = {20, 3, -30, 4, 5, 6, 7, 8, 9, 10};
    notes.noteStepChords = std::vector<NoteChord>(10);
    (*notes.noteStepChords)[1] = {-15, 3};
    (*notes.noteStepChords)[3] = {4, 7, 11};
    Track track = trackWithPattern(pattern);

    const Config config = configFor(track);
    EXPECT_EQ(config.notesSteps[0], 12);
    EXPECT_EQ(config.noteStepChords[1], (NoteChord{-12, 3}));
    EXPECT_EQ(config.notesSteps[1], -12);
    EXPECT_EQ(config.notesSteps[2], -12);
    EXPECT_EQ(config.notesSteps[10], 0); // past the stored steps: 0 with the chord [0]
    EXPECT_EQ(config.noteStepChords[10], (NoteChord{0}));

    // No output chord: up to 17 notes per step, the rest repeat the first note.
    HostedAppPlayPayload payload = SequencerStore::makeHostedAppPlayPayload({config}, {}, 50);
    EXPECT_EQ(payload.noteStepChordCounts[3], 3);
    // Row 3 of the flat value array spans indices 51..67, which is 3×17 up to 4×17.
    std::vector<int64_t> step3(payload.noteStepChordValues.begin() + 3 * 17, payload.noteStepChordValues.begin() + 4 * 17);
    std::vector<int64_t> expected{4, 7, 11};
    expected.resize(17, 4);
    EXPECT_EQ(step3, expected);

    // Two output-chord intervals leave room for 5 notes; 20 intervals are cut to 16 and one note.
    Config withChord = config;
    withChord.noteStepChords[3] = {0, 1, 2, 3, 4, 5, 6};
    withChord.outputChord = {4, 7};
    // The counts fit a limit of 17 sounding pitches per step. Five notes times three (the note
    // plus two intervals) is 15. Six notes would be 18. With 16 intervals, one note times 17 is
    // 17.
    payload = SequencerStore::makeHostedAppPlayPayload({withChord}, {}, 50);
    EXPECT_EQ(payload.noteStepChordCounts[3], 5);
    withChord.outputChord.assign(20, 1);
    payload = SequencerStore::makeHostedAppPlayPayload({withChord}, {}, 50);
    EXPECT_EQ(payload.noteStepChordCounts[3], 1);
    EXPECT_EQ(payload.outputChordCounts[0], 16);
    EXPECT_EQ(payload.outputChordIntervals.size(), 16u);
}

// Eight tracks are stored, but only six configs are built. Track 6 therefore has its solo ignored,
// while track 1's solo mutes track 0.
TEST_F(PlayConfigurationTest, PatternChoiceAndSolo)
{
    Preset document = documentWithTracks(8);
    document.tracks[6].solo = true; // beyond the six tracks in use: no effect
    document.tracks[1].solo = true;
    document.tracks[1].mute = true;
    document.chordPresets[2].patterns = {std::nullopt, 3, std::nullopt, 5, 0, std::nullopt};
    makeStore(document);
    for (int t = 0; t < 8; ++t)
        store->selectTrackPattern(8, t);
    // Pattern p is tagged below with resolution 1000 + p, so subtracting 1000 recovers the index
    // of the pattern that was played. This relies on the resolution not being clamped at 1007.
    auto patternOf = [](const Config& config, int) { return config.resolution - 1000; };
    // Tell the patterns apart by their resolution.
    Preset tagged = store->preset();
    for (Track& track : tagged.tracks) {
        for (size_t p = 0; p < track.patterns.size(); ++p)
            track.patterns[p].resolution = 1000 + static_cast<int64_t>(p);
    }
    store->preset.set(tagged);

    // Scene 2 slots are 1-based. Slot 3 plays index 2, slot 5 plays index 4, and an empty slot or
    // slot 0 plays index 0. The scene also swaps the note pool for the chord preset's chord.
    SequencerStore::AppPlayBuild build = store->buildAppPlayTrackConfigs(2, {});
    ASSERT_EQ(build.configs.size(), 6u);
    EXPECT_EQ(build.notePool, store->preset().chordPresets[2].chord);
    EXPECT_EQ(patternOf(build.configs[0], 0), 0); // empty slot: pattern 1
    EXPECT_EQ(patternOf(build.configs[1], 1), 2);
    EXPECT_EQ(patternOf(build.configs[3], 3), 4);
    EXPECT_EQ(patternOf(build.configs[4], 4), 0); // slot below 1
    EXPECT_EQ(build.configs[0].mute, true);
    EXPECT_EQ(build.configs[1].mute, false); // soloed and muted plays

    // Scene 8 does not exist, so track 2 falls back to its selection, which is index 7. Track 0's
    // override of -4 clamps to index 0.
    build = store->buildAppPlayTrackConfigs(8, {{store->preset().tracks[0].id, -4}});
    EXPECT_EQ(build.notePool, store->preset().notesPool); // no such scene: the selection and the pool
    EXPECT_EQ(patternOf(build.configs[0], 0), 0);          // a negative override plays the first
    EXPECT_EQ(patternOf(build.configs[2], 2), 7);

    // Only track 2 gets a selection here. Index 12 is past the eight patterns and lands on index
    // 7.
    store->selections.set({{store->preset().tracks[2].id, TrackSelection{12, 0}}});
    build = store->buildAppPlayTrackConfigs(std::nullopt, {});
    EXPECT_EQ(patternOf(build.configs[2], 2), 7); // index 12 plays the eighth pattern

    // Track 6 is still soloed but sits beyond the sixth track. With track 1 unsoloed, no solo is
    // in force, and only track 1's own mute silences it.
    Preset soloBeyondSix = store->preset();
    soloBeyondSix.tracks[1].solo = false;
    store->preset.set(soloBeyondSix);
    build = store->buildAppPlayTrackConfigs(std::nullopt, {});
    for (size_t t = 0; t < build.configs.size(); ++t)
        EXPECT_EQ(build.configs[t].mute, t == 1) << "track " << t; // each track's own mute
}

// With no tracks, the header still carries the default pool of three notes and the swing.
TEST_F(PlayConfigurationTest, EmptyDocumentSendsPoolAndSwing)
{
    Preset document = documentWithTracks(0);
    document.swingPercent = 10;
    makeStore(document);
    Preset unclamped = store->preset();
    // The document was built with swing 10, but 90 is set afterwards. This shows the clamp to 75
    // happens at build time, not only on entry.
    unclamped.swingPercent = 90; // as a restored snapshot could hold it
    store->preset.set(unclamped);
    const SequencerStore::AppPlayBuild build = store->buildAppPlayTrackConfigs(std::nullopt, {});
    EXPECT_TRUE(build.configs.empty());
    EXPECT_EQ(build.swingPercent, 75);
    const HostedAppPlayPayload payload =
        SequencerStore::makeHostedAppPlayPayload(build.configs, build.notePool, build.swingPercent);
    EXPECT_EQ(payload.trackCount, 0);
    EXPECT_TRUE(payload.gateSteps.empty());
    EXPECT_EQ(payload.notePool, (std::vector<int64_t>{60, 64, 67}));
    // The buffer has a fixed length whatever the track count. Word 0 is a constant header, and
    // words 1..3 hold the track count, swing and pool count.
    const std::vector<int32_t> words = packSequencerConfigBuffer(payload);
    ASSERT_EQ(words.size(), kSequencerConfigBufferWords);
    EXPECT_EQ(words[0], 0x4B455031);
    EXPECT_EQ(words[1], 0);
    EXPECT_EQ(words[2], 75);
    EXPECT_EQ(words[3], 3);
}

// The layout follows from the words checked. Four header words come first, then 128 pool slots at
// 4..131, then one run per field of six values, one per track. Resolutions sit at 132..137 and
// channels start at 138.
TEST(SequencerConfigBufferPacking, RunsAreCutPaddedAndClamped)
{
    HostedAppPlayPayload payload;
    // Header values past 32 bits saturate: 2^40 becomes INT32_MAX and -2^40 becomes INT32_MIN.
    payload.trackCount = int64_t{1} << 40;
    payload.swingPercent = -(int64_t{1} << 40);
    // 200 pool notes are cut to 128, so the count word reads 128. The last pool slot, word 131,
    // still holds 61.
    payload.notePool.assign(200, 61);
    payload.resolutions = {16, 8, 4, 2, 1, 32, 99, 98}; // longer than its run
    // The channel is 5,000,000,000, which saturates to INT32_MAX in word 138. Word 139 is padding
    // for the missing tracks.
    payload.channels = {int64_t{5000000000}};
    // Ten chord values end at word 2289, and the run's next word stays 0.
    payload.noteStepChordValues.assign(10, 7);
    const std::vector<int32_t> words = packSequencerConfigBuffer(payload);
    ASSERT_EQ(words.size(), 11112u);
    EXPECT_EQ(words[1], 2147483647);
    EXPECT_EQ(words[2], -2147483647 - 1);
    EXPECT_EQ(words[3], 128);
    EXPECT_EQ(words[131], 61);
    EXPECT_EQ(words[137], 32);
    EXPECT_EQ(words[138], 2147483647); // the next run starts after six values
    EXPECT_EQ(words[139], 0);
    EXPECT_EQ(words[2289], 7);
    EXPECT_EQ(words[2290], 0);
}

// ------------------------------------------------------------------------------------ golden

// A document that exercises the clamps: three tracks, one soloed, selections from the stored indices.
Preset goldenDocument()
{
    // Selections come from the stored indices: track 0 plays pattern 0, track 1 plays pattern 3,
    // and track 2's 12 is clamped to pattern 7.
    Preset document = documentWithTracks(3);
    document.swingPercent = 90;
    document.currentTrackPatternIndices = std::vector<int64_t>{0, 3, 12};

    Track& a = document.tracks[0];
    // The engine channel is zero-based: channel 3 is written as 2. Octave 5 becomes 3 and
    // transpose -20 becomes -12.
    a.midiOutputChannel = 3;
    a.octave = 5;
    a.transpose = -20;
    a.outputChord = {4, 7};
    // The hpf target sends controller number 4 and loopMode sends 10, following the code table
    // above.
    a.controlATarget = ControlTarget::hpf;
    a.controlBTarget = ControlTarget::loopMode;
    a.portamentoCC = 33;
    a.portamentoOnValue = 200;
    a.portamentoOffValue = -1;
    // Fill modes map as circular to 1 and empty to 0. The default, in plainTrack below, is 2.
    a.fillEmpty = FillEmpty::circular;
    a.midiOutOffsetMs = 500;
    Pattern& pa = a.patterns[0];
    pa.resolution = 116;
    pa.direction = PatternDirection::pingPong;
    pa.lanes[LaneKind::gate].lastStep = 0;
    pa.lanes[LaneKind::gate].steps[2] = 1;
    pa.lanes[LaneKind::tie].steps.assign(64, 5);
    Lane notes;
    notes.lastStep = 99;
    // Out-of-range notes are clamped: 20 and -30 become 12 and -12. Step 0 has a chord, so its
    // note becomes the chord's clamped first entry, -12.
    notes.steps = {20, 1, 2, 3, 4, 5, 6, 7, 8, -30};
    // Step 0 has seven notes and the track has two output intervals. Only five notes fit, so it
    // sends {-12, 3, 7, 9, 11} padded with -12.
    notes.noteStepChords = std::vector<NoteChord>{{-15, 3, 7, 9, 11, 12, 14}, {1}, {2}, {3}, {4},
                                                  {5},  {6}, {7},  {8},  {-30}};
    pa.lanes[LaneKind::notes] = notes;
    // With velocity removed, the lane sends the default 100 on every step.
    pa.lanes.erase(LaneKind::velocity);
    // The ten fix steps of 3 clamp to 1, and the rest pad with 0 because the lane is present.
    pa.lanes[LaneKind::fix].steps.assign(10, 3);
    // A-controller steps of -120 and 50 send 1 and 151, and untouched zeros send 101. The
    // B-controller's 100 sends 201.
    pa.lanes[LaneKind::ccA].steps[0] = -120;
    pa.lanes[LaneKind::ccA].steps[1] = 50;
    pa.lanes[LaneKind::ccB].steps[0] = 100;

    Track& b = document.tracks[1];
    // Being soloed lets track b play despite its mute, and silences tracks a and c.
    b.solo = true;
    b.mute = true;
    Pattern& pb = b.patterns[3];
    pb.direction = PatternDirection::smartRandom;
    pb.resolution = 8;
    // Probability 9 clamps to 6 and length -5 clamps to 0. Length lastStep 40 passes unchanged
    // into laneLengths.
    pb.lanes[LaneKind::probability].steps[0] = 9;
    pb.lanes[LaneKind::length].steps[0] = -5;
    pb.lanes[LaneKind::length].lastStep = 40;

    Track& c = document.tracks[2];
    // Channel 0 clamps to 1 and is written as engine channel 0. Twenty intervals are cut to 16,
    // which leaves room for one note. The chord {0, 4, 7} at step 0 therefore sends a single 0.
    c.midiOutputChannel = 0;
    c.fillEmpty = FillEmpty::empty;
    c.transpose = 5;
    for (int64_t i = 1; i <= 20; ++i)
        c.outputChord.push_back(i);
    Pattern& pc = c.patterns[7];
    pc.lanes[LaneKind::notes].noteStepChords->at(0) = {0, 4, 7};
    pc.lanes[LaneKind::octave].steps[0] = -9;
    return document;
}

// What the engine must decode from the golden document, written out by hand.
SequencerConfig expectedGoldenConfig()
{
    // Unused track slots keep their default values, apart from a channel equal to the slot index.
    SequencerConfig config = defaultSequencerConfig();
    for (int t = 0; t < kSequencerTracks; ++t)
        config.tracks[static_cast<size_t>(t)].channel = static_cast<uint8_t>(t);
    config.trackCount = 3;
    config.swingPercent = 75;
    config.notePoolCount = 3;
    config.notePool[0] = 60;
    config.notePool[1] = 64;
    config.notePool[2] = 67;

    // Carries the values every built track gets when its lanes are untouched. Each track below
    // then overrides only what its document changed.
    auto plainTrack = [](SequencerTrackConfig& track) {
        track.ccANumber = 0;
        track.ccBNumber = 0;
        track.fillMode = 2;
        track.gate[0] = 1;
        track.velocity.fill(100);
        track.length.fill(75);
        track.fix.fill(1);
        track.chordCounts.fill(1);
        for (auto& values : track.chordValues)
            values.fill(0);
    };

    SequencerTrackConfig& a = config.tracks[0];
    plainTrack(a);
    a.resolution = 116;
    a.direction = 2;
    a.laneLengths = {1, 16, 64, 16, 16, 16, 16, 16, 16};
    a.channel = 2;
    a.silenced = 1;
    a.ccANumber = 4;
    a.ccBNumber = 10;
    a.fillMode = 1;
    a.trackOctave = 3;
    a.trackTranspose = -12;
    a.outputChordCount = 2;
    a.outputChordIntervals[0] = 4;
    a.outputChordIntervals[1] = 7;
    a.gate[2] = 1;
    a.tie.fill(2);
    a.fix.fill(0);
    for (int s = 0; s < 10; ++s)
        a.fix[static_cast<size_t>(s)] = 1;
    const std::array<int32_t, 10> noteValues{-12, 1, 2, 3, 4, 5, 6, 7, 8, -12};
    for (size_t s = 0; s < 10; ++s) {
        a.notes[s] = noteValues[s];
        a.chordValues[s].fill(noteValues[s]);
    }
    a.chordCounts[0] = 5; // two output-chord intervals leave room for five notes
    a.chordValues[0] = {-12, 3, 7, 9, 11, -12, -12, -12, -12, -12, -12, -12, -12, -12, -12, -12, -12};
    a.ccA.fill(101);
    a.ccA[0] = 1;
    a.ccA[1] = 151;
    a.ccB.fill(101);
    a.ccB[0] = 201;

    SequencerTrackConfig& b = config.tracks[1];
    plainTrack(b);
    b.resolution = 8;
    b.direction = 5;
    b.channel = 1;
    b.silenced = 0;
    b.laneLengths[kLengthLength] = 40;
    b.probability[0] = 6;
    b.length[0] = 0;

    SequencerTrackConfig& c = config.tracks[2];
    plainTrack(c);
    c.channel = 0;
    c.silenced = 1;
    c.fillMode = 0;
    c.trackTranspose = 5;
    c.outputChordCount = 16;
    for (size_t k = 0; k < 16; ++k)
        c.outputChordIntervals[k] = static_cast<int32_t>(k) + 1;
    c.octave[0] = -3;
    return config;
}

// The golden file lives in the shared test data directory.
std::string goldenPath()
{
    return kep::test::testDataDir() + "/Shared/SequencerStore/golden-config-buffer.txt";
}

// Every word that is not 0, as "index value" lines.
std::string describeNonZeroWords(const std::vector<int32_t>& words)
{
    std::ostringstream out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] != 0)
            out << i << ' ' << words[i] << '\n';
    }
    return out.str();
}

TEST_F(PlayConfigurationTest, GoldenBufferIsReadBackByTheEngine)
{
    makeStore(goldenDocument());
    const SequencerStore::AppPlayBuild build = store->buildAppPlayTrackConfigs(std::nullopt, {});
    const std::vector<int32_t> words = packSequencerConfigBuffer(
        SequencerStore::makeHostedAppPlayPayload(build.configs, build.notePool, build.swingPercent));
    ASSERT_EQ(words.size(), 11112u);

    const std::string described = describeNonZeroWords(words);
    // With KEP_UPDATE_GOLDEN set, the file is rewritten from the current output before it is read.
    // The string comparison then passes, and only the decode checks below still test anything.
    if (std::getenv("KEP_UPDATE_GOLDEN")) {
        std::ofstream(goldenPath()) << described;
    }
    std::ifstream golden(goldenPath());
    ASSERT_TRUE(golden) << goldenPath();
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(described, expected.str());

    // The buffer must pass the engine's own acceptance check before decoding. The decoded config
    // is compared with the hand-written expectation.
    ASSERT_TRUE(isAcceptedConfigBuffer(words.data(), static_cast<int64_t>(words.size())));
    const SequencerConfig decoded = decodeConfigBuffer(words.data(), kSequencerTracks);
    const SequencerConfig wanted = expectedGoldenConfig();
    EXPECT_EQ(decoded.trackCount, wanted.trackCount);
    EXPECT_EQ(decoded.swingPercent, wanted.swingPercent);
    EXPECT_EQ(decoded.notePool, wanted.notePool);
    // Tracks are compared one by one first, so a failure names the track, before the whole-config
    // check.
    for (size_t t = 0; t < wanted.tracks.size(); ++t)
        EXPECT_TRUE(decoded.tracks[t] == wanted.tracks[t]) << "track " << t;
    EXPECT_TRUE(decoded == wanted);
}

// ------------------------------------------------------------------------------------ pushes

TEST_F(PlayConfigurationTest, RefreshSendsReleasesBeforeTheConfiguration)
{
    makeStore(documentWithTracks(4));
    hostLikeTheBridge();
    engine.clearLog();
    // Index 7 is past the four tracks and -1 is negative, so only index 1 survives. Index 3 comes
    // from the refresh argument. Together they give the mask 0b1010.
    store->pendingAppPlayTrackNoteReleaseIndices = {7, 1, -1};
    store->pendingAppPlayGlobalNoteRelease = true;
    const int64_t revision = store->sceneLaunchDocumentRevision;
    store->refreshAppPlayConfiguration(false, {3});
    // Releases are sent before the configuration is pushed, so notes from the old configuration
    // are stopped first.
    EXPECT_EQ(engine.commands(), (std::vector<std::string>{"forceTrackNotesOff", "forceAllNotesOff", "setTrackLimit",
                                                           "setTrackMIDIOutOffsetsMs", "pushConfigBuffer",
                                                           "setEnabled"}));
    EXPECT_EQ(engine.trackNotesOff, (std::vector<uint32_t>{0b1010}));
    // The limit is 6, the track cap, while offsets are sent for all four document tracks.
    EXPECT_EQ(engine.limits, (std::vector<int32_t>{6}));
    EXPECT_EQ(engine.offsets.back().size(), 4u);
    EXPECT_EQ(store->sceneLaunchDocumentRevision, revision + 1);
    EXPECT_TRUE(store->pendingAppPlayTrackNoteReleaseIndices.empty());
    EXPECT_FALSE(store->pendingAppPlayGlobalNoteRelease);
}

// Outside hosted mode, release requests are still consumed, so they are not replayed once hosting
// starts.
TEST_F(PlayConfigurationTest, NothingReachesTheEngineOutsideHostedModeOrWhileDeferred)
{
    makeStore();
    installHostedAppPlayHooks(*store, engine.hooks());
    store->requestNoteRelease(1, false);
    store->requestNoteRelease(0, true);
    store->refreshAppPlayConfiguration(false, {});
    store->configureHostedAppPlay();
    store->startAppPlay();
    store->sendImmediateNoteOn(60, 100, 1);
    EXPECT_TRUE(engine.commands().empty());
    // The consumed requests are gone.
    EXPECT_TRUE(store->pendingAppPlayTrackNoteReleaseIndices.empty());
    EXPECT_FALSE(store->pendingAppPlayGlobalNoteRelease);

    // While startup configuration is deferred, even hosted mode sends nothing, including live
    // controller values.
    store->hostedStartupConfigDeferred = true;
    store->setHostedUI(true);
    store->refreshAppPlayConfiguration(true, {0});
    store->sendTrackLiveControlValues();
    EXPECT_TRUE(engine.commands().empty());

    // Clearing the deferral and configuring sends the buffer once, enables playback and starts the
    // playhead timer.
    store->hostedStartupConfigDeferred = false;
    store->configureHostedAppPlay();
    EXPECT_EQ(engine.count("pushConfigBuffer"), 1u);
    EXPECT_EQ(engine.enabled, (std::vector<int32_t>{1}));
    EXPECT_EQ(engine.count("sendImmediateMIDI"), 4u); // two live controller values per track
    EXPECT_TRUE(store->hostedPlayheadTimerRunning());
}

// startAppPlay needs the enable closure. Without it nothing is pushed and playback does not count
// as running.
TEST_F(PlayConfigurationTest, ConfigureAndStartNeedBothClosures)
{
    makeStore();
    installHostedAppPlayHooks(*store, engine.hooks());
    store->hostedAppPlaySetEnabled = nullptr;
    store->setHostedUI(true);
    store->startAppPlay();
    EXPECT_EQ(engine.count("pushConfigBuffer"), 0u);
    EXPECT_FALSE(store->appPlayRunning());

    installHostedAppPlayHooks(*store, engine.hooks());
    engine.clearLog();
    store->startAppPlay();
    EXPECT_EQ(engine.commands(),
              (std::vector<std::string>{"setTrackMIDIOutOffsetsMs", "pushConfigBuffer", "setEnabled"}));
    EXPECT_TRUE(store->appPlayRunning());
    // A second start while running pushes nothing more.
    store->startAppPlay();
    EXPECT_EQ(engine.count("pushConfigBuffer"), 1u);
}

TEST_F(PlayConfigurationTest, ImmediateMessagesStayWithinTheirType)
{
    makeStore();
    hostLikeTheBridge();
    engine.clearLog();
    struct Case {
        std::function<void()> send;
        std::array<uint8_t, 3> bytes;
    };
    // The channel is clamped to 1..16 and added to the status byte minus one: 0 gives 0x90, 17
    // gives 0x9F and 10 gives 0x89. Data bytes are clamped to 0..127, so 200, -3, -1 and 300 send
    // 127, 0, 0 and 127.
    const std::vector<Case> cases{
        {[&] { store->sendImmediateNoteOn(60, 100, 0); }, {0x90, 60, 100}},
        {[&] { store->sendImmediateNoteOn(200, -3, 17); }, {0x9F, 127, 0}},
        {[&] { store->sendImmediateNoteOff(-1, 10); }, {0x89, 0, 0}},
        {[&] { store->sendImmediateControlChange(74, 300, 16); }, {0xBF, 74, 127}},
    };
    for (const Case& c : cases) {
        engine.midi.clear();
        c.send();
        ASSERT_EQ(engine.midi.size(), 1u);
        EXPECT_EQ(engine.midi[0], c.bytes);
    }
}

// Live controller values skip the six-track cap. Seven tracks send 14 messages, two per track in
// track order.
TEST_F(PlayConfigurationTest, LiveControllerValuesGoToEveryTrack)
{
    Preset document = documentWithTracks(7);
    document.tracks[6].liveCCA = 40;
    document.tracks[6].liveCCB = 90;
    document.tracks[6].midiOutputChannel = 3;
    makeStore(document);
    hostLikeTheBridge();
    engine.midi.clear();
    store->sendTrackLiveControlValues();
    ASSERT_EQ(engine.midi.size(), 14u); // also the tracks beyond the sixth
    // Track 6's messages are the last two. Channel 3 gives status 0xB2, and the A and B values go
    // out on controllers 74 and 75.
    EXPECT_EQ(engine.midi[12], (std::array<uint8_t, 3>{0xB2, 74, 40}));
    EXPECT_EQ(engine.midi[13], (std::array<uint8_t, 3>{0xB2, 75, 90}));
}

} // namespace
} // namespace kep::testing
