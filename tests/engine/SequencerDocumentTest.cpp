/*
 * Tests readSequencerDocument, which parses sequencer JSON into a SequencerDocument. It upgrades
 * older versions to v14 and clamps out-of-range values, and it refuses structural faults while
 * leaving the caller's document untouched. Most tests edit a fresh parse of one small document,
 * dump it to text and read it through the helpers below. buildSequencerConfig then turns a read
 * document into a SequencerConfig, either from the tracks' patterns or from a scene's chord
 * preset, and parseSceneLaunchDocument encodes one config buffer per stored scene. makeUuidV4
 * supplies ids, including for tracks that lack one.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "engine/SequencerDocument.h"

using namespace kep;
using nlohmann::json;

namespace {

// A small current-format document: one track with one pattern.
const char* kDocument = R"({
  "version": "v14",
  "notesPoolInput": "internal_chord",
  "notesPool": [48, 60, 63],
  "swing_percent": 55,
  "chordPresets": [
    {"name": "Intro", "chord": [50, 62], "patterns": [2, null]}
  ],
  "tracks": [
    {
      "id": "T1", "name": "Kick", "mute": false, "solo": false, "accent_color": 1193046,
      "octave": 1, "transpose": -2, "outputChord": [], "midiOutputChannel": 3,
      "ccA": 20, "ccB": 21, "control_a_target": "level", "control_b_target": "fine",
      "fillEmpty": "circular", "chromatic": true,
      "patterns": [
        {"lanes": {"gate": {"lastStep": 4, "steps": [1, 0, 1, 1]},
                   "tie": {"lastStep": 4, "steps": [1, 0, 0, 0]},
                   "notes": {"lastStep": 8, "steps": [0, 1, 2, 3]}},
         "direction": "ping_pong", "resolution": 8},
        {"lanes": {"gate": {"lastStep": 2, "steps": [1, 1]}}, "direction": "whatever"}
      ]
    }
  ]
})";

// Dumps the JSON to text and reads that text; if version is given, it receives any version text
// handed back.
int32_t read(const json& document, SequencerDocument& out, std::string* version = nullptr) {
    const std::string text = document.dump();
    return readSequencerDocument(reinterpret_cast<const uint8_t*>(text.data()), text.size(), out, version);
}

int32_t readText(const std::string& text, SequencerDocument& out, std::string* version = nullptr) {
    return readSequencerDocument(reinterpret_cast<const uint8_t*>(text.data()), text.size(), out, version);
}

// A fresh parse on each call, so each test edits its own copy.
json base() { return json::parse(kDocument); }

} // namespace

TEST(SequencerDocumentTest, ReadsTheCurrentFormat) {
    SequencerDocument d;
    ASSERT_EQ(read(base(), d), kDocumentRead);
    EXPECT_EQ(d.version, "v14");
    EXPECT_EQ(d.notesPool, (std::vector<int32_t>{48, 60, 63}));
    EXPECT_EQ(d.swingPercent, 55);
    ASSERT_EQ(d.tracks.size(), 1u);
    const SequencerTrack& t = d.tracks[0];
    EXPECT_EQ(t.id, "T1");
    EXPECT_EQ(t.accentColor, 1193046);
    // The control targets "level" and "fine" read as 9 and 11, and fillEmpty "circular" reads as
    // 1.
    EXPECT_EQ(t.controlTargetA, 9);
    EXPECT_EQ(t.controlTargetB, 11);
    EXPECT_EQ(t.fillMode, 1);
    EXPECT_TRUE(t.chromatic); // only documents of version 6 or older clear it
    ASSERT_EQ(t.patterns.size(), 2u);
    // ping_pong reads as direction 2. The second pattern's unknown "whatever" falls back to 0, and
    // its missing resolution falls back to 16.
    EXPECT_EQ(t.patterns[0].direction, 2);
    EXPECT_EQ(t.patterns[0].resolution, 8);
    EXPECT_EQ(t.patterns[0].lanes[kLaneTie].steps[0], 1);
    EXPECT_EQ(t.patterns[1].direction, 0);
    EXPECT_EQ(t.patterns[1].resolution, 16);
    // Lanes the JSON lacks take their defaults; the fix lane's default is all fixed.
    EXPECT_EQ(t.patterns[1].lanes[kLaneVelocity].steps, std::vector<int32_t>(64, 100));
    EXPECT_EQ(t.patterns[1].lanes[kLaneFix].steps, std::vector<int32_t>(64, 1));
    EXPECT_TRUE(t.patterns[1].lanes[kLaneNotes].holdsChords);
    ASSERT_EQ(d.chordPresets.size(), 1u);
    EXPECT_EQ(d.chordPresets[0].name, "Intro");
    // Preset patterns [2, null] set slot 0 to 2 and leave slot 1 unset.
    EXPECT_TRUE(d.chordPresets[0].slotSet[0]);
    EXPECT_EQ(d.chordPresets[0].patternSlots[0], 2);
    EXPECT_FALSE(d.chordPresets[0].slotSet[1]);
}

TEST(SequencerDocumentTest, VersionTextSteersTheResult) {
    struct Case {
        json version;
        int32_t result;
        const char* handedBack;
    };
    // v1 through v14 read in either case and with leading zeros. Other versions are refused and
    // handed back lower-cased. An empty, non-string or null version reads as current and hands
    // nothing back.
    const Case cases[] = {
        {"V3", kDocumentRead, ""},      {"v14", kDocumentRead, ""},   {"v014", kDocumentRead, ""},
        {"v15", kDocumentUnsupportedVersion, "v15"}, {"v0", kDocumentUnsupportedVersion, "v0"},
        {"v", kDocumentUnsupportedVersion, "v"},     {"V1A", kDocumentUnsupportedVersion, "v1a"},
        {"", kDocumentRead, ""},        {3, kDocumentRead, ""},       {nullptr, kDocumentRead, ""},
    };
    for (const Case& c : cases) {
        json document = base();
        document["version"] = c.version;
        SequencerDocument d;
        std::string handedBack;
        EXPECT_EQ(read(document, d, &handedBack), c.result) << c.version.dump();
        EXPECT_EQ(handedBack, c.handedBack) << c.version.dump();
    }
}

// One hand-written document per version, with the traits each upgrade looks at: a tie of 1,
// a plain notes lane, no fix lane on a chromatic track, and a custom accent colour.
TEST(SequencerDocumentTest, EveryVersionReadsWithItsUpgrades) {
    for (int version = 1; version <= 14; ++version) {
        // Each pass writes a document of that version with its lanes as a name/value array, a
        // plain notes lane on track A, and a fix lane only on chromatic track B.
        const std::string text = R"({"version": "v)" + std::to_string(version) + R"(",
            "notesPoolInput": "midi_in", "notesPool": [],
            "chordPresets": [[60, 64, 67]],
            "tracks": [
              {"name": "A", "octave": 0, "transpose": 0, "outputChord": [], "midiOutputChannel": 1,
               "ccA": 1, "ccB": 2, "fillEmpty": "empty", "accentColorHex": 65280,
               "patterns": [{"lanes": ["gate", {"lastStep": 16, "steps": [1]},
                                       "tie", {"lastStep": 16, "steps": [1, 0, 2]},
                                       "notes", {"lastStep": 12, "steps": [3, 4]}]}]},
              {"name": "B", "octave": 0, "transpose": 0, "outputChord": [], "midiOutputChannel": 2,
               "ccA": 1, "ccB": 2, "fillEmpty": "empty", "chromatic": true,
               "patterns": [{"lanes": {"fix": {"lastStep": 3, "steps": [5, 0, -1]}}}]}
            ]})";
        SequencerDocument d;
        ASSERT_EQ(readText(text, d), kDocumentRead) << version;
        // Every version comes out as v14, and "midi_in" reads as pool input 1.
        EXPECT_EQ(d.version, "v14");
        EXPECT_EQ(d.notesPoolInput, 1);
        const SequencerPattern& a = d.tracks[0].patterns[0];
        const SequencerPattern& b = d.tracks[1].patterns[0];
        // Up to v2 both colours become per-track defaults. From v3 on, track A keeps 65280, and
        // track B, which has no colour, gets the default that v2 gives track A.
        EXPECT_EQ(d.tracks[0].accentColor, version <= 2 ? 0x5394A7 : 65280) << version;
        EXPECT_EQ(d.tracks[1].accentColor, version <= 2 ? 0xA45B5E : 0x5394A7) << version;
        // Up to v3 a plain notes lane becomes a chord lane with one note per step.
        EXPECT_EQ(a.lanes[kLaneNotes].holdsChords, version <= 3) << version;
        if (version <= 3) {
            EXPECT_EQ(a.lanes[kLaneNotes].stepNotes, (std::vector<std::vector<int32_t>>{{3}, {4}}));
        }
        // Up to v5 a tie of 1 becomes 2; a tie of 2 is kept in every version.
        EXPECT_EQ(a.lanes[kLaneTie].steps[0], version <= 5 ? 2 : 1) << version;
        EXPECT_EQ(a.lanes[kLaneTie].steps[2], 2);
        // Up to v6 track A's fix lane is all 0 and takes the notes lane's lastStep of 12. Track
        // B's values become 1 when nonzero (5 and -1), its lastStep is 16, and chromatic is
        // cleared. From v7 a missing fix lane is all fixed, and B's lane stays as written.
        if (version <= 6) {
            // Fix lanes of old documents come from the chromatic flag or are normalised.
            EXPECT_EQ(a.lanes[kLaneFix].steps, std::vector<int32_t>(64, 0)) << version;
            EXPECT_EQ(a.lanes[kLaneFix].lastStep, 12);
            std::vector<int32_t> fixed(64, 0);
            fixed[0] = fixed[2] = 1;
            EXPECT_EQ(b.lanes[kLaneFix].steps, fixed) << version;
            EXPECT_EQ(b.lanes[kLaneFix].lastStep, 16);
            EXPECT_FALSE(d.tracks[1].chromatic);
        } else {
            EXPECT_EQ(a.lanes[kLaneFix].steps, std::vector<int32_t>(64, 1)) << version;
            EXPECT_EQ(b.lanes[kLaneFix].steps, (std::vector<int32_t>{5, 0, -1}));
            EXPECT_TRUE(d.tracks[1].chromatic);
        }
    }
}

TEST(SequencerDocumentTest, ChromaticTrackWithoutFixLaneInVersionSixIsAllFixed) {
    json document = base();
    document["version"] = "v6";
    SequencerDocument d;
    ASSERT_EQ(read(document, d), kDocumentRead);
    // The base track is chromatic with no fix lane, so at v6 every step is fixed and lastStep
    // follows the notes lane's 8.
    EXPECT_EQ(d.tracks[0].patterns[0].lanes[kLaneFix].steps, std::vector<int32_t>(64, 1));
    EXPECT_EQ(d.tracks[0].patterns[0].lanes[kLaneFix].lastStep, 8);
}

TEST(SequencerDocumentTest, CamelCaseKeysAreReadWhenSnakeCaseIsMissing) {
    // Each camelCase key is read in place of its missing snake_case key, and accentColorHex is
    // read in place of accent_color.
    json legacy = base();
    legacy.erase("swing_percent");
    legacy["swingPercent"] = 60;
    legacy["currentSceneIndex"] = 3;
    legacy["currentTrackPatternIndices"] = {1};
    legacy["sceneLaunchResolution"] = 4;
    legacy["patternLaunchResolution"] = 8;
    legacy["resyncOnNewScene"] = true;
    legacy["tracks"][0].erase("accent_color");
    legacy["tracks"][0]["accentColorHex"] = 255;
    SequencerDocument d;
    ASSERT_EQ(read(legacy, d), kDocumentRead);
    EXPECT_EQ(d.swingPercent, 60);
    EXPECT_TRUE(d.hasCurrentSceneIndex);
    EXPECT_EQ(d.currentSceneIndex, 3);
    EXPECT_EQ(d.currentTrackPatternIndices, std::vector<int32_t>{1});
    EXPECT_EQ(d.sceneLaunchResolution, 4);
    EXPECT_EQ(d.patternLaunchResolution, 8);
    EXPECT_TRUE(d.resyncOnNewScene);
    EXPECT_EQ(d.tracks[0].accentColor, 255);

    // Both present: the snake_case key wins.
    json both = legacy;
    both["swing_percent"] = 70;
    both["current_scene_index"] = 5;
    both["scene_launch_resolution"] = 1;
    both["resync_on_new_scene"] = false;
    both["tracks"][0]["accent_color"] = 16;
    ASSERT_EQ(read(both, d), kDocumentRead);
    EXPECT_EQ(d.swingPercent, 70);
    EXPECT_EQ(d.currentSceneIndex, 5);
    EXPECT_EQ(d.sceneLaunchResolution, 1);
    EXPECT_FALSE(d.resyncOnNewScene);
    EXPECT_EQ(d.tracks[0].accentColor, 16);
}

TEST(SequencerDocumentTest, OutOfRangeValuesAreClampedNotRefused) {
    json document = base();
    document["swing_percent"] = 100;
    document["current_scene_index"] = 9;
    document["tracks"].push_back(document["tracks"][0]);
    document["tracks"].push_back(document["tracks"][0]);
    document["current_track_pattern_indices"] = {9, -1};
    document["scene_launch_resolution"] = 2;
    document["tracks"][0]["midiOutOffsetMs"] = 900;
    document["tracks"][0]["liveCCA"] = -4;
    document["tracks"][0]["portamentoOnValue"] = 300;
    document["tracks"][0]["accent_color"] = -1;
    SequencerDocument d;
    ASSERT_EQ(read(document, d), kDocumentRead);
    // Swing clamps to 75, and the track fields clamp to their ranges: offset 200, liveCCA 0,
    // portamento value 127, colour 0. A scene index past the single preset is dropped instead of
    // clamped. Pattern indices clamp to 0..7 and are padded out to the three tracks, and launch
    // resolution 2 becomes 16.
    EXPECT_EQ(d.swingPercent, 75);
    EXPECT_FALSE(d.hasCurrentSceneIndex);
    EXPECT_EQ(d.currentTrackPatternIndices, (std::vector<int32_t>{7, 0, 0}));
    EXPECT_EQ(d.sceneLaunchResolution, 16);
    EXPECT_EQ(d.tracks[0].midiOutOffsetMs, 200);
    EXPECT_EQ(d.tracks[0].liveCCA, 0);
    EXPECT_EQ(d.tracks[0].portamentoOnValue, 127);
    EXPECT_EQ(d.tracks[0].accentColor, 0);
}

TEST(SequencerDocumentTest, StructuralFaultsRefuseTheWholeDocument) {
    using Edit = void (*)(json&);
    // Each edit breaks one structural rule: a required key missing or of the wrong type, a float
    // where an integer is needed, an unknown name, or a lanes array of odd length.
    const std::pair<const char*, Edit> cases[] = {
        {"no notesPoolInput", [](json& d) { d.erase("notesPoolInput"); }},
        {"unknown notesPoolInput", [](json& d) { d["notesPoolInput"] = "other"; }},
        {"float in notesPool", [](json& d) { d["notesPool"][1] = 60.0; }},
        {"no chordPresets", [](json& d) { d.erase("chordPresets"); }},
        {"tracks not an array", [](json& d) { d["tracks"] = json::object(); }},
        {"track without name", [](json& d) { d["tracks"][0].erase("name"); }},
        {"float octave", [](json& d) { d["tracks"][0]["octave"] = 1.0; }},
        {"string channel", [](json& d) { d["tracks"][0]["midiOutputChannel"] = "1"; }},
        {"unknown control target", [](json& d) { d["tracks"][0]["control_a_target"] = "volume"; }},
        {"control target not a string", [](json& d) { d["tracks"][0]["control_b_target"] = 3; }},
        {"unknown fill mode", [](json& d) { d["tracks"][0]["fillEmpty"] = "full"; }},
        {"lanes array of three", [](json& d) {
             d["tracks"][0]["patterns"][0]["lanes"] = json::array({"gate", {{"lastStep", 1}, {"steps", {1}}}, "tie"});
         }},
        {"unknown lane", [](json& d) { d["tracks"][0]["patterns"][0]["lanes"]["swing"] = {{"lastStep", 1}, {"steps", json::array()}}; }},
        {"pattern without lanes", [](json& d) { d["tracks"][0]["patterns"][0].erase("lanes"); }},
        {"float lastStep", [](json& d) { d["tracks"][0]["patterns"][0]["lanes"]["gate"]["lastStep"] = 4.0; }},
        {"mixed chord steps", [](json& d) { d["tracks"][0]["patterns"][0]["lanes"]["notes"]["steps"] = json::parse("[[1], 2]"); }},
        {"chord preset name not text", [](json& d) { d["chordPresets"][0]["name"] = 5; }},
        {"pattern slot not a number", [](json& d) { d["chordPresets"][0]["patterns"][1] = "x"; }},
        {"track indices with float", [](json& d) { d["current_track_pattern_indices"] = {1.5}; }},
    };
    for (const auto& [label, edit] : cases) {
        json document = base();
        edit(document);
        SequencerDocument d;
        d.swingPercent = 66; // the caller's document stays as it was
        EXPECT_EQ(read(document, d), kDocumentInvalid) << label;
        EXPECT_EQ(d.swingPercent, 66) << label;
    }
    SequencerDocument d;
    // Empty text, a top-level array, truncated JSON and a null pointer are refused too.
    EXPECT_EQ(readText("", d), kDocumentInvalid);
    EXPECT_EQ(readText("[1, 2]", d), kDocumentInvalid);
    EXPECT_EQ(readText("{\"notesPool\": [", d), kDocumentInvalid);
    EXPECT_EQ(readSequencerDocument(nullptr, 10, d), kDocumentInvalid);
}

TEST(SequencerDocumentTest, ChordPresetsAndNames) {
    json document = base();
    // A preset may be a bare chord array, which has no name or slots, or an object. A slot value
    // outside range, such as 9, stays unset. Names are trimmed of surrounding whitespace and cut
    // to 30 bytes.
    document["chordPresets"] = json::parse(R"([
        [60, 64, 67],
        {"patterns": [1, null, 9]},
        {"name": "  Verse\t\r\n", "chord": null},
        {"name": "0123456789012345678901234567890123456789"},
        {"name": "abcdefghijklmnopqrstuvwxyzab\u00e9\u00e9"}
    ])");
    SequencerDocument d;
    ASSERT_EQ(read(document, d), kDocumentRead);
    ASSERT_EQ(d.chordPresets.size(), 5u);
    EXPECT_EQ(d.chordPresets[0].chord, (std::vector<int32_t>{60, 64, 67}));
    EXPECT_EQ(d.chordPresets[0].name, "");
    EXPECT_FALSE(d.chordPresets[0].slotSet[0]);
    EXPECT_TRUE(d.chordPresets[1].slotSet[0]);
    EXPECT_EQ(d.chordPresets[1].patternSlots[0], 1);
    EXPECT_FALSE(d.chordPresets[1].slotSet[1]);
    EXPECT_FALSE(d.chordPresets[1].slotSet[2]);
    EXPECT_EQ(d.chordPresets[2].name, "Verse");
    EXPECT_EQ(d.chordPresets[3].name, "012345678901234567890123456789");
    // 28 letters and two 2-byte characters: the cut never splits a character.
    EXPECT_EQ(d.chordPresets[4].name, "abcdefghijklmnopqrstuvwxyzab\xC3\xA9");
}

TEST(SequencerDocumentTest, ChordLanesKeepTheirNoteLists) {
    json document = base();
    document["tracks"][0]["patterns"][0]["lanes"]["notes"]["steps"] = json::parse("[[60, 64], []]");
    SequencerDocument d;
    ASSERT_EQ(read(document, d), kDocumentRead);
    const SequencerLane& notes = d.tracks[0].patterns[0].lanes[kLaneNotes];
    EXPECT_TRUE(notes.holdsChords);
    // steps keeps each step's first note, or 0 for an empty chord. collectStepNotes returns the
    // full list: {0} for the empty step and nothing past the lane.
    EXPECT_EQ(notes.steps, (std::vector<int32_t>{60, 0}));
    EXPECT_EQ(collectStepNotes(notes, 0), (std::vector<int32_t>{60, 64}));
    EXPECT_EQ(collectStepNotes(notes, 1), (std::vector<int32_t>{0}));
    EXPECT_TRUE(collectStepNotes(notes, 2).empty());
}

TEST(SequencerDocumentTest, LegacyTrackResolutionAppliesToEveryPattern) {
    // A track-level integer resolution overrides every pattern. Known codes (116, 32) are kept and
    // others (12, 300) give 16, while the string "8" is ignored.
    const std::pair<json, int32_t> cases[] = {{116, 116}, {32, 32}, {12, 16}, {300, 16}, {"8", 8}};
    for (const auto& [value, expected] : cases) {
        json document = base();
        document["tracks"][0]["resolution"] = value;
        SequencerDocument d;
        ASSERT_EQ(read(document, d), kDocumentRead);
        // A non-integer leaves each pattern's own resolution.
        const int32_t second = value.is_number_integer() ? expected : 16;
        EXPECT_EQ(d.tracks[0].patterns[1].resolution, second) << value.dump();
    }
}

TEST(SequencerDocumentTest, BuildsConfigurationsFromScenesAndPatterns) {
    json document = base();
    document["tracks"][0]["outputChord"] = {0, 4, 7};
    document["tracks"][0]["patterns"][0]["lanes"]["notes"]["steps"] = json::parse("[[1, 2, 3, 4, 5, 6], [20]]");
    document["tracks"][0]["patterns"][0]["lanes"]["cc_a"] = {{"lastStep", 2}, {"steps", {150, -150}}};
    document["tracks"].push_back(document["tracks"][0]);
    document["tracks"][1]["control_a_target"] = "off";
    document["tracks"][1]["patterns"][0]["lanes"]["cc_a"] = {{"lastStep", 2}, {"steps", {50, 50}}};
    document["tracks"][1]["solo"] = true;
    document["tracks"][1]["midiOutputChannel"] = 40;
    SequencerDocument d;
    ASSERT_EQ(read(document, d), kDocumentRead);

    SequencerConfigOptions options;
    // With track limit 9 both document tracks are built, each from its first pattern.
    const SequencerConfig c = buildSequencerConfig(d, options, 9);
    EXPECT_EQ(c.trackCount, 2);
    EXPECT_EQ(c.swingPercent, 55);
    EXPECT_EQ(c.notePoolCount, 3);
    const SequencerTrackConfig& t0 = c.tracks[0];
    EXPECT_EQ(t0.resolution, 8);
    EXPECT_EQ(t0.direction, 2);
    EXPECT_EQ(t0.laneLengths[kLengthGate], 4);
    EXPECT_EQ(t0.laneLengths[kLengthNotes], 8);
    // Channels become 0-based: 3 gives 2, and 40 clamps to 15.
    EXPECT_EQ(t0.channel, 2);
    EXPECT_TRUE(t0.silenced); // another track is soloed
    EXPECT_FALSE(c.tracks[1].silenced);
    EXPECT_EQ(c.tracks[1].channel, 15);
    // These numbers equal the control target codes 9 and 11, not the track's ccA 20 and ccB 21.
    EXPECT_EQ(t0.ccANumber, 9);
    EXPECT_EQ(t0.ccBNumber, 11);
    EXPECT_EQ(t0.trackOctave, 1);
    EXPECT_EQ(t0.trackTranspose, -2);
    EXPECT_EQ(t0.outputChordCount, 3);
    // Three intervals leave room for 17 / 4 = 4 notes per step; notes are clamped to -12..12.
    EXPECT_EQ(t0.chordCounts[0], 4);
    EXPECT_EQ(t0.chordValues[0][3], 4);
    EXPECT_EQ(t0.chordValues[0][4], 1);
    EXPECT_EQ(t0.notes[1], 12);
    // CC lanes are stored as 101 plus the value clamped to ±100. So 150 gives 201, -150 gives 1,
    // and the absent cc_b lane gives 101.
    EXPECT_EQ(t0.ccA[0], 101 + 100);
    EXPECT_EQ(t0.ccA[1], 1);
    EXPECT_EQ(t0.ccA[2], 101); // a missing value counts as 0
    EXPECT_EQ(t0.ccB[0], 101);
    EXPECT_EQ(c.tracks[1].ccA[0], 0); // target off: no events whatever the lane holds
    EXPECT_EQ(t0.velocity[0], 100);
    EXPECT_EQ(t0.length[0], 75);

    // The scene picks pattern 2 for track 0 and its chord becomes the note pool.
    options.useScene = true;
    options.sceneIndex = 0;
    options.patternIndices = {0, 5, 0, 0, 0, 0};
    // Scene 0's chord [50, 62] becomes the pool. Its slot 2 gives track 0 the second pattern (gate
    // lastStep 2), and track 1's unset slot falls back to patternIndices.
    const SequencerConfig scene = buildSequencerConfig(d, options, 2);
    EXPECT_EQ(scene.notePoolCount, 2);
    EXPECT_EQ(scene.notePool[1], 62);
    EXPECT_EQ(scene.tracks[0].laneLengths[kLengthGate], 2);
    EXPECT_EQ(scene.tracks[1].laneLengths[kLengthGate], 2); // index 5 clamped to the last pattern
    options.unsetSlotsPlayPattern0 = true;
    // With unsetSlotsPlayPattern0 set, the unset slot plays pattern 0, whose gate lastStep is 4.
    EXPECT_EQ(buildSequencerConfig(d, options, 2).tracks[1].laneLengths[kLengthGate], 4);
    // A negative track limit builds no tracks.
    EXPECT_EQ(buildSequencerConfig(d, options, -3).trackCount, 0);
}

TEST(SequencerDocumentTest, SceneLaunchSetHasOneBufferPerStoredScene) {
    json document = base();
    document["chordPresets"] = json::parse("[[60], [62], [64]]");
    document["current_scene_index"] = 2;
    document["scene_launch_resolution"] = 4;
    const std::string text = document.dump();
    SceneLaunchSet set;
    ASSERT_TRUE(parseSceneLaunchDocument(reinterpret_cast<const uint8_t*>(text.data()), text.size(), set));
    EXPECT_EQ(set.sceneLaunchResolution, 4);
    EXPECT_EQ(set.currentScene, 2);
    // There are eight buffers: full size for the three presets and empty for the rest. Decoding
    // the third shows its chord note 64 as the pool.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(set.buffers[i].size(), i < 3 ? size_t(kConfigBufferSize) : 0u) << i;
    EXPECT_EQ(decodeConfigBuffer(set.buffers[2].data(), 6).notePool[0], 64);
    // A document without the required keys gives no set.
    EXPECT_FALSE(parseSceneLaunchDocument(reinterpret_cast<const uint8_t*>("{}"), 2, set));
}

TEST(SequencerDocumentTest, IdentifiersAreVersionFourUuidsFromEveryThread) {
    std::vector<std::string> ids(4000);
    std::vector<std::thread> threads;
    // Four threads each write 1000 ids into their own slots, so the uniqueness check covers ids
    // made at the same time.
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&ids, k] {
            for (int i = 0; i < 1000; ++i) ids[k * 1000 + i] = makeUuidV4();
        });
    for (auto& thread : threads) thread.join();
    std::set<std::string> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size());
    for (const std::string& id : ids) {
        ASSERT_EQ(id.size(), 36u);
        // Index 14 holds the version digit 4, and index 19 holds the variant, one of 8, 9, A or B
        // in upper case.
        EXPECT_EQ(id[14], '4');
        EXPECT_NE(std::string("89AB").find(id[19]), std::string::npos);
        for (int dash : {8, 13, 18, 23}) EXPECT_EQ(id[dash], '-');
    }
    // A track without an id gets a new one.
    json document = base();
    document["tracks"][0].erase("id");
    SequencerDocument d;
    ASSERT_EQ(read(document, d), kDocumentRead);
    // A track without an id is given a fresh 36-character id.
    EXPECT_EQ(d.tracks[0].id.size(), 36u);
}
