/*
 * Tests PresetJson, the reader and writer for sequencer preset documents. The writer is checked
 * against a stored golden file and for the values it clamps, leaves out and orders. The reader is
 * checked for legacy key fallbacks, defaults and clamping. It is also checked for throwing
 * PresetDecodingError on documents that break the format, with a message naming the member where
 * reading stopped. Reader cases share one path: start from minimalDocument, let a lambda edit the
 * parsed tree, dump it back to text and decode it.
 */
#include <gtest/gtest.h>

#include "Shared/Sequencer/Preset.h"
#include "Shared/Sequencer/PresetDecodingError.h"
#include "Shared/Sequencer/PresetJson.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sstream>
#include "tests/support/TestPaths.h"

namespace kep {
namespace {

using nlohmann::json;

// Set as the default track's id before encoding, so the output can be compared byte for byte with
// the golden file. A reader case also expects a lower-case copy of it to come back in this
// upper-case form.
constexpr const char* kFixedId = "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F0";

std::string readTextFile(const std::string& path)
{
    // Binary mode keeps line endings exactly as stored. A file that cannot be opened yields an
    // empty string, which the golden test rejects rather than comparing against.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The smallest document the reader accepts, with one track and one pattern.
json minimalDocument()
{
    // Lanes are a flat array that alternates a kind name and a lane object, so index 1 is the gate
    // lane. Its two steps are far shorter than a default lane, which lets cases see that the
    // reader keeps lanes as written.
    return json::parse(R"({
        "notesPoolInput": "internal_chord", "notesPool": [], "chordPresets": [],
        "tracks": [{"name": "T", "octave": 0, "transpose": 0, "outputChord": [], "midiOutputChannel": 1,
                    "ccA": 1, "ccB": 2, "fillEmpty": "empty",
                    "patterns": [{"lanes": ["gate", {"lastStep": 16, "steps": [1, 0]}]}]}]})");
}

Preset decodeWith(const std::function<void(json&)>& change)
{
    json document = minimalDocument();
    // Edits go on the parsed tree and the result is dumped back to text, because decode takes a
    // string and must run its own parsing.
    change(document);
    return PresetJson::decode(document.dump());
}

json& track0(json& document)
{
    // Returned by reference so a case can change the track in place inside the document it was
    // given.
    return document["tracks"][0];
}

json& pattern0(json& document)
{
    return document["tracks"][0]["patterns"][0];
}

TEST(SequencerJson, DefaultDocumentIsWrittenExactly)
{
    Preset preset = Preset::makeDefault();
    preset.tracks[0].id = kFixedId;
    const std::string golden = readTextFile(kep::test::testDataDir() + "/Sequencer/default-document.json");
    ASSERT_FALSE(golden.empty());
    // encode writes no trailing newline, while the golden file ends with one.
    EXPECT_EQ(PresetJson::encode(preset) + "\n", golden);
}

TEST(SequencerJson, WriterLeavesOutDefaultLanesButAlwaysWritesFix)
{
    Pattern pattern = Pattern::makeDefault();
    auto lanesOf = [](const Pattern& p) {
        Track track = Track::makeDefault();
        track.patterns = {p};
        // The pattern is wrapped in a default track because the written lanes are reached through
        // trackToJson.
        return PresetJson::trackToJson(track)["patterns"][0]["lanes"];
    };
    const auto defaultLanes = lanesOf(pattern);
    ASSERT_EQ(defaultLanes.size(), 2u);
    // Even the default fix lane is written, as 64 steps of 1 with lastStep 16.
    EXPECT_EQ(defaultLanes[0], "fix");
    EXPECT_EQ(defaultLanes[1]["lastStep"], 16);
    EXPECT_EQ(defaultLanes[1]["steps"], nlohmann::ordered_json(std::vector<int>(64, 1)));

    EXPECT_FALSE(laneDiffersFromDefault(LaneKind::velocity, Lane::makeDefault(LaneKind::velocity)));
    Lane velocity = Lane::makeDefault(LaneKind::velocity);
    velocity.steps[5] = 99;
    // Any of the differences tested here makes a lane non-default: a changed step value, a changed
    // lastStep, or a shorter steps list.
    EXPECT_TRUE(laneDiffersFromDefault(LaneKind::velocity, velocity));
    velocity = Lane::makeDefault(LaneKind::velocity);
    velocity.lastStep = 15;
    EXPECT_TRUE(laneDiffersFromDefault(LaneKind::velocity, velocity));
    velocity = Lane::makeDefault(LaneKind::velocity);
    velocity.steps.pop_back();
    EXPECT_TRUE(laneDiffersFromDefault(LaneKind::velocity, velocity));

    // A kind missing from the map is its default lane: not written (the fix lane still is).
    pattern.lanes.erase(LaneKind::gate);
    pattern.lanes.erase(LaneKind::fix);
    // With gate and fix both absent from the map, the output matches the default pattern's
    // exactly.
    EXPECT_EQ(lanesOf(pattern), defaultLanes);
}

TEST(SequencerJson, NotesLaneIsWrittenAsChordsOnlyWhenOneHoldsSeveralNotes)
{
    Track track = Track::makeDefault();
    Lane& notes = track.patterns[0].lanes[LaneKind::notes];
    // A single note at step 2 leaves every chord one note long, so the lane is still written as
    // plain values.
    notes.setStepAt(2, 5);
    notes.syncChordRootAtStep(2);
    auto notesJson = [&] {
        const auto lanes = PresetJson::trackToJson(track)["patterns"][0]["lanes"];
        // Lanes come as kind/lane pairs, so the search moves by two and returns the object after
        // the matching name, or null if there is none.
        for (size_t i = 0; i < lanes.size(); i += 2) {
            if (lanes[i] == "notes")
                return lanes[i + 1];
        }
        return nlohmann::ordered_json();
    };
    auto plain = notesJson();
    ASSERT_TRUE(plain["steps"].is_array());
    EXPECT_EQ(plain["steps"][2], 5);

    // Once any step holds two notes, all 64 steps are written as chord lists, and a plain step
    // becomes a one-note list, here 0.
    notes.setChordAtStep({5, 9}, 2);
    auto chords = notesJson();
    ASSERT_EQ(chords["steps"].size(), 64u);
    EXPECT_EQ(chords["steps"][2], nlohmann::ordered_json({5, 9}));
    EXPECT_EQ(chords["steps"][0], nlohmann::ordered_json({0}));

    // A stale chord list is written in its normalised form: re-rooted, one chord per step.
    notes.steps[2] = 4;
    notes.noteStepChords->resize(3);
    chords = notesJson();
    ASSERT_EQ(chords["steps"].size(), 64u);
    EXPECT_EQ(chords["steps"][2], nlohmann::ordered_json({4, 9}));
    EXPECT_EQ(chords["steps"][63], nlohmann::ordered_json({0}));
}

TEST(SequencerJson, WriterClampsAndNormalisesWhatItWrites)
{
    Preset preset = Preset::makeDefault();
    preset.swingPercent = 90;
    preset.currentSceneIndex = 8;
    preset.currentTrackPatternIndices = std::vector<int64_t>{9, 3, 4};
    preset.sceneLaunchResolution = 2;
    preset.patternLaunchResolution = 8;
    preset.chordPresets[0].name = "  a scene name that is much longer than thirty characters ";
    preset.chordPresets[1].name = "a/b";
    Track& track = preset.tracks[0];
    track.accentColorHex = 0x1000000;
    track.liveCCA = 300;
    track.liveCCB = -1;
    track.midiOutOffsetMs = -999;
    track.portamentoCC = 128;
    track.portamentoOnValue = 200;
    track.portamentoOffValue = -3;
    track.midiOutputChannel = 40; // not clamped
    track.legacyChromatic = true; // never written
    track.patterns[0].resolution = 7;

    const auto document = PresetJson::toJson(preset);
    // Swing 90 is clamped to 75, and scene index 8 is written as null rather than kept.
    EXPECT_EQ(document["swing_percent"], 75);
    EXPECT_TRUE(document["current_scene_index"].is_null());
    // With one track, the three indices are cut to one, and 9 is lowered to 7.
    EXPECT_EQ(document["current_track_pattern_indices"], nlohmann::ordered_json({7}));
    // A scene launch resolution of 2 becomes 16, while a pattern launch resolution of 8 stays.
    EXPECT_EQ(document["scene_launch_resolution"], 16);
    EXPECT_EQ(document["pattern_launch_resolution"], 8);
    // Leading spaces are trimmed and the rest is cut to 30 characters, which ends at "long".
    EXPECT_EQ(document["chordPresets"][0]["name"], "a scene name that is much long");
    const auto& trackJson = document["tracks"][0];
    // Exactly 22 keys, mixing snake_case and camelCase names; the loop below pins their order.
    EXPECT_EQ(trackJson.size(), 22u);
    // The colour is capped at 0xFFFFFF, the CC and portamento values are held to 0..127, and the
    // output offset is raised to -200.
    EXPECT_EQ(trackJson["accent_color"], 0xFFFFFF);
    EXPECT_EQ(trackJson["liveCCA"], 127);
    EXPECT_EQ(trackJson["liveCCB"], 0);
    EXPECT_EQ(trackJson["midiOutOffsetMs"], -200);
    EXPECT_EQ(trackJson["portamentoCC"], 127);
    EXPECT_EQ(trackJson["portamentoOnValue"], 127);
    EXPECT_EQ(trackJson["portamentoOffValue"], 0);
    EXPECT_EQ(trackJson["midiOutputChannel"], 40);
    EXPECT_FALSE(trackJson.contains("chromatic"));
    // A pattern resolution of 7 is written as 16.
    EXPECT_EQ(trackJson["patterns"][0]["resolution"], 16);

    std::vector<std::string> keys;
    for (const auto& item : trackJson.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "mute", "solo", "accent_color", "liveCCA", "liveCCB",
                                              "octave", "transpose", "outputChord", "poly", "midiOutputChannel",
                                              "midiOutOffsetMs", "ccA", "ccB", "control_a_target",
                                              "control_b_target", "portamentoCC", "portamentoOnValue",
                                              "portamentoOffValue", "fillEmpty", "patterns"}));

