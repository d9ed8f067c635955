/*
 * Checks the preset JSON codec: encoding a fixed preset against a stored golden text, sorted
 * top-level keys, round trips, and refusal of malformed documents and of versions other than v1.
 * Lenient parsing is covered too: a missing, mistyped or out-of-range member falls back to its
 * default or is clamped. Slot lists are checked for padding to six slots, for isolation of
 * unreadable entries, and for fresh sample ids. The last tests load the init slot from explicit
 * files and from the bundle resources, and compare the shipped default preset with
 * makeDefaultSamplePreset.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/Base64.h"
#include "platform/BundleResources.h"
#include "Shared/AppVersion.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/WavCodec.h"
#include "tests/Shared/LibraryTestSupport.h"
#include "tests/support/TestPaths.h"

namespace kep {
namespace {

// The golden files sit in the Shared subfolder of the test data directory.
const std::filesystem::path kDataDir = std::filesystem::path(kep::test::testDataDir()) / "Shared";

using testing::readText;

// A small preset touching every kind of value: a sample, "/" in texts, enumerations, a theme.
SamplePreset goldenPreset() {
    // Only slot 0 carries a sample; slot 1 is built with 2 and 61, the channel and key that
    // padding gives the second position.
    SamplePreset preset;
    preset.presetName = "Kit A/B";
    preset.masterOutputDb = -6;
    preset.recInputMode = 1;
    preset.recInputGain = 55;
    preset.recMonitorLevel = 30;
    preset.themeId = "theme-1";
    preset.slots.resize(2);
    SampleSlot& a = preset.slots[0];
    // Three frames, matching sampleLengthSmpl and sampleEndSmpl of 3 below.
    const int16_t frames[] = {0, 16, -16};
    a.sampleData = SampleBytes(*encodeWAV(frames, 32000));
    a.sampleID = "2B5E3B4C-0D6F-4A7B-9C8D-1E2F3A4B5C6D";
    a.samplePath = "/home/user/Samples/kick.wav";
    a.sampleLengthSmpl = 3;
    a.sourceFolderID = "recordings";
    a.sourceFileName = "Drums/kick.wav";
    a.displayFileName = "kick";
    a.sampleEndSmpl = 3;
    a.sampleStartPm = 10;
    a.sampleLoopPm = 500;
    a.sampleEndOffsetSmpl = -2;
    a.sampleGainDb = 3;
    a.loopMode = SlotLoopMode::forward;
    a.mute = true;
    a.coarse = -7;
    a.lfoTarget = LfoTarget::lpf;
    a.lfoPhaseMode = LfoPhaseMode::trig;
    a.synthVoiceMode = SynthVoiceMode::mono;
    a.output = SlotOutput::out2;
    a.outputSpread = -25;
    preset.slots[1] = makeDefaultSampleSlot(2, 61);
    return preset;
}

TEST(SamplePresetJson, EncodesTheGoldenText) {
    std::string expected = readText(kDataDir / "sample_preset_golden.json");
    ASSERT_FALSE(expected.empty());
    // The golden file holds @SAVED_BY@ where the encoder writes appVersionText, so the expectation
    // follows the build's version text.
    const std::string placeholder = "@SAVED_BY@";
    expected.replace(expected.find(placeholder), placeholder.size(), appVersionText());
    EXPECT_EQ(encodeSamplePreset(goldenPreset()), expected);
}

TEST(SamplePresetJson, WrittenKeysAreSortedAtTheTopLevel) {
    SamplePreset preset = makeDefaultSamplePreset();
    std::string text = encodeSamplePreset(preset);
    std::vector<std::string> keys;
    // With two-space indentation, a newline, two spaces and a quote begin only the top-level keys;
    // at += 4 skips those four characters to the key's first letter.
    for (size_t at = 0; (at = text.find("\n  \"", at)) != std::string::npos;) {
        at += 4;
        keys.push_back(text.substr(at, text.find('"', at) - at));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"master_output_db", "mode", "preset_name", "rec_input_level",
                                              "rec_input_mode", "rec_monitor_level", "saved_by", "slots", "version"}));
    EXPECT_EQ(text.find("sample_data"), std::string::npos);  // only slots with a sample carry it
    // The default preset has no theme, and theme_id is then left out.
    EXPECT_EQ(text.find("theme_id"), std::string::npos);
}

TEST(SamplePresetJson, RoundTrip) {
    SamplePreset preset = goldenPreset();
    // Parsing pads short slot lists to six slots, so the two golden slots get four more for the
    // round trip to compare equal.
    preset.slots.push_back(makeDefaultSampleSlot(3, 62));
    preset.slots.push_back(makeDefaultSampleSlot(4, 63));
    preset.slots.push_back(makeDefaultSampleSlot(5, 64));
    preset.slots.push_back(makeDefaultSampleSlot(6, 65));
    EXPECT_EQ(parseSamplePreset(encodeSamplePreset(preset)), preset);
    EXPECT_EQ(parseSamplePreset(encodeSamplePreset(makeDefaultSamplePreset())), makeDefaultSamplePreset());
}

TEST(SamplePresetJson, ParseRefusesBrokenDocumentsAndOtherVersions) {
    using Kind = SamplePresetParserError::Kind;
    const struct {
        const char* document;
        Kind kind;
        const char* version;
    } cases[] = {
        {"", Kind::malformedJson, ""},
        {"{\"slots\": [}", Kind::malformedJson, ""},
        {"{} {}", Kind::malformedJson, ""},
        {"[1, 2]", Kind::notAnObject, ""},
        {"\"v1\"", Kind::notAnObject, ""},
        {"{\"version\": 1}", Kind::versionNotText, ""},
        {"{\"version\": [\"v1\"]}", Kind::versionNotText, ""},
        {"{\"version\": \"v2\"}", Kind::unsupportedVersion, "v2"},
        {"{\"version\": \"V2 \"}", Kind::unsupportedVersion, "V2 "},
        {"{\"version\": \"v1.0\"}", Kind::unsupportedVersion, "v1.0"},
    };
    // Empty text, broken syntax and trailing content are malformedJson. A document that is no
    // object is notAnObject, and a version that is not text is versionNotText. Any other text is
    // unsupportedVersion and is reported verbatim, without trimming, so "V2 " and v1.0 come back
    // as written.
    for (const auto& c : cases) {
        try {
            parseSamplePreset(c.document);
            ADD_FAILURE() << "accepted " << c.document;
        } catch (const SamplePresetParserError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.document;
            EXPECT_EQ(error.version(), c.version) << c.document;
            // isUnsupportedVersion is true for that kind alone.
            EXPECT_EQ(error.isUnsupportedVersion(), c.kind == Kind::unsupportedVersion);
        }
    }
}

TEST(SamplePresetJson, ParseAcceptsVersionsV1) {
    // A missing or null version, the empty text, and v1 in either case all read as v1.
    for (const char* document : {"{}", "{\"version\": \"v1\"}", "{\"version\": \"V1\"}", "{\"version\": \"\"}",
                                 "{\"version\": null}"}) {
        EXPECT_EQ(parseSamplePreset(document), makeDefaultSamplePreset()) << document;
    }
}

TEST(SamplePresetJson, PresetMembersDefaultAndClamp) {
    // master_output_db clamps to -48..12 and accepts an integral float such as -3.0; a fraction, a
    // string or an oversized number is ignored. Recording members clamp, mode to 2 and levels to
    // 0..100. Names are trimmed of whitespace, including no-break and ideographic spaces, but keep
    // inner runs, and a blank name is ignored. theme_id accepts any text, even empty.
    const struct {
        const char* document;
        std::function<void(SamplePreset&)> expect;  // edits the default preset into the expected one
    } cases[] = {
        {R"({"master_output_db": -100})", [](SamplePreset& p) { p.masterOutputDb = -48; }},
        {R"({"master_output_db": 40})", [](SamplePreset& p) { p.masterOutputDb = 12; }},
        {R"({"master_output_db": -3.0})", [](SamplePreset& p) { p.masterOutputDb = -3; }},
        {R"({"master_output_db": -3.5})", [](SamplePreset&) {}},
        {R"({"master_output_db": "6"})", [](SamplePreset&) {}},
        {R"({"master_output_db": 18446744073709551615})", [](SamplePreset&) {}},
        {R"({"rec_input_mode": 5, "rec_input_level": -3, "rec_monitor_level": 101})",
         [](SamplePreset& p) { p.recInputMode = 2, p.recInputGain = 0, p.recMonitorLevel = 100; }},
        {R"({"rec_input_gain": 50})", [](SamplePreset&) {}},  // the key is "rec_input_level"
        {R"({"preset_name": "   "})", [](SamplePreset&) {}},
        {R"({"preset_name": ""})", [](SamplePreset&) {}},
        {R"({"preset_name": " \n\tDrums \u00a0\u3000"})", [](SamplePreset& p) { p.presetName = "Drums"; }},
        {R"({"preset_name": "A  B"})", [](SamplePreset& p) { p.presetName = "A  B"; }},
        {R"({"preset_name": 7})", [](SamplePreset&) {}},
        {R"({"mode": "single"})", [](SamplePreset&) {}},
        {R"({"theme_id": "t-9"})", [](SamplePreset& p) { p.themeId = "t-9"; }},
        {R"({"theme_id": ""})", [](SamplePreset& p) { p.themeId = ""; }},
        {R"({"theme_id": null})", [](SamplePreset&) {}},
        {R"({"theme_id": 3})", [](SamplePreset&) {}},
        {R"({"slots": null})", [](SamplePreset&) {}},
        {R"({"slots": {}})", [](SamplePreset&) {}},
        {R"({"slots": [{"fine": 5}, 3]})", [](SamplePreset& p) { p.slots[0].fine = 5; }},  // 3 is no slot
        {R"({"slots": []})", [](SamplePreset&) {}},
        {R"({"slots": [{"fine": 5}, {"channel": 9}]})",
         [](SamplePreset& p) {
             p.slots[0].fine = 5;
             p.slots[1].channel = 9, p.slots[1].key = 60;  // a read slot starts at channel 1, key 60
         }},
        {R"({"slots": [{}, {}, {}, {}, {}, {}, {}, {"fine": 1}]})",
         [](SamplePreset& p) {
             // Only the first six entries are read, so the eighth with fine 1 is dropped. Each
             // read slot starts at channel 1, key 60 instead of its positional numbering.
             for (auto& slot : p.slots) slot.channel = 1, slot.key = 60;
         }},
    };
    // An empty lambda means the document leaves the default preset unchanged.
    for (const auto& c : cases) {
        SamplePreset expected = makeDefaultSamplePreset();
        c.expect(expected);
        EXPECT_EQ(parseSamplePreset(c.document), expected) << c.document;
    }
}

TEST(SamplePresetJson, ShortSlotListsArePaddedWithNumberedSlots) {
    // Two read slots leave four positions padded with slots numbered by position: position i gets
    // channel i + 1 and key 60 + i, e.g. channel 3 and key 62 at position 2.
    const SamplePreset preset = parseSamplePreset(R"({"slots": [{"key": 40}, {"key": 41}]})");
    ASSERT_EQ(preset.slots.size(), 6u);
    for (int i = 2; i < 6; ++i) {
        EXPECT_EQ(preset.slots[i].channel, i + 1);
        EXPECT_EQ(preset.slots[i].key, 60 + i);
    }
    // A read slot keeps channel 1, unlike the padded ones.
    EXPECT_EQ(preset.slots[1].key, 41);
    EXPECT_EQ(preset.slots[1].channel, 1);
}

// An entry of the slot list that is no slot object costs its own slot only: the others keep their
// samples and settings, it stands as the empty slot of its position, and its position is named.
TEST(SamplePresetJson, AnEntryThatIsNoSlotCostsOnlyItsOwnSlot) {
    SamplePreset whole = makeDefaultSamplePreset();
    // Every slot gets its own sample, id and pan, so a change in any neighbour of the damaged
    // entry would show.
    for (int i = 0; i < kSampleSlotCount; ++i) {
        const int16_t frames[] = {static_cast<int16_t>(16 * (i + 1)), 0};
        whole.slots[i].sampleData = SampleBytes(*encodeWAV(frames, 32000));
        whole.slots[i].sampleID = "S" + std::to_string(i);
        whole.slots[i].outputPan = 10 + i;
    }
    const nlohmann::json written = samplePresetToJson(whole);
    for (const char* entry : {"null", "7", "\"slot\"", "[]", "true"}) {
        SCOPED_TRACE(entry);
        nlohmann::json document = written;
        // Slot 2 is replaced in turn by null, a number, a string, an array and a boolean.
        document["slots"][2] = nlohmann::json::parse(entry);
        SamplePreset expected = whole;
        // Position 2 falls back to its positional default, channel 3 and key 62.
        expected.slots[2] = makeDefaultSampleSlot(3, 62);
        EXPECT_EQ(parseSamplePreset(document.dump()), expected);
        // Positions are zero-based and are computed from the parsed JSON.
        EXPECT_EQ(unreadableSlotPositions(document), std::vector<int>{2});
    }
    const struct {
        const char* document;
        std::vector<int> positions;
    } lists[] = {
        {R"({"slots": [null, {}, 5]})", {0, 2}},  // the appended slots 4 to 6 are no entries
        {R"({"slots": [{}, {}, {}, {}, {}, {}, null]})", {}},  // past the six slots
        {R"({"slots": null})", {}},
        {R"({"slots": "six"})", {}},
        {R"([null])", {}},
    };
    // Only entries within the first six positions count. A slots member that is null or not an
    // array, or a document that is no object, yields no positions.
    for (const auto& list : lists) {
        EXPECT_EQ(unreadableSlotPositions(nlohmann::json::parse(list.document)), list.positions) << list.document;
    }
}

TEST(SamplePresetJson, SlotMembersDefaultAndClamp) {
    // coarse clamps to -12..12, and sample_gain_db to at most 12. alternate and out_5 are read,
    // while pingpong, Forward and out1 leave the defaults. Flags take only JSON booleans and
    // channel only numbers. 9007199254740993 is 2^53 + 1 and must survive exactly. sample_data
    // must be strict base64: invalid text drops the bytes but keeps the id.
    const struct {
        const char* slot;
        std::function<void(SampleSlot&)> expect;  // edits the default slot into the expected one
    } cases[] = {
        {R"({"coarse": 40})", [](SampleSlot& s) { s.coarse = 12; }},
        {R"({"coarse": -40})", [](SampleSlot& s) { s.coarse = -12; }},
        {R"({"sample_gain_db": 99})", [](SampleSlot& s) { s.sampleGainDb = 12; }},
        {R"({"fine": 400, "octave": -9, "output_pan": 1000})",  // the engine clamps these
         [](SampleSlot& s) { s.fine = 400, s.octave = -9, s.outputPan = 1000; }},
        {R"({"loop_mode": "pingpong"})", [](SampleSlot&) {}},
        {R"({"loop_mode": "Forward"})", [](SampleSlot&) {}},
        {R"({"loop_mode": "alternate"})", [](SampleSlot& s) { s.loopMode = SlotLoopMode::alternate; }},
        {R"({"output": "out1"})", [](SampleSlot&) {}},
        {R"({"output": "out_5"})", [](SampleSlot& s) { s.output = SlotOutput::out5; }},
        {R"({"voice_mode": "mono", "lfo_target": "loop", "lfo_phase_mode": "trig"})",
         [](SampleSlot& s) {
             s.synthVoiceMode = SynthVoiceMode::mono, s.lfoTarget = LfoTarget::loop;
             s.lfoPhaseMode = LfoPhaseMode::trig;
         }},
        {R"({"mute": "true", "solo": 1})", [](SampleSlot&) {}},
        {R"({"mute": true, "solo": false})", [](SampleSlot& s) { s.mute = true; }},
        {R"({"channel": "2"})", [](SampleSlot&) {}},
        {R"({"channel": null, "key": 70})", [](SampleSlot& s) { s.key = 70; }},
        {R"({"sample_length_smpl": 9007199254740993})", [](SampleSlot& s) { s.sampleLengthSmpl = 9007199254740993; }},
        {R"({"sample_path": "/a/b.wav", "display_file_name": "b"})",
         [](SampleSlot& s) { s.samplePath = "/a/b.wav", s.displayFileName = "b"; }},
        {R"({"sample_data": "not base64!", "sample_id": "X"})", [](SampleSlot& s) { s.sampleID = "X"; }},
        {R"({"sample_data": "AQID", "sample_id": "X"})",
         [](SampleSlot& s) { s.sampleData = SampleBytes(std::vector<uint8_t>{1, 2, 3}), s.sampleID = "X"; }},
        {R"({"sample_data": "AQ ID", "sample_id": "X"})", [](SampleSlot& s) { s.sampleID = "X"; }},
        {R"({"sample_data": "", "sample_id": ""})", [](SampleSlot& s) { s.sampleData = SampleBytes(); }},
        {R"({"sample_id": ""})", [](SampleSlot&) {}},
    };
    // Each slot text is parsed alone with parseSampleSlot and again as the first slot of a preset,
    // and both paths must give the same edited default.
    for (const auto& c : cases) {
        SampleSlot expected = makeDefaultSampleSlot();
        c.expect(expected);
        EXPECT_EQ(*parseSampleSlot(c.slot), expected) << c.slot;
        const std::string document = std::string(R"({"slots": [)") + c.slot + "]}";
        EXPECT_EQ(parseSamplePreset(document).slots[0], expected) << c.slot;
    }
}

TEST(SamplePresetJson, SlotsWithSamplesButNoIdGetAFreshUuid) {
    const SamplePreset preset = parseSamplePreset(R"({"slots": [{"sample_data": "AQID", "sample_id": ""},
                                                              {"sample_data": "AQID"}]})");
    // A sample with a missing or empty id gets a generated id of 36 characters with a hyphen at
    // index 8, different for each slot.
    const std::string& first = preset.slots[0].sampleID;
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(first[8], '-');
    EXPECT_EQ(preset.slots[1].sampleID.size(), 36u);
    EXPECT_NE(first, preset.slots[1].sampleID);
}

TEST(SamplePresetJson, InitSlot) {
    // The process id keeps concurrent runs of the test from sharing the folder.
    const auto dir = std::filesystem::temp_directory_path() / ("sampledoc-init-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Writes the text to a file in the folder and returns that file's path.
    auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    };
    SampleSlot loud = makeDefaultSampleSlot();
    loud.outputLevel = 80;
    loud.filterLpf = 90;
    // Members present in the file override the defaults; an array, broken JSON and a missing file
    // all fall back to makeDefaultSampleSlot.
    EXPECT_EQ(loadInitSlot(write("custom.json", R"({"output_level": 80, "filter_lpf": 90})")), loud);
    EXPECT_EQ(loadInitSlot(write("array.json", "[{}]")), makeDefaultSampleSlot());
    EXPECT_EQ(loadInitSlot(write("broken.json", "{\"output_level\": ")), makeDefaultSampleSlot());
    EXPECT_EQ(loadInitSlot(dir / "missing.json"), makeDefaultSampleSlot());

    // The shipped resource describes the slot defaults; it is looked up in the bundle's resources.
    const auto resources = std::filesystem::path(kep::test::testDataDir()) / ".." / ".." / "resources";
    ASSERT_TRUE(std::filesystem::exists(resources / "init_slot.json"));
    platform::setBundleResourcesFolderForTesting(resources);
    EXPECT_EQ(loadInitSlot(), makeDefaultSampleSlot());
    // A resources folder without the file also falls back to the defaults, and the empty path then
    // clears the override.
    platform::setBundleResourcesFolderForTesting(dir / "nowhere");
    EXPECT_EQ(loadInitSlot(), makeDefaultSampleSlot());
    platform::setBundleResourcesFolderForTesting({});
    std::filesystem::remove_all(dir);
}

TEST(SamplePresetJson, ShippedDefaultPresetIsTheDefaultPreset) {
    // The shipped Default.json differs from the built-in preset only in its name.
    const auto file = std::filesystem::path(kep::test::testDataDir()) / ".." / ".." / "resources" / "Presets" / "Default.json";
    SamplePreset expected = makeDefaultSamplePreset();
    expected.presetName = "Default";
    EXPECT_EQ(parseSamplePreset(readText(file)), expected);
}

} // namespace
} // namespace kep
