/*
 * Tests for reading preset JSON. PresetParser::parse upgrades each stored version through
 * per-version migration steps to the current model and completes every pattern to ten lanes.
 * Version texts it does not accept raise PresetParserError, while malformed JSON or wrongly typed
 * members raise PresetDecodingError. Fixtures preset-v1.json to preset-v14.json are read from the
 * test data directory, and each has its own checks. The migration steps are also run one at a time
 * on a hand-built preset. A final test writes a document with PresetJson::encode and reads it
 * back.
 */
#include <gtest/gtest.h>

#include "Shared/Sequencer/PresetDecodingError.h"
#include "Shared/Sequencer/PresetJson.h"
#include "Shared/Sequencer/PresetParser.h"
#include "Shared/Sequencer/PresetParserError.h"

#include <fstream>
#include <functional>
#include <sstream>
#include "tests/support/TestPaths.h"

namespace kep {
namespace {

using Steps = std::vector<int64_t>;

// Reads a fixture file whole, in binary mode. A missing file yields an empty string, which the
// caller asserts against before parsing.
std::string fixture(const std::string& name)
{
    std::ifstream file(kep::test::testDataDir() + "/Sequencer/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Makes count steps set to rest, then overwrites the given index and value pairs. filled({{0, 1},
// {63, 1}}) gives 64 values with 1 at both ends. Each index must be below count.
Steps filled(std::initializer_list<std::pair<size_t, int64_t>> values, int64_t rest = 0, size_t count = 64)
{
    Steps steps(count, rest);
    for (const auto& [index, value] : values)
        steps[index] = value;
    return steps;
}

const Lane& laneOf(const Preset& preset, size_t track, size_t pattern, LaneKind kind)
{
    // at() throws instead of reading out of range when a track, pattern or lane is missing, and
    // gtest reports the throw as a failure.
    return preset.tracks.at(track).patterns.at(pattern).lanes.at(kind);
}

// The two things every parse result must have: the current version name and all ten lanes in every
// pattern.
void expectCompleteLanes(const Preset& preset)
{
    EXPECT_EQ(preset.version, "v14");
    for (const Track& track : preset.tracks) {
        for (const Pattern& pattern : track.patterns)
            EXPECT_EQ(pattern.lanes.size(), 10u) << track.name;
    }
}

TEST(SequencerParser, EveryVersionIsUpgradedToTheCurrentModel)
{
    struct Case {
        int version;
        std::function<void(const Preset&)> check;
    };
    // Each case pairs a fixture's version number with checks run on its parsed preset.
    const std::vector<Case> cases{
        {1,
         [](const Preset& p) {
             // Legacy camelCase keys throughout; no "version" member.
             EXPECT_EQ(p.notesPool, (Steps{60, 64, 67}));
             EXPECT_EQ(p.swingPercent, 60);
             EXPECT_EQ(p.currentSceneIndex, 2);
             EXPECT_EQ(p.currentTrackPatternIndices, (Steps{1}));
             EXPECT_EQ(p.sceneLaunchResolution, 4);
             EXPECT_EQ(p.patternLaunchResolution, 8);
             EXPECT_TRUE(p.resyncOnNewScene);
             ASSERT_EQ(p.chordPresets.size(), 2u);
             EXPECT_EQ(p.chordPresets[1].chord, (Steps{62, 65, 69}));
             const Track& t = p.tracks.at(0);
             EXPECT_EQ(t.id.size(), 36u);
             EXPECT_EQ(t.accentColorHex, 0x5394A7); // palette colour of position 0
             EXPECT_FALSE(t.legacyChromatic);
             EXPECT_EQ(t.octave, -1);
             EXPECT_EQ(t.fillEmpty, FillEmpty::circular);
             ASSERT_EQ(t.patterns.size(), 2u);
             // Both patterns take the track's legacy resolution.
             EXPECT_EQ(t.patterns[0].resolution, 8); // the track's legacy resolution
             EXPECT_EQ(t.patterns[1].resolution, 8);
             EXPECT_EQ(laneOf(p, 0, 0, LaneKind::gate).steps, (Steps{1, 0, 1, 1}));
             // Version 1 tie values pass through the version 6 step, which maps {0, 1, 2, -1} to
             // {0, 2, 2, 2} in MigrationStepsOnTheirOwn.
             EXPECT_EQ(laneOf(p, 0, 0, LaneKind::tie).steps, (Steps{0, 2, 2, 2}));
             const Lane& notes = laneOf(p, 0, 0, LaneKind::notes);
             // The version 4 step gives old notes lanes one-note chords built from their steps.
             EXPECT_EQ(notes.noteStepChords, (std::vector<NoteChord>{{0}, {3}, {5}, {7}}));
             const Lane& fix = laneOf(p, 0, 0, LaneKind::fix);
             EXPECT_EQ(fix.steps, Steps(64, 1)); // from the chromatic flag
             EXPECT_EQ(fix.lastStep, 4);          // the notes lane's last step
             // In a pattern without a notes lane, the fix lane keeps the default last step of 16.
             EXPECT_EQ(laneOf(p, 0, 1, LaneKind::fix).lastStep, 16);
             EXPECT_EQ(laneOf(p, 0, 1, LaneKind::fix).steps, Steps(64, 1));
             // Lanes absent from the file are filled with their kind's defaults.
             EXPECT_EQ(laneOf(p, 0, 1, LaneKind::notes), Lane::makeDefault(LaneKind::notes));
             EXPECT_EQ(laneOf(p, 0, 0, LaneKind::velocity), Lane::makeDefault(LaneKind::velocity));
         }},
        {2,
         [](const Preset& p) {
             ASSERT_EQ(p.tracks.size(), 3u);
             // Tracks are coloured by position, and a track without patterns is kept as it is.
             EXPECT_EQ(p.tracks[0].accentColorHex, 0x5394A7);
             EXPECT_EQ(p.tracks[1].accentColorHex, 0xA45B5E);
             EXPECT_EQ(p.tracks[2].accentColorHex, 0x6EA49B);
             EXPECT_TRUE(p.tracks[2].patterns.empty());
             EXPECT_EQ(p.swingPercent, 50);
             // Members absent from the file fall back: swing to 50, and the scene index stays
             // unset.
             EXPECT_FALSE(p.currentSceneIndex);
         }},
        {3,
         [](const Preset& p) {
             // Written as "V3".
             EXPECT_EQ(p.notesPoolInput, NotesPoolInput::midiIn);
             EXPECT_EQ(p.swingPercent, 75);
             EXPECT_EQ(p.chordPresets.at(0).name, "Verse");
             EXPECT_EQ(p.chordPresets.at(0).patterns,
                       (ScenePatternSlots{2, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
             EXPECT_EQ(p.tracks.at(0).accentColorHex, 0x123456);
             EXPECT_EQ(p.tracks.at(0).outputChord, (Steps{0, 7}));
             EXPECT_EQ(p.tracks.at(0).patterns.at(0).direction, PatternDirection::backward);
             EXPECT_EQ(laneOf(p, 0, 0, LaneKind::notes).noteStepChords, (std::vector<NoteChord>{{2}, {4}, {6}}));
             // The fix lane is built as in version 1, taking its last step from the notes lane's
             // three steps.
             EXPECT_EQ(laneOf(p, 0, 0, LaneKind::fix).steps, Steps(64, 0));
             EXPECT_EQ(laneOf(p, 0, 0, LaneKind::fix).lastStep, 3);
         }},
        {4,
         [](const Preset& p) {
             EXPECT_EQ(laneOf(p, 0, 0, LaneKind::tie).steps, (Steps{2, 0}));
             const Lane& notes = laneOf(p, 0, 0, LaneKind::notes);
             EXPECT_EQ(notes.steps, (Steps{0, 2}));
             // Version 4 onward keeps multi-note chords as written; step 1 has only its step value
             // 2.
             EXPECT_EQ(notes.noteStepChords, (std::vector<NoteChord>{{0, 4, 7}, {2}}));
             EXPECT_EQ(laneOf(p, 0, 0, LaneKind::fix).lastStep, 2);
         }},
        {5,
         [](const Preset& p) {
             EXPECT_EQ(laneOf(p, 0, 0, LaneKind::tie).steps, (Steps{0, 2, 2, 2}));
             const Lane& fix = laneOf(p, 0, 0, LaneKind::fix);
             EXPECT_EQ(fix.steps, filled({{0, 1}, {63, 1}})); // 70 values cut to 64, made 0 or 1
             EXPECT_EQ(fix.lastStep, 16);
         }},
        {6,
         [](const Preset& p) {
             EXPECT_FALSE(p.tracks.at(0).legacyChromatic);
             EXPECT_EQ(laneOf(p, 0, 0, LaneKind::fix).steps, Steps(64, 1));
             // Each fix lane takes its pattern's notes lane last step: 1, then 64, then the
             // default 16.
             EXPECT_EQ(laneOf(p, 0, 0, LaneKind::fix).lastStep, 1);
             EXPECT_EQ(laneOf(p, 0, 1, LaneKind::fix).lastStep, 64);
             EXPECT_EQ(laneOf(p, 0, 2, LaneKind::fix).lastStep, 16);
             EXPECT_EQ(laneOf(p, 0, 2, LaneKind::fix).steps, Steps(64, 1));
             const Lane& fix = laneOf(p, 1, 0, LaneKind::fix);
             EXPECT_EQ(fix.steps, filled({{1, 1}, {9, 1}})); // 10 values padded with zeros
             EXPECT_EQ(fix.lastStep, 12);
             EXPECT_EQ(laneOf(p, 1, 1, LaneKind::fix).steps, Steps(64, 0));
             // From version 4 on, notes lanes keep what they hold.
             EXPECT_FALSE(laneOf(p, 0, 0, LaneKind::notes).noteStepChords);
         }},
        {7,
         [](const Preset& p) {
             EXPECT_EQ(laneOf(p, 0, 0, LaneKind::tie).steps, (Steps{1, 2}));
             EXPECT_EQ(laneOf(p, 0, 0, LaneKind::fix), Lane::makeDefault(LaneKind::fix));
             EXPECT_TRUE(p.tracks.at(0).legacyChromatic); // only old versions turn it into the fix lane
         }},
        {8,
         [](const Preset& p) {
             EXPECT_EQ(p.tracks.at(0).accentColorHex, 0x123456);
             EXPECT_EQ(laneOf(p, 0, 0, LaneKind::notes).steps, (Steps{1, 2}));
             // A version 8 notes lane without chords stays without a chord list.
             EXPECT_FALSE(laneOf(p, 0, 0, LaneKind::notes).noteStepChords);
         }},
        {9,
         [](const Preset& p) {
             EXPECT_EQ(p.swingPercent, 66);
             EXPECT_EQ(p.currentSceneIndex, 1);
             EXPECT_EQ(p.chordPresets.at(0).patterns, (ScenePatternSlots{1, std::nullopt, 3, 4, 5, 6}));
             EXPECT_EQ(p.chordPresets.at(1).patterns,
                       (ScenePatternSlots{8, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
             EXPECT_TRUE(p.tracks.empty());
         }},
        {10,
         [](const Preset& p) {
             const Track& t = p.tracks.at(0);
             // Ids written in the file are kept as they are, not renewed.
             EXPECT_EQ(t.id, "6A0C3A3E-1F6B-4D3C-9A57-2B1D0E4C8F90");
             EXPECT_EQ(t.controlATarget, ControlTarget::lpf);
             EXPECT_EQ(t.controlBTarget, ControlTarget::pan);
             EXPECT_EQ(t.ccA, 20);
             EXPECT_EQ(t.liveCCA, 64);
             EXPECT_EQ(t.liveCCB, 12);
             // CC lane values of -100 and 100 are kept unchanged.
             EXPECT_EQ(laneOf(p, 0, 0, LaneKind::ccA).steps, (Steps{-100, 100}));
             EXPECT_EQ(laneOf(p, 0, 0, LaneKind::ccA).lastStep, 8);
         }},
        {11,
         [](const Preset& p) {
             EXPECT_EQ(p.tracks.at(0).patterns.at(0).direction, PatternDirection::pingPong2);
             EXPECT_EQ(p.tracks.at(0).patterns.at(0).resolution, 232);
             EXPECT_EQ(p.tracks.at(0).patterns.at(1).direction, PatternDirection::smartRandom);
             EXPECT_EQ(p.tracks.at(0).patterns.at(1).resolution, 16);
         }},
        {12,
         [](const Preset& p) {
             EXPECT_EQ(p.swingPercent, 70);
             EXPECT_EQ(p.sceneLaunchResolution, 16);
             EXPECT_EQ(p.patternLaunchResolution, 4);
             const Track& t = p.tracks.at(0);
             EXPECT_TRUE(t.poly);
             EXPECT_EQ(t.midiOutOffsetMs, 35);
             EXPECT_EQ(t.portamentoCC, 65);
             EXPECT_EQ(t.portamentoOnValue, 100);
             EXPECT_EQ(t.portamentoOffValue, 1);
         }},
        {13,
         [](const Preset& p) {
             EXPECT_EQ(p.notesPoolInput, NotesPoolInput::midiIn);
             EXPECT_TRUE(p.resyncOnNewScene);
             EXPECT_EQ(p.currentTrackPatternIndices, (Steps{3, 7}));
             EXPECT_TRUE(p.tracks.at(0).mute);
             EXPECT_TRUE(p.tracks.at(1).solo);
         }},
        {14,
         [](const Preset& p) {
             EXPECT_FALSE(p.currentSceneIndex);
             EXPECT_EQ(p.chordPresets.at(0), ChordPreset{});
             EXPECT_EQ(p.tracks.at(0).id, "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F0");
             // The current version keeps its lanes as they are; only missing lanes are added.
             EXPECT_EQ(laneOf(p, 0, 0, LaneKind::fix).steps, (Steps{0, 1}));
             EXPECT_EQ(laneOf(p, 0, 0, LaneKind::tie).steps, (Steps{1}));
             EXPECT_EQ(laneOf(p, 0, 0, LaneKind::gate), Lane::makeDefault(LaneKind::gate));
         }},
    };
    // Guards against a version being dropped from the list. The loop then runs each fixture under
    // SCOPED_TRACE, so any failure names its file.
    ASSERT_EQ(cases.size(), 14u);
    for (const Case& c : cases) {
        const std::string name = "preset-v" + std::to_string(c.version) + ".json";
        SCOPED_TRACE(name);
        const std::string text = fixture(name);
        // An empty text means the fixture was not found; the assertion stops this case before
        // parsing.
        ASSERT_FALSE(text.empty());
        const Preset preset = PresetParser::parse(text);
        expectCompleteLanes(preset);
        c.check(preset);
    }
}

TEST(SequencerParser, MissingNullOrEmptyVersionIsVersionOne)
{
    // A minimal body using the version 1 camelCase keys, with no version member of its own.
    const std::string body =
        R"("notesPoolInput": "internal_chord", "notesPool": [], "chordPresets": [],
           "tracks": [{"name": "T", "accent_color": 1, "octave": 0, "transpose": 0, "outputChord": [],
                       "midiOutputChannel": 1, "ccA": 1, "ccB": 2, "fillEmpty": "empty", "patterns": []}])";
    // Missing, null and empty versions are all read as version 1 and run the whole migration
    // chain. That chain replaces accent 1 with the palette colour, while the same body marked v14
    // keeps 1.
    for (const std::string version : {"", R"("version": null,)", R"("version": "",)"}) {
        const Preset preset = PresetParser::parse("{" + version + body + "}");
        EXPECT_EQ(preset.version, "v14");
        EXPECT_EQ(preset.tracks.at(0).accentColorHex, 0x5394A7) << version; // passed the whole chain
    }
    const Preset current = PresetParser::parse(R"({"version": "v14",)" + body + "}");
    EXPECT_EQ(current.tracks.at(0).accentColorHex, 1);
}

TEST(SequencerParser, UnsupportedVersionsCarryTheirTextAsWritten)
{
    // Each text must fail with unsupportedVersion. The error must keep the text exactly, case and
    // spaces included, and mention it in what().
    for (const char* version : {"v15", "V15", "v0", "v", "v1a", "v01", " v3", "v3 ", "version 3", "14"}) {
        const std::string text =
            std::string(R"({"version": ")") + version + R"(", "notesPoolInput": 5})"; // the body is never read
        try {
            PresetParser::parse(text);
            // Reaching this line means parse returned without throwing.
            ADD_FAILURE() << version << " was accepted";
        } catch (const PresetParserError& error) {
            EXPECT_EQ(error.kind(), PresetParserError::Kind::unsupportedVersion);
            EXPECT_EQ(error.version(), version);
            EXPECT_NE(std::string(error.what()).find(version), std::string::npos);
        }
    }
}

TEST(SequencerParser, DecodingFailuresAreNotVersionErrors)
{
    // A numeric version, an array version, a top-level array, invalid JSON, empty input, and a v14
    // document lacking notesPoolInput all fail during decoding, not as version errors.
    const std::vector<std::string> texts{
        R"({"version": 14, "notesPoolInput": "internal_chord", "notesPool": [], "chordPresets": [], "tracks": []})",
        R"({"version": ["v14"]})",
        R"(["v14"])",
        "not json",
        "",
        R"({"version": "v14", "notesPool": [], "chordPresets": [], "tracks": []})",
    };
    for (const std::string& text : texts)
        EXPECT_THROW(PresetParser::parse(text), PresetDecodingError) << text;
}

TEST(SequencerParser, VersionProbeReadsOnlyTheVersion)
{
    // probeVersion returns the text unchanged without checking it is supported. It ignores other
    // members even when they are ill-typed, such as "tracks": 5.
    EXPECT_EQ(PresetParser::probeVersion(R"({"version": "V7", "tracks": 5})").version, "V7");
    EXPECT_FALSE(PresetParser::probeVersion(R"({"version": null})").version);
    EXPECT_FALSE(PresetParser::probeVersion("{}").version);
    // The root must still be an object, and the version must be a string or null.
    EXPECT_THROW(PresetParser::probeVersion("[]"), PresetDecodingError);
    EXPECT_THROW(PresetParser::probeVersion(R"({"version": 3})"), PresetDecodingError);
}

TEST(SequencerParser, MigrationStepsOnTheirOwn)
{
    // The hand-built preset has seven copies of a chromatic track with three patterns: tie and
    // notes lanes, an empty chord list, and no lanes. An eighth chromatic track has no patterns.
    Preset preset;
    Track track;
    Pattern pattern;
    pattern.lanes[LaneKind::tie].steps = {0, 1, 2, -1};
    pattern.lanes[LaneKind::notes].steps = {4, 5};
    Lane emptyChords;
    emptyChords.noteStepChords = std::vector<NoteChord>{};
    Pattern withEmptyChords;
    withEmptyChords.lanes[LaneKind::notes] = emptyChords;
    track.patterns = {pattern, withEmptyChords, Pattern{}};
    track.legacyChromatic = true;
    Track noPatterns;
    noPatterns.legacyChromatic = true;
    preset.tracks = {track, track, track, track, track, track, track, noPatterns};

    Preset v3 = preset;
    migrateToV3(v3);
    // Accents are given by position: index 5 gets 0xCBCACB, and index 6 starts the palette again.
    EXPECT_EQ(v3.tracks[5].accentColorHex, 0xCBCACB);
    EXPECT_EQ(v3.tracks[6].accentColorHex, 0x5394A7); // the palette starts again

    Preset v4 = preset;
    migrateToV4(v4);
    // The version 4 step builds one-note chords from notes steps, keeps an existing empty chord
    // list, and adds no lanes to an empty pattern.
    EXPECT_EQ(v4.tracks[0].patterns[0].lanes[LaneKind::notes].noteStepChords, (std::vector<NoteChord>{{4}, {5}}));
    EXPECT_EQ(v4.tracks[0].patterns[1].lanes[LaneKind::notes], emptyChords); // present, though empty
    EXPECT_TRUE(v4.tracks[0].patterns[2].lanes.empty());

    Preset v6 = preset;
    migrateToV6(v6);
    // The version 6 step remaps tie values, so {0, 1, 2, -1} becomes {0, 2, 2, 2}.
    EXPECT_EQ(v6.tracks[0].patterns[0].lanes[LaneKind::tie].steps, (Steps{0, 2, 2, 2}));

    Preset v7 = preset;
    migrateToV7(v7);
    // The version 7 step clears the chromatic flag on every track, including one with no patterns.
    EXPECT_FALSE(v7.tracks[7].legacyChromatic);
    EXPECT_FALSE(v7.tracks[0].legacyChromatic);
    EXPECT_EQ(v7.tracks[0].patterns[2].lanes.size(), 1u); // only the fix lane; the rest is the fix-up's
    EXPECT_EQ(v7.tracks[0].patterns[0].lanes[LaneKind::fix].lastStep, 16);

    // Index 0 runs every step from version 1 onward, and completeLanes then fills all ten lanes.
    // The empty pattern's fix lane is all 1s, taken from the chromatic flag.
    const Preset complete = completeLanes(migratePreset(preset, 0));
    EXPECT_EQ(complete.version, "v14");
    EXPECT_EQ(complete.tracks[0].patterns[2].lanes.at(LaneKind::fix).steps, Steps(64, 1));
    EXPECT_EQ(complete.tracks[0].patterns[2].lanes.size(), 10u);
    // Starting from index 13, the current version, no step runs, so the tracks come back
    // unchanged.
    EXPECT_EQ(migratePreset(preset, 13).tracks, preset.tracks);
}

// Drops chord lists that only repeat the steps: the JSON form does not tell them apart.
Preset withoutOneNoteChords(Preset preset)
{
    for (Track& track : preset.tracks) {
        for (Pattern& pattern : track.patterns) {
            for (auto& [kind, lane] : pattern.lanes) {
                if (!lane.noteStepChords)
                    continue;
                // Normalising first makes lists compare the same whatever form they were stored
                // in.
                const auto chords = normalizedNoteStepChords(*lane.noteStepChords, lane.steps);
                // If every chord is one note, the list adds nothing beyond the steps and is
                // dropped. all_of over an empty list is true, so an empty list is dropped too.
                if (std::all_of(chords.begin(), chords.end(), [](const NoteChord& c) { return c.size() == 1; }))
                    lane.noteStepChords.reset();
                else
                    lane.noteStepChords = chords;
            }
        }
    }
    return preset;
}

TEST(SequencerParser, WriterOutputReadsBackEqual)
{
    Preset preset = Preset::makeDefault();
    preset.notesPool = {60, 63};
    preset.swingPercent = 58;
    preset.currentSceneIndex = 3;
    preset.currentTrackPatternIndices = std::vector<int64_t>{2, 7};
    preset.sceneLaunchResolution = 8;
    preset.patternLaunchResolution = 16;
    preset.resyncOnNewScene = true;
    // Quotes, a slash and non-ASCII text in the scene name exercise string escaping in both
    // directions.
    preset.chordPresets[3] = {"Chorus \"big\" / é", {60, 64, 67}, {1, std::nullopt, 8, std::nullopt, 2, 3}};
    Track second = Track::makeDefault();
    second.name = "Zweite Spur ♪";
    second.mute = true;
    second.accentColorHex = 0xA45B5E;
    second.liveCCA = 7;
    second.octave = -2;
    second.transpose = 11;
    second.outputChord = {0, 4, 7};
    second.poly = true;
    second.midiOutputChannel = 16;
    second.midiOutOffsetMs = -20;
    second.controlATarget = ControlTarget::hpf;
    second.controlBTarget = ControlTarget::level;
    second.portamentoCC = 5;
    second.fillEmpty = FillEmpty::empty;
    Pattern& pattern = second.patterns[4];
    pattern.direction = PatternDirection::random;
    pattern.resolution = 108;
    pattern.lanes[LaneKind::gate].steps[0] = 1;
    pattern.lanes[LaneKind::gate].lastStep = 64;
    pattern.lanes[LaneKind::notes].setChordAtStep({3, 7, 10}, 5);
    // setStepAt writes step 6, then syncChordRootAtStep makes that step's chord root match the new
    // value.
    pattern.lanes[LaneKind::notes].setStepAt(6, -12);
    pattern.lanes[LaneKind::notes].syncChordRootAtStep(6);
    // Velocity grows to 80 steps; the extra 16 steps hold 127 and must survive the round trip.
    pattern.lanes[LaneKind::velocity].steps.resize(80, 127);
    pattern.lanes[LaneKind::ccB].steps = {-100, 100};
    second.patterns.push_back(Pattern::makeDefault()); // a ninth pattern survives
    preset.tracks.push_back(second);

    const std::string text = PresetJson::encode(preset);
    const Preset read = PresetParser::parse(text);
    // Compared after dropping one-note chord lists, since the written form cannot tell them apart
    // from plain steps.
    EXPECT_EQ(withoutOneNoteChords(read), withoutOneNoteChords(preset));
    EXPECT_EQ(read.tracks[1].patterns[4].lanes.at(LaneKind::notes).chordAtStep(5), (NoteChord{3, 7, 10}));
    // Encoding the read document must give the same text again, so the output is stable across
    // round trips.
    EXPECT_EQ(PresetJson::encode(read), text);
}

} // namespace
} // namespace kep