    const std::string text = PresetJson::encode(preset);
    // The encoded text escapes the slash in "a/b" as \/.
    EXPECT_NE(text.find(R"("name":"a\/b")"), std::string::npos);

    preset.currentTrackPatternIndices.reset();
    preset.currentSceneIndex.reset();
    const auto without = PresetJson::toJson(preset);
    // Without pattern indices the key is left out entirely, but an unset scene index is still
    // written as null.
    EXPECT_FALSE(without.contains("current_track_pattern_indices"));
    EXPECT_TRUE(without["current_scene_index"].is_null());
}

TEST(SequencerJson, DocumentLegacyKeysAndDefaults)
{
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        std::function<void(const Preset&)> check;
    };
    // Swing shows the key rule. The snake_case key wins when it is present and not null, the
    // camelCase key is read otherwise, the default is 50, and the value is clamped to 75. Scene
    // index -1 under the current key gives no index although the legacy key holds 3, so an invalid
    // current value does not fall back. With two tracks, pattern indices are cut to two entries,
    // with 9 lowered to 7 and -1 raised to 0. Version text is lowered, and v15 or no version gives
    // v14.
    const std::vector<Case> cases{
        {"swing current key wins and is clamped",
         [](json& d) { d["swing_percent"] = 90; d["swingPercent"] = 60; },
         [](const Preset& p) { EXPECT_EQ(p.swingPercent, 75); }},
        {"swing legacy key", [](json& d) { d["swingPercent"] = 60; },
         [](const Preset& p) { EXPECT_EQ(p.swingPercent, 60); }},
        {"swing absent", [](json&) {}, [](const Preset& p) { EXPECT_EQ(p.swingPercent, 50); }},
        {"swing null falls back to legacy", [](json& d) { d["swing_percent"] = nullptr; d["swingPercent"] = 55; },
         [](const Preset& p) { EXPECT_EQ(p.swingPercent, 55); }},
        {"scene index out of range", [](json& d) { d["current_scene_index"] = 8; },
         [](const Preset& p) { EXPECT_FALSE(p.currentSceneIndex); }},
        {"scene index current key wins", [](json& d) { d["current_scene_index"] = -1; d["currentSceneIndex"] = 3; },
         [](const Preset& p) { EXPECT_FALSE(p.currentSceneIndex); }},
        {"scene index legacy", [](json& d) { d["currentSceneIndex"] = 3; },
         [](const Preset& p) { EXPECT_EQ(p.currentSceneIndex, 3); }},
        {"scene index absent", [](json&) {}, [](const Preset& p) { EXPECT_FALSE(p.currentSceneIndex); }},
        {"pattern indices cut to the tracks",
         [](json& d) { d["tracks"].push_back(d["tracks"][0]); d["current_track_pattern_indices"] = {9, -1, 4, 4}; },
         [](const Preset& p) { EXPECT_EQ(p.currentTrackPatternIndices, (std::vector<int64_t>{7, 0})); }},
        {"pattern indices padded to six",
         [](json& d) {
             // Seven copies are added, making eight tracks.
             for (int i = 0; i < 7; ++i)
                 d["tracks"].push_back(d["tracks"][0]);
             // A single legacy index is padded with zeros to six entries, although the document
             // has eight tracks.
             d["currentTrackPatternIndices"] = {1};
         },
         [](const Preset& p) { EXPECT_EQ(p.currentTrackPatternIndices, (std::vector<int64_t>{1, 0, 0, 0, 0, 0})); }},
        {"pattern indices absent", [](json&) {}, [](const Preset& p) { EXPECT_FALSE(p.currentTrackPatternIndices); }},
        {"launch resolutions", [](json& d) { d["scene_launch_resolution"] = 2; d["patternLaunchResolution"] = 8; },
         [](const Preset& p) {
             // The invalid scene value 2 becomes 16, and the pattern value is read from its legacy
             // key.
             EXPECT_EQ(p.sceneLaunchResolution, 16);
             EXPECT_EQ(p.patternLaunchResolution, 8);
         }},
        {"launch resolutions absent", [](json&) {},
         [](const Preset& p) {
             EXPECT_EQ(p.sceneLaunchResolution, 16);
             EXPECT_EQ(p.patternLaunchResolution, 16);
         }},
        {"resync legacy", [](json& d) { d["resyncOnNewScene"] = true; },
         [](const Preset& p) { EXPECT_TRUE(p.resyncOnNewScene); }},
        {"version upper case", [](json& d) { d["version"] = "V3"; },
         [](const Preset& p) { EXPECT_EQ(p.version, "v3"); }},
        {"version absent", [](json&) {}, [](const Preset& p) { EXPECT_EQ(p.version, "v14"); }},
        {"unknown version at this level", [](json& d) { d["version"] = "v15"; },
         [](const Preset& p) { EXPECT_EQ(p.version, "v14"); }},
        {"unknown keys are ignored", [](json& d) { d["future"] = {{"x", 1}}; track0(d)["other"] = "y"; },
         [](const Preset& p) { EXPECT_EQ(p.tracks.size(), 1u); }},
        {"notes pool and input", [](json& d) { d["notesPoolInput"] = "midi_in"; d["notesPool"] = {60, 64}; },
         [](const Preset& p) {
             // The text midi_in maps to midiIn, and the notes pool is read as given.
             EXPECT_EQ(p.notesPoolInput, NotesPoolInput::midiIn);
             EXPECT_EQ(p.notesPool, (std::vector<int64_t>{60, 64}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case decodes its own fresh minimal document, so no change carries over to the next
        // case.
        c.check(decodeWith(c.change));
    }
}

TEST(SequencerJson, TrackPatternLaneAndSceneReading)
{
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        std::function<void(const Preset&)> check;
    };
    // Defaults: an absent id is replaced by a 36-character id, the colour is 0x5394A7, the
    // portamento on value is 127, both control targets are off, the flags are false and fillEmpty
    // is empty. A lower-case id comes back upper-case. Colours are clamped to 0..0xFFFFFF, and the
    // legacy accentColorHex key is read when the current key is absent.
    const std::vector<Case> cases{
        {"track defaults", [](json&) {},
         [](const Preset& p) {
             const Track& t = p.tracks[0];
             EXPECT_EQ(t.id.size(), 36u);
             EXPECT_EQ(t.accentColorHex, 0x5394A7);
             EXPECT_EQ(t.portamentoOnValue, 127);
             EXPECT_EQ(t.controlATarget, ControlTarget::off);
             EXPECT_FALSE(t.mute || t.solo || t.poly || t.legacyChromatic);
             EXPECT_EQ(t.fillEmpty, FillEmpty::empty);
         }},
        {"id in lower case", [](json& d) { track0(d)["id"] = "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f0"; },
         [](const Preset& p) { EXPECT_EQ(p.tracks[0].id, kFixedId); }},
        {"colour clamped low", [](json& d) { track0(d)["accent_color"] = -5; },
         [](const Preset& p) { EXPECT_EQ(p.tracks[0].accentColorHex, 0); }},
        {"colour clamped high", [](json& d) { track0(d)["accent_color"] = 0x1000000; },
         [](const Preset& p) { EXPECT_EQ(p.tracks[0].accentColorHex, 0xFFFFFF); }},
        {"colour legacy", [](json& d) { track0(d)["accentColorHex"] = 0x123456; },
         [](const Preset& p) { EXPECT_EQ(p.tracks[0].accentColorHex, 0x123456); }},
        {"clamped track values",
         [](json& d) {
             track0(d)["liveCCA"] = 300;
             track0(d)["midiOutOffsetMs"] = -999;
             track0(d)["portamentoOffValue"] = 500;
             track0(d)["octave"] = 99; // not clamped by the reader
         },
         [](const Preset& p) {
             // liveCCA 300 becomes 127, offset -999 becomes -200, and portamento off 500 becomes
             // 127.
             EXPECT_EQ(p.tracks[0].liveCCA, 127);
             EXPECT_EQ(p.tracks[0].midiOutOffsetMs, -200);
             EXPECT_EQ(p.tracks[0].portamentoOffValue, 127);
             EXPECT_EQ(p.tracks[0].octave, 99);
         }},
        {"control targets and chromatic",
         [](json& d) {
             track0(d)["control_a_target"] = "loop_mode";
             track0(d)["control_b_target"] = "fine";
             track0(d)["chromatic"] = true;
         },
         [](const Preset& p) {
             EXPECT_EQ(p.tracks[0].controlATarget, ControlTarget::loopMode);
             EXPECT_EQ(p.tracks[0].controlBTarget, ControlTarget::fine);
             // The legacy chromatic flag is read, though the writer never writes it.
             EXPECT_TRUE(p.tracks[0].legacyChromatic);
         }},
        {"track resolution overrides its patterns",
         [](json& d) {
             pattern0(d)["resolution"] = 4;
             track0(d)["patterns"].push_back(pattern0(d));
             // A valid track-level resolution replaces the resolution of every pattern, including
             // one that set 4. In the next case, an invalid track value such as 7 leaves the
             // pattern at 16.
             track0(d)["resolution"] = 108;
         },
         [](const Preset& p) {
             EXPECT_EQ(p.tracks[0].patterns[0].resolution, 108);
             EXPECT_EQ(p.tracks[0].patterns[1].resolution, 108);
         }},
        {"invalid track resolution", [](json& d) { track0(d)["resolution"] = 7; },
         [](const Preset& p) { EXPECT_EQ(p.tracks[0].patterns[0].resolution, 16); }},
        {"pattern resolution", [](json& d) { pattern0(d)["resolution"] = 232; },
         [](const Preset& p) { EXPECT_EQ(p.tracks[0].patterns[0].resolution, 232); }},
        {"direction absent or unknown", [](json& d) { pattern0(d)["direction"] = "sideways"; },
         [](const Preset& p) { EXPECT_EQ(p.tracks[0].patterns[0].direction, PatternDirection::forward); }},
        {"direction", [](json& d) { pattern0(d)["direction"] = "ping_pong_2"; },
         [](const Preset& p) { EXPECT_EQ(p.tracks[0].patterns[0].direction, PatternDirection::pingPong2); }},
        {"missing lanes stay missing", [](json&) {},
         [](const Preset& p) {
             const Pattern& pattern = p.tracks[0].patterns[0];
             // Only the gate lane exists, with its two steps as written and no chord list; the
             // reader does not fill in default lanes.
             EXPECT_EQ(pattern.lanes.size(), 1u);
             EXPECT_EQ(pattern.lanes.at(LaneKind::gate).steps, (std::vector<int64_t>{1, 0}));
             EXPECT_FALSE(pattern.lanes.at(LaneKind::gate).noteStepChords);
         }},
        {"a repeated kind keeps the later lane",
         [](json& d) {
             pattern0(d)["lanes"].push_back("gate");
             pattern0(d)["lanes"].push_back({{"lastStep", 3}, {"steps", {0, 0, 1}}});
         },
         [](const Preset& p) {
             // With two gate entries, the later one (lastStep 3) replaces the first.
             EXPECT_EQ(p.tracks[0].patterns[0].lanes.at(LaneKind::gate).lastStep, 3);
         }},
        {"chord steps",
         [](json& d) { pattern0(d)["lanes"] = {"notes", {{"lastStep", 2}, {"steps", json::parse("[[], [3, 7]]")}}}; },
         [](const Preset& p) {
             const Lane& lane = p.tracks[0].patterns[0].lanes.at(LaneKind::notes);
             // An empty chord reads as {0}, and each step value is the chord's first note: []
             // gives 0 and [3, 7] gives 3.
             EXPECT_EQ(lane.steps, (std::vector<int64_t>{0, 3}));
             EXPECT_EQ(lane.noteStepChords, (std::vector<NoteChord>{{0}, {3, 7}}));
         }},
        {"empty steps", [](json& d) { pattern0(d)["lanes"] = {"tie", {{"lastStep", 0}, {"steps", json::array()}}}; },
         [](const Preset& p) {
             const Lane& lane = p.tracks[0].patterns[0].lanes.at(LaneKind::tie);
             EXPECT_TRUE(lane.steps.empty());
             // An empty lane has no step 0, and chordAtStep answers with an empty chord. The next
             // case shows that a negative lastStep is kept unchanged.
             EXPECT_EQ(lane.chordAtStep(0), NoteChord{});
         }},
        {"negative last step kept", [](json& d) { pattern0(d)["lanes"][1]["lastStep"] = -4; },
         [](const Preset& p) { EXPECT_EQ(p.tracks[0].patterns[0].lanes.at(LaneKind::gate).lastStep, -4); }},
        {"scene as a bare chord", [](json& d) { d["chordPresets"] = json::parse("[[60, 64, 67]]"); },
         [](const Preset& p) {
             // A bare array becomes a scene with no name, that chord and six empty pattern slots.
             ASSERT_EQ(p.chordPresets.size(), 1u);
             EXPECT_EQ(p.chordPresets[0].name, "");
             EXPECT_EQ(p.chordPresets[0].chord, (std::vector<int64_t>{60, 64, 67}));
             EXPECT_EQ(p.chordPresets[0].patterns, ScenePatternSlots(6));
         }},
        {"scene object",
         [](json& d) {
             d["chordPresets"] = json::array();
             // A name made of a leading newline and spaces, then 40 x's.
             d["chordPresets"].push_back({{"name", "\n   " + std::string(40, 'x')},
                                          {"patterns", json::parse("[1, null, 12, 3, 4, 5, 6, 7]")}});
             d["chordPresets"].push_back(json::object());
         },
         [](const Preset& p) {
             ASSERT_EQ(p.chordPresets.size(), 2u);
             // The whitespace is trimmed and the 40 x's are cut to 30.
             EXPECT_EQ(p.chordPresets[0].name, std::string(30, 'x'));
             EXPECT_TRUE(p.chordPresets[0].chord.empty());
             // Eight slots are cut to six, and both null and the out-of-range 12 become empty
             // slots.
             EXPECT_EQ(p.chordPresets[0].patterns, (ScenePatternSlots{1, std::nullopt, std::nullopt, 3, 4, 5}));
             // An empty object reads as a default scene.
             EXPECT_EQ(p.chordPresets[1], ChordPreset{});
         }},
        {"scene name counts user-perceived characters",
         [](json& d) {
             std::string name;
             for (int i = 0; i < 31; ++i)
                 name += "e\xCC\x81"; // e with a combining acute: one character, three bytes
             // 31 characters of three bytes each are cut to 30, leaving 90 bytes, so the limit
             // counts characters rather than bytes.
             d["chordPresets"] = json::array({{{"name", name}}});
         },
         [](const Preset& p) { EXPECT_EQ(p.chordPresets[0].name.size(), 90u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(decodeWith(c.change));
    }
}

TEST(SequencerJson, RefusesDocumentsThatBreakTheFormat)
{
    struct Case {
        const char* name;
        std::function<void(json&)> change;
    };
    const json lane = {{"lastStep", 16}, {"steps", {1}}};
    // A required member that is missing or null is refused; ccB is set to null to show this.
    // Numbers must be JSON integers, so 60.0 fails as well as 60.5, and the largest unsigned
    // 64-bit value fails too. A current key of the wrong kind fails even beside a good legacy key,
    // so fallback happens only when the current key is absent or null. Unknown text fails for
    // notesPoolInput, fillEmpty and control targets, but a direction given as a number fails while
    // unknown direction text was accepted above.
    const std::vector<Case> cases{
        {"top level array", [](json& d) { d = json::array(); }},
        {"missing notesPoolInput", [](json& d) { d.erase("notesPoolInput"); }},
        {"null notesPoolInput", [](json& d) { d["notesPoolInput"] = nullptr; }},
        {"unknown notesPoolInput", [](json& d) { d["notesPoolInput"] = "other"; }},
        {"missing notesPool", [](json& d) { d.erase("notesPool"); }},
        {"floating note", [](json& d) { d["notesPool"] = {60.5}; }},
        {"integral floating note", [](json& d) { d["notesPool"] = {60.0}; }},
        {"integer beyond 64 bits", [](json& d) { d["notesPool"] = {18446744073709551615ull}; }},
        {"missing chordPresets", [](json& d) { d.erase("chordPresets"); }},
        {"scene of the wrong kind", [](json& d) { d["chordPresets"] = {"x"}; }},
        {"scene name of the wrong kind", [](json& d) { d["chordPresets"] = json::array({{{"name", 5}}}); }},
        {"scene slot of the wrong kind", [](json& d) { d["chordPresets"] = json::array({{{"patterns", {"1"}}}}); }},
        {"bare scene with a null", [](json& d) { d["chordPresets"] = json::parse("[[60, null]]"); }},
        {"missing tracks", [](json& d) { d.erase("tracks"); }},
        {"track of the wrong kind", [](json& d) { d["tracks"] = {1}; }},
        {"swing of the wrong kind", [](json& d) { d["swing_percent"] = "50"; }},
        {"current key of the wrong kind beside a good legacy key",
         [](json& d) { d["swing_percent"] = true; d["swingPercent"] = 60; }},
        {"legacy key of the wrong kind", [](json& d) { d["currentSceneIndex"] = "1"; }},
        {"version of the wrong kind", [](json& d) { d["version"] = 14; }},
        {"resync of the wrong kind", [](json& d) { d["resync_on_new_scene"] = 1; }},
        {"pattern indices of the wrong kind", [](json& d) { d["current_track_pattern_indices"] = {true}; }},
        {"missing track name", [](json& d) { track0(d).erase("name"); }},
        {"missing octave", [](json& d) { track0(d).erase("octave"); }},
        {"missing transpose", [](json& d) { track0(d).erase("transpose"); }},
        {"missing outputChord", [](json& d) { track0(d).erase("outputChord"); }},
        {"missing midiOutputChannel", [](json& d) { track0(d).erase("midiOutputChannel"); }},
        {"channel as text", [](json& d) { track0(d)["midiOutputChannel"] = "1"; }},
        {"missing ccA", [](json& d) { track0(d).erase("ccA"); }},
        {"missing ccB", [](json& d) { track0(d)["ccB"] = nullptr; }},
        {"missing fillEmpty", [](json& d) { track0(d).erase("fillEmpty"); }},
        {"unknown fillEmpty", [](json& d) { track0(d)["fillEmpty"] = "none"; }},
        {"unknown control target", [](json& d) { track0(d)["control_a_target"] = "volume"; }},
        {"control target of the wrong kind", [](json& d) { track0(d)["control_b_target"] = 3; }},
        {"id that is no UUID", [](json& d) { track0(d)["id"] = "track-1"; }},
        {"id with braces", [](json& d) { track0(d)["id"] = "{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F}"; }},
        {"mute as a number", [](json& d) { track0(d)["mute"] = 1; }},
        {"legacy colour of the wrong kind", [](json& d) { track0(d)["accentColorHex"] = "5394A7"; }},
        {"track resolution of the wrong kind", [](json& d) { track0(d)["resolution"] = "16"; }},
        {"missing patterns", [](json& d) { track0(d).erase("patterns"); }},
        {"pattern of the wrong kind", [](json& d) { track0(d)["patterns"] = {5}; }},
        {"missing lanes", [](json& d) { pattern0(d).erase("lanes"); }},
        {"lanes as an object", [lane](json& d) { pattern0(d)["lanes"] = {{"gate", lane}}; }},
        {"odd lanes", [](json& d) { pattern0(d)["lanes"] = {"gate"}; }},
        {"kind that is no text", [lane](json& d) { pattern0(d)["lanes"] = {3, lane}; }},
        {"unknown kind", [lane](json& d) { pattern0(d)["lanes"] = {"bogus", lane}; }},
        {"lane of the wrong kind", [](json& d) { pattern0(d)["lanes"] = {"gate", json::array({1})}; }},
        {"direction as a number", [](json& d) { pattern0(d)["direction"] = 3; }},
        {"resolution as text", [](json& d) { pattern0(d)["resolution"] = "16"; }},
        {"missing lastStep", [](json& d) { pattern0(d)["lanes"][1].erase("lastStep"); }},
        {"missing steps", [](json& d) { pattern0(d)["lanes"][1].erase("steps"); }},
        {"steps mixing chords and values", [](json& d) { pattern0(d)["lanes"][1]["steps"] = json::parse("[[1], 2]"); }},
        {"steps as text", [](json& d) { pattern0(d)["lanes"][1]["steps"] = {"a"}; }},
        {"chord with a null", [](json& d) { pattern0(d)["lanes"][1]["steps"] = json::parse("[[1, null]]"); }},
        {"too many patterns",
         [](json& d) {
             // The document already has one pattern, so adding kMaxPatterns more puts it one over
             // the limit.
             for (size_t i = 0; i < PresetJson::kMaxPatterns; ++i)
                 track0(d)["patterns"].push_back(pattern0(d));
         }},
        {"too many scenes",
         [](json& d) {
             // The scene list starts empty, so the <= loop adds kMaxScenes + 1 scenes.
             for (size_t i = 0; i <= PresetJson::kMaxScenes; ++i)
                 d["chordPresets"].push_back(json::array());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(decodeWith(c.change), PresetDecodingError);
    }
    // Raw text cases: empty input, a cut-off object, non-JSON text, a valid object followed by
    // extra text, and a byte that is never valid UTF-8. Each must throw PresetDecodingError rather
    // than some other exception type.
    for (const char* text : {"", "{", "not json", "{\"notesPoolInput\": \"internal_chord\"} trailing", "\xFF"})
        EXPECT_THROW(PresetJson::decode(text), PresetDecodingError) << text;
}

TEST(SequencerJson, ErrorsNameTheMemberWhereReadingStopped)
{
    try {
        // The steps member is erased from the gate lane object, which sits at index 1 of the flat
        // lanes array.
        decodeWith([](json& d) { pattern0(d)["lanes"][1].erase("steps"); });
        FAIL() << "no error";
    } catch (const PresetDecodingError& error) {
        // The path joins member names with dots and array indices in brackets, followed by a colon
        // and the reason.
        EXPECT_STREQ(error.what(), "tracks[0].patterns[0].lanes[1].steps: missing required member");
    }
}

} // namespace
} // namespace kep
