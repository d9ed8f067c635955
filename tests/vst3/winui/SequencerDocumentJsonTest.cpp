/*
 * Checks how sequencer documents are written to JSON and read back. The default document comes
 * from makeDefaultSequencerDocument, and the writers for the document, chord presets, patterns,
 * lanes and tracks are tested for the values they clamp, rename or leave out. readBack sends a
 * document through compact text and readSequencerDocument; the round trip is judged field by field
 * and by the engine configuration and scene launch set built from each copy.
 * parseTrackWithLaneDefaults is tested for filling lanes a pattern omits and for leaving its
 * target alone on bad input.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/Json.h"
#include "vst3/winui/Document/EditorPresetJson.h"
#include "vst3/winui/Document/SequencerDocumentJson.h"

namespace kep::vst3::winui {
namespace {

// Writes the document as compact JSON text and parses it back; a failed read is reported by
// EXPECT_EQ, and read is still returned so the caller's checks run on it.
SequencerDocument readBack(const SequencerDocument& document) {
    const std::string text = writeJsonCompact(writeSequencerDocumentJson(document));
    SequencerDocument read;
    EXPECT_EQ(readSequencerDocument(reinterpret_cast<const uint8_t*>(text.data()), text.size(), read), kDocumentRead);
    return read;
}

TEST(SequencerDocumentJson, DefaultDocument) {
    const SequencerDocument d = makeDefaultSequencerDocument();
    EXPECT_EQ(d.version, "v14");
    EXPECT_EQ(d.swingPercent, 50);
    EXPECT_TRUE(d.hasCurrentSceneIndex);
    EXPECT_EQ(d.sceneLaunchResolution, 1);
    EXPECT_EQ(d.patternLaunchResolution, 1);
    ASSERT_EQ(d.chordPresets.size(), 8u);
    ASSERT_EQ(d.tracks.size(), 6u);
    const int32_t colours[] = {0x5394A7, 0xA45B5E, 0x6EA49B, 0xAEA892, 0x887A96, 0xCBCACB};
    for (int t = 0; t < 6; ++t) {
        const SequencerTrack& track = d.tracks[t];
        EXPECT_EQ(track.name, "Track " + std::to_string(t + 1));
        EXPECT_EQ(track.id.size(), 36u);
        EXPECT_EQ(track.accentColor, colours[t]);
        EXPECT_EQ(track.midiOutputChannel, t + 1);
        EXPECT_EQ(track.fillMode, 2);
        ASSERT_EQ(track.patterns.size(), 8u);
        for (int k = 0; k < kSequencerLaneKinds; ++k) EXPECT_TRUE(isDefaultLane(track.patterns[0].lanes[k], k));
    }
    EXPECT_NE(d.tracks[0].id, d.tracks[1].id);
    // A count of 0 gives one track and 9 gives six.
    EXPECT_EQ(makeDefaultSequencerDocument(0).tracks.size(), 1u);
    EXPECT_EQ(makeDefaultSequencerDocument(9).tracks.size(), 6u);
}

// Several members are not written as set: version "v3" comes out as "v14", swing 90 as 75, scene
// launch resolution 2 as 16 while pattern launch resolution 8 stays 8, and current scene 9 as
// null.
TEST(SequencerDocumentJson, DocumentMembers) {
    SequencerDocument d = makeDefaultSequencerDocument(2);
    d.version = "v3";
    d.swingPercent = 90;
    d.sceneLaunchResolution = 2;
    d.patternLaunchResolution = 8;
    d.hasCurrentSceneIndex = true;
    d.currentSceneIndex = 9;
    d.notesPoolInput = 1;
    d.hasCurrentTrackPatternIndices = true;
    d.currentTrackPatternIndices = {3, 12, 5, 5, 5};
    nlohmann::json o = writeSequencerDocumentJson(d);
    EXPECT_EQ(o["version"], "v14");
    EXPECT_EQ(o["swing_percent"], 75);
    EXPECT_EQ(o["scene_launch_resolution"], 16);
    EXPECT_EQ(o["pattern_launch_resolution"], 8);
    EXPECT_TRUE(o["current_scene_index"].is_null());
    EXPECT_EQ(o["notesPoolInput"], "midi_in");
    // With two tracks only two indices are written, 3 kept and 12 written as 7.
    EXPECT_EQ(o["current_track_pattern_indices"], nlohmann::json::parse("[3, 7]"));
    d.hasCurrentTrackPatternIndices = false;
    d.notesPoolInput = 5;
    o = writeSequencerDocumentJson(d);
    // Without hasCurrentTrackPatternIndices the key is left out rather than written as null.
    EXPECT_FALSE(o.contains("current_track_pattern_indices"));
    EXPECT_EQ(o["notesPoolInput"], "internal_chord");
}

// A 40-byte name is cut to 30, and pattern slots are written as six entries with null for each
// slot not set.
TEST(SequencerDocumentJson, ChordPresetNameIsCutOnACharacterBoundary) {
    SequencerChordPreset preset;
    preset.name = std::string(40, 'n');
    preset.slotSet[2] = true;
    preset.patternSlots[2] = 4;
    nlohmann::json o = writeChordPresetJson(preset);
    EXPECT_EQ(o["name"], std::string(30, 'n'));
    EXPECT_EQ(o["patterns"], nlohmann::json::parse("[null, null, 4, null, null, null]"));
    // 29 ASCII bytes and a two-byte letter: the letter would be split at 30 bytes.
    preset.name = std::string(29, 'a') + "\xC3\xA9" + "b";
    o = writeChordPresetJson(preset);
    // The cut backs off to 29 bytes, dropping the letter and the "b" after it, rather than write
    // half a letter.
    EXPECT_EQ(o["name"], std::string(29, 'a'));
}

// Lanes are written as a flat list of name then lane data, so two entries mean one lane: a pattern
// of default lanes still writes "fix", with forward direction and resolution 16.
TEST(SequencerDocumentJson, PatternWritesOnlyChangedLanesAndFix) {
    SequencerPattern pattern;
    for (int k = 0; k < kSequencerLaneKinds; ++k) pattern.lanes[k] = defaultSequencerLane(k);
    nlohmann::json o = writePatternJson(pattern);
    ASSERT_EQ(o["lanes"].size(), 2u);
    EXPECT_EQ(o["lanes"][0], "fix");
    EXPECT_EQ(o["direction"], "forward");
    EXPECT_EQ(o["resolution"], 16);

    pattern.lanes[kLaneVelocity].steps[3] = 90;
    pattern.lanes[kLaneGate].lastStep = 8;
    pattern.direction = 3;
    o = writePatternJson(pattern);
    // One changed velocity step and the gate's last step add those two lanes, three pairs in the
    // order gate, fix, velocity; direction 3 is written as "ping_pong_2".
    ASSERT_EQ(o["lanes"].size(), 6u);
    EXPECT_EQ(o["lanes"][0], "gate");
    EXPECT_EQ(o["lanes"][2], "fix");
    EXPECT_EQ(o["lanes"][4], "velocity");
    EXPECT_EQ(o["direction"], "ping_pong_2");
}

TEST(SequencerDocumentJson, PatternResolution) {
    // Resolutions 1, 32, 116, 208 and 232 are written as given; 0, 3, 300, -1 and -100 are written
    // as 16.
    const std::pair<int32_t, int32_t> cases[] = {{1, 1},     {32, 32},  {116, 116}, {232, 232}, {0, 16},
                                                 {3, 16},    {300, 16}, {-1, 16},   {-100, 16}, {208, 208}};
    SequencerPattern pattern;
    for (const auto& [resolution, written] : cases) {
        pattern.resolution = resolution;
        EXPECT_EQ(writePatternJson(pattern)["resolution"], written) << resolution;
    }
}

// A notes step whose only note equals its value is written as a plain number while no step holds
// more notes.
TEST(SequencerDocumentJson, ChordLaneSteps) {
    SequencerLane lane = defaultSequencerLane(kLaneNotes);
    lane.steps[0] = 4;
    lane.stepNotes[0] = {4};
    nlohmann::json o = writeLaneJson(lane);
    ASSERT_TRUE(o["steps"][0].is_number());
    EXPECT_EQ(o["steps"][0], 4);
    lane.stepNotes[1] = {9, 3, 7};
    lane.steps[1] = 2;
    o = writeLaneJson(lane);
    // Once step 1 holds three notes, step 0 is written as an array too, [4].
    ASSERT_TRUE(o["steps"][0].is_array());
    EXPECT_EQ(o["steps"][0], nlohmann::json::parse("[4]"));
    // The step's value stands first.
    EXPECT_EQ(o["steps"][1], nlohmann::json::parse("[2, 3, 7]"));
    // lastStep keeps its default of 16 though only two steps were set.
    EXPECT_EQ(o["lastStep"], 16);
}

// Track values are limited when written: colour to 0xFFFFFF, liveCCA 300 to 127,
// portamentoOffValue -4 to 0, midiOutOffsetMs -900 to -200; control target 10 is named
// "loop_mode", 12 becomes "off", and fill mode 3 "circular_oct_down".
TEST(SequencerDocumentJson, TrackClampsAndTexts) {
    SequencerTrack t;
    t.accentColor = 0x7FFFFFFF;
    t.liveCCA = 300;
    t.portamentoOffValue = -4;
    t.midiOutOffsetMs = -900;
    t.controlTargetA = 10;
    t.controlTargetB = 12;
    t.fillMode = 3;
    const nlohmann::json o = writeTrackJson(t);
    EXPECT_EQ(o["id"].get<std::string>().size(), 36u);
    EXPECT_EQ(o["accent_color"], 0xFFFFFF);
    EXPECT_EQ(o["liveCCA"], 127);
    EXPECT_EQ(o["portamentoOffValue"], 0);
    EXPECT_EQ(o["midiOutOffsetMs"], -200);
    EXPECT_EQ(o["control_a_target"], "loop_mode");
    EXPECT_EQ(o["control_b_target"], "off");
    EXPECT_EQ(o["fillEmpty"], "circular_oct_down");
}

// Changes are made at document, chord preset, track, pattern and lane level so the round trip
// covers each of them.
TEST(SequencerDocumentJson, EngineReaderReadsTheWrittenDocument) {
    SequencerDocument d = makeDefaultSequencerDocument();
    d.swingPercent = 60;
    d.notesPool = {0, 4, 7};
    d.resyncOnNewScene = true;
    d.chordPresets[1].name = "Verse";
    d.chordPresets[1].chord = {60, 64};
    d.chordPresets[1].slotSet[0] = true;
    d.chordPresets[1].patternSlots[0] = 3;
    SequencerPattern& p = d.tracks[2].patterns[5];
    p.lanes[kLaneGate].steps[0] = 1;
    p.lanes[kLaneNotes].stepNotes[0] = {0, 4, 7};
    p.lanes[kLaneCcA].steps[2] = -40;
    p.resolution = 108;
    d.tracks[2].outputChord = {0, 12};
    d.tracks[2].controlTargetA = 5;
    const SequencerDocument back = readBack(d);
    EXPECT_EQ(back.swingPercent, 60);
    EXPECT_EQ(back.notesPool, d.notesPool);
    EXPECT_TRUE(back.resyncOnNewScene);
    EXPECT_EQ(back.chordPresets[1].name, "Verse");
    EXPECT_EQ(back.chordPresets[1].chord, d.chordPresets[1].chord);
    EXPECT_TRUE(back.chordPresets[1].slotSet[0]);
    EXPECT_EQ(back.chordPresets[1].patternSlots[0], 3);
    ASSERT_EQ(back.tracks.size(), 6u);
    EXPECT_EQ(back.tracks[2].id, d.tracks[2].id);
    const SequencerPattern& q = back.tracks[2].patterns[5];
    EXPECT_EQ(q.lanes[kLaneGate].steps, p.lanes[kLaneGate].steps);
    EXPECT_EQ(collectStepNotes(q.lanes[kLaneNotes], 0), (std::vector<int32_t>{0, 4, 7}));
    EXPECT_EQ(q.lanes[kLaneCcA].steps[2], -40);
    EXPECT_EQ(q.resolution, 108);
    EXPECT_EQ(back.tracks[2].outputChord, d.tracks[2].outputChord);
    EXPECT_EQ(back.tracks[2].controlTargetA, 5);
    // What the engine plays from the written document equals what it plays from ours.
    SequencerConfigOptions options;
    // Pattern 5 is chosen for track 2 so the edited pattern is the one built into both
    // configurations.
    options.patternIndices = {0, 0, 5, 0, 0, 0};
    EXPECT_EQ(buildSequencerConfig(back, options, 6), buildSequencerConfig(d, options, 6));
    const SceneLaunchSet direct = buildSceneLaunchSet(d);
    const SceneLaunchSet viaText = buildSceneLaunchSet(back);
    EXPECT_EQ(direct.buffers, viaText.buffers);
    EXPECT_EQ(direct.currentScene, viaText.currentScene);
}

// Pattern 0's lane list is replaced by a velocity lane alone; every other lane of it must read as
// that kind's default, while pattern 1 keeps what was written.
TEST(SequencerDocumentJson, TrackReadWithLaneDefaults) {
    SequencerTrack source = makeDefaultSequencerDocument(1).tracks[0];
    source.patterns.resize(2);
    source.patterns[1].lanes[kLaneVelocity].steps[0] = 30;
    nlohmann::json track = writeTrackJson(source);
    // A pattern that holds only its velocity lane: the others read as their defaults.
    track["patterns"][0]["lanes"] = nlohmann::json::parse(R"(["velocity", {"lastStep": 4, "steps": [1, 2, 3]}])");
    SequencerTrack read;
    ASSERT_TRUE(parseTrackWithLaneDefaults(track, read));
    ASSERT_EQ(read.patterns.size(), 2u);
    EXPECT_EQ(read.patterns[0].lanes[kLaneVelocity].lastStep, 4);
    for (int k = 0; k < kSequencerLaneKinds; ++k) {
        if (k != kLaneVelocity) {
            EXPECT_TRUE(isDefaultLane(read.patterns[0].lanes[k], k)) << k;
        }
    }
    EXPECT_EQ(read.patterns[1].lanes[kLaneVelocity].steps[0], 30);

    SequencerTrack untouched;
    untouched.name = "keep";
    // A name that is a number and JSON that is not an object are both refused, and the track
    // passed in keeps its name.
    EXPECT_FALSE(parseTrackWithLaneDefaults(nlohmann::json::parse(R"({"name": 5})"), untouched));
    EXPECT_FALSE(parseTrackWithLaneDefaults(nlohmann::json::parse("[]"), untouched));
    EXPECT_EQ(untouched.name, "keep");
}

} // namespace
} // namespace kep::vst3::winui
