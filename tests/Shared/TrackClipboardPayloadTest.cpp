// The track clipboard payload: its exact JSON, the round trip, and what the reader refuses.

#include <gtest/gtest.h>

#include "Shared/Sequencer/Preset.h"
#include "Shared/SequencerStore/TrackClipboardPayload.h"

#include <string_view>

namespace kep {
namespace {

// Lets the tests pass text where decode takes bytes; the span points into the string's own
// characters, so the string must stay alive while decode reads it.
std::span<const uint8_t> payloadBytesOf(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A track whose one pattern holds only a two-step fix lane, so that its JSON stays short.
Track smallTrack()
{
    // Members left unset here keep the values Track gives them, and kSmallTrackJson spells those
    // out too, so a change to any default breaks the exact-JSON test.
    Track track;
    track.id = "0A1B2C3D-0000-4000-8000-000000000001";
    track.name = "Bass";
    track.outputChord = {0, 7};
    track.controlATarget = ControlTarget::lpf;
    Pattern pattern;
    Lane fix;
    fix.steps = {1, 0};
    fix.lastStep = 2;
    // Only the fix lane is filled, and the expected JSON shows just this lane, written as the
    // kind's name followed by the lane's object.
    pattern.lanes[LaneKind::fix] = fix;
    track.patterns.push_back(pattern);
    return track;
}

// Compared byte for byte, so member order, member names and the absence of spaces are all part of
// what the test fixes.
constexpr std::string_view kSmallTrackJson =
    R"({"id":"0A1B2C3D-0000-4000-8000-000000000001","name":"Bass","mute":false,"solo":false,)"
    R"("accent_color":5477543,"liveCCA":0,"liveCCB":0,"octave":0,"transpose":0,"outputChord":[0,7],)"
    R"("poly":false,"midiOutputChannel":1,"midiOutOffsetMs":0,"ccA":1,"ccB":2,"control_a_target":"lpf",)"
    R"("control_b_target":"off","portamentoCC":0,"portamentoOnValue":127,"portamentoOffValue":0,)"
    R"("fillEmpty":"circular_oct_up","patterns":[{"lanes":["fix",{"lastStep":2,"steps":[1,0]}],)"
    R"("direction":"forward","resolution":16}]})";

TEST(TrackClipboardPayload, ExactJsonOfATrackAndItsSceneColumn)
{
    Preset document = Preset::makeDefault();
    document.tracks = {Track::makeDefault(), smallTrack()};
    // Track 1's column is entry 1 of each chord preset's patterns: preset 0 gives 3, preset 2
    // gives 1, and the expected JSON has null for every preset with no value there.
    document.chordPresets[0].patterns[1] = 3;
    document.chordPresets[2].patterns[1] = 1;
    document.chordPresets[3].patterns = ScenePatternSlots{4}; // shorter than the column: null

    const auto payload = TrackClipboardPayload::fromDocument(document, 1);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->encode(), std::string(R"({"version":1,"track":)") + std::string(kSmallTrackJson)
                                     + R"(,"scene_patterns":[3,null,1,null,null,null,null,null]})");
    // With two tracks, index 2 is one past the end and -1 is below the start; fromDocument gives
    // no payload for either.
    EXPECT_FALSE(TrackClipboardPayload::fromDocument(document, 2));
    EXPECT_FALSE(TrackClipboardPayload::fromDocument(document, -1));

    // Decoding what encode wrote gives back version 1, a track equal to smallTrack and the same
    // column, nulls included.
    const std::string text = payload->encode();
    const auto decoded = TrackClipboardPayload::decode(payloadBytesOf(text));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->version, 1);
    EXPECT_EQ(decoded->track, smallTrack());
    EXPECT_EQ(decoded->scenePatterns, payload->scenePatterns);
}

TEST(TrackClipboardPayload, ReadsOnlyCompletePayloads)
{
    const std::string track(kSmallTrackJson);
    struct Case {
        const char* what;
        std::string text;
        bool read;
    };
    // Only the version's kind is checked, so any whole number reads, newer or negative, and
    // unknown members are skipped; each required member must be present with the right JSON type.
    const Case cases[] = {
        {"complete", R"({"version":1,"track":)" + track + R"(,"scene_patterns":[2,null]})", true},
        {"newer version still reads", R"({"version":2,"track":)" + track + R"(,"scene_patterns":[]})", true},
        {"negative version", R"({"version":-3,"track":)" + track + R"(,"scene_patterns":[]})", true},
        {"extra members", R"({"version":1,"x":0,"track":)" + track + R"(,"scene_patterns":[]})", true},
        {"no scene_patterns", R"({"version":1,"track":)" + track + "}", false},
        {"no version", R"({"track":)" + track + R"(,"scene_patterns":[]})", false},
        {"text version", R"({"version":"1","track":)" + track + R"(,"scene_patterns":[]})", false},
        {"fractional version", R"({"version":1.5,"track":)" + track + R"(,"scene_patterns":[]})", false},
        {"slot as text", R"({"version":1,"track":)" + track + R"(,"scene_patterns":["3"]})", false},
        {"track as array", R"({"version":1,"track":[],"scene_patterns":[]})", false},
        {"track without name", R"({"version":1,"track":{"octave":0},"scene_patterns":[]})", false},
        {"not an object", "[1,2]", false},
        {"not JSON", "{\"version\":", false},
        {"empty", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrackClipboardPayload::decode(payloadBytesOf(c.text)).has_value(), c.read) << c.what;

    const auto slots = TrackClipboardPayload::decode(
        payloadBytesOf(R"({"version":1,"track":)" + track + R"(,"scene_patterns":[2,null,99]})"));
    ASSERT_TRUE(slots);
    EXPECT_EQ(slots->scenePatterns, (ScenePatternSlots{2, std::nullopt, 99})); // read as they stand
}

} // namespace
} // namespace kep
