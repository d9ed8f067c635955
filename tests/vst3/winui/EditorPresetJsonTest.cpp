/*
 * Checks the preset JSON layer in both directions. It writes an editor document to a JSON object
 * and then to indented text, and reads text back into a document with clamping and fallbacks. It
 * also covers single slots, Base64 for sample bytes, and building or splitting the combined
 * sampler-and-sequencer document. Most tests write with writeEditorDocumentJson and
 * writeJsonIndented, then read the result with readEditorDocument, so each direction is checked
 * against the other and against golden files in the test data folder. Table-driven tests pair a
 * JSON string with a lambda of expectations, and each string is traced when a check fails.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Json.h"
#include "vst3/winui/Document/EditorBase64.h"
#include "vst3/winui/Document/EditorPresetJson.h"
#include "WinuiTestSupport.h"
#include "tests/support/TestPaths.h"

namespace kep::vst3::winui {
namespace {

const std::filesystem::path kDataDir = std::filesystem::path(kep::test::testDataDir()) / "vst3" / "winui";

// Reads the whole file in binary mode, so the golden text is compared byte for byte with no
// line-ending translation.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each call reads into a fresh default document and expects the given result code. The document is
// returned whatever the code, so a refused read yields the defaults.
EditorDocument read(std::string_view text, int expected = kEditorDocumentRead) {
    EditorDocument document;
    std::string error;
    EXPECT_EQ(readEditorDocument(text, document, error), expected) << text;
    return document;
}

// A document touching every kind of value: audio, enumerations, a theme, non-ASCII text.
EditorDocument goldenDocument() {
    EditorDocument d;
    d.master_output_db = -6;
    // The slash and the non-ASCII bytes in the name must pass through the writer and survive the
    // round trip unchanged.
    d.preset_name = "Kit A/B \xC3\xA9";
    d.rec_input_mode = 1;
    d.rec_input_gain = 55;
    d.rec_monitor_level = 30;
    d.theme_id = "01.Red";
    EditorSlot& a = d.slots[0];
    // The WAV is built from three sample values, which is why the length and end below are both 3.
    a.sample_data = SampleBytes(test::makeWav({0, 16, -16}));
    a.sample_id = "2B5E3B4C-0D6F-4A7B-9C8D-1E2F3A4B5C6D";
    a.sample_path = "/home/user/Samples/kick.wav";
    a.source_file_name = "kick.wav";
    a.display_file_name = "kick";
    a.sample_length_smpl = 3;
    a.sample_end_smpl = 3;
    a.sample_loop_pm = 500;
    a.sample_gain_db = 3;
    a.loop_mode = 1;
    a.mute = true;
    a.coarse = -7;
    a.lfo_target = 1;
    a.lfo_phase_mode = 0;
    a.voice_mode = 1;
    a.output = 2;
    a.output_spread = -25;
    return d;
}

TEST(EditorPresetJson, GoldenTextIsIndentedByFourWithSortedKeys) {
    // The writer's text, plus the single trailing newline the file ends with, must match the
    // golden file exactly. Any change to key order, indent width or the member set breaks this
    // test until the golden file is updated.
    const std::string text = writeJsonIndented(writeEditorDocumentJson(goldenDocument()));
    const std::string golden = readText(kDataDir / "editor_preset_golden.json");
    EXPECT_EQ(text + "\n", golden);
}

TEST(EditorPresetJson, WrittenDocumentReadsBackEqual) {
    const EditorDocument original = goldenDocument();
    // Everything goldenDocument sets must read back into an equal document, including the sample
    // bytes carried as text.
    const EditorDocument back = read(writeJsonIndented(writeEditorDocumentJson(original)));
    EXPECT_EQ(back, original);
}

TEST(EditorPresetJson, WrittenPresetMembers) {
    EditorDocument d;
    nlohmann::json o = writeEditorDocumentJson(d);
    // Nine members of the format and "rec_input_level", which the sampler side reads.
    EXPECT_EQ(o.size(), 10u);
    // An empty theme is left out rather than written as an empty string. Setting one below raises
    // the count from 10 to 11.
    EXPECT_FALSE(o.contains("theme_id"));
    EXPECT_EQ(o["mode"], "multi");
    EXPECT_EQ(o["version"], "v1");
    EXPECT_EQ(o["saved_by"], "");
    d.theme_id = "Blue";
    // A cleared version is still written as "v1".
    d.version.clear();
    o = writeEditorDocumentJson(d);
    EXPECT_EQ(o.size(), 11u);
    EXPECT_EQ(o["version"], "v1");
    EXPECT_EQ(o["slots"].size(), 6u);
    // Each slot object carries 47 members, and empty sample data is written as an empty string
    // rather than omitted.
    EXPECT_EQ(o["slots"][0].size(), 47u);
    EXPECT_EQ(o["slots"][0]["sample_data"], "");
}

TEST(EditorPresetJson, RecordingInputGainUsesBothKeys) {
    EditorDocument d;
    d.rec_input_gain = 64;
    const nlohmann::json o = writeEditorDocumentJson(d);
    EXPECT_EQ(o["rec_input_gain"], 64);
    // The gain is written under both keys with the same value.
    EXPECT_EQ(o["rec_input_level"], 64);
    EXPECT_EQ(read(R"({"rec_input_level": 40})").rec_input_gain, 40);
    EXPECT_EQ(read(R"({"rec_input_gain": 41})").rec_input_gain, 41);
    // When both keys are present, rec_input_level wins as long as it holds a usable integer: 42
    // beats 7.
    EXPECT_EQ(read(R"({"rec_input_level": 42, "rec_input_gain": 7})").rec_input_gain, 42);
    // A level that is not a number falls back to rec_input_gain, and so does a float with a
    // fraction (40.5 gives 7). A whole float like 40.0 counts as the integer 40.
    EXPECT_EQ(read(R"({"rec_input_level": "x", "rec_input_gain": 7})").rec_input_gain, 7);
    EXPECT_EQ(read(R"({"rec_input_level": 40.0, "rec_input_gain": 7})").rec_input_gain, 40);
    EXPECT_EQ(read(R"({"rec_input_level": 40.5, "rec_input_gain": 7})").rec_input_gain, 7);
    // The value is clamped at 100, so 400 reads as 100.
    EXPECT_EQ(read(R"({"rec_input_level": 400})").rec_input_gain, 100);
}

TEST(EditorPresetJson, DocumentReaderCases) {
    struct Case {
        const char* json;
        std::function<void(const EditorDocument&)> check;
    };
    // "V1" reads like "v1", and a version of the wrong type reads as "v1". Master output is
    // clamped to -48..12. A fractional value is ignored and leaves 0. The preset name is trimmed,
    // and a blank name becomes "New Preset".
    const Case cases[] = {
        {R"({"version": "V1"})", [](const auto& d) { EXPECT_EQ(d.preset_name, "New Preset"); }},
        {R"({"version": 2})", [](const auto& d) { EXPECT_EQ(d.version, "v1"); }},
        {R"({"version": ""})", [](const auto&) {}},
        {R"({"master_output_db": 20})", [](const auto& d) { EXPECT_EQ(d.master_output_db, 12); }},
        {R"({"master_output_db": -99})", [](const auto& d) { EXPECT_EQ(d.master_output_db, -48); }},
        // A whole number written as a float is the integer it names, as the sampler side reads it.
        {R"({"master_output_db": 3.0})", [](const auto& d) { EXPECT_EQ(d.master_output_db, 3); }},
        {R"({"master_output_db": 1e1})", [](const auto& d) { EXPECT_EQ(d.master_output_db, 10); }},
        {R"({"master_output_db": -3.5})", [](const auto& d) { EXPECT_EQ(d.master_output_db, 0); }},
        {R"({"preset_name": "   "})", [](const auto& d) { EXPECT_EQ(d.preset_name, "New Preset"); }},
        {R"({"preset_name": "  Pad \n"})", [](const auto& d) { EXPECT_EQ(d.preset_name, "Pad"); }},
        {R"({"rec_input_mode": 9, "rec_monitor_level": -3})",
         [](const auto& d) {
             // A rec_input_mode of 9 clamps to 2, and a negative monitor level clamps to 0.
             EXPECT_EQ(d.rec_input_mode, 2);
             EXPECT_EQ(d.rec_monitor_level, 0);
         }},
        {R"({"mode": "single", "saved_by": "x", "theme_id": "T"})",
         [](const auto& d) {
             // "single" reads as mode 0. saved_by text from the file is not kept, while theme_id
             // is.
             EXPECT_EQ(d.mode, 0);
             EXPECT_EQ(d.saved_by, "");
             EXPECT_EQ(d.theme_id, "T");
         }},
        {R"({"slots": [{}, {}, {}, {}, {}, {}, {"coarse": 3}, {"coarse": 3}]})",
         [](const auto& d) {
             // Only the first six slot entries are read, so the seventh and eighth, with their
             // coarse values, are dropped. Empty objects give each slot its atIndex defaults.
             for (int k = 0; k < 6; ++k) EXPECT_EQ(d.slots[k], EditorSlot::atIndex(k));
         }},
        {R"({"slots": [{"key": 70}, null, 5]})",
         [](const auto& d) {
             // A partial slot object fills the rest of its fields from its index defaults, so
             // channel stays 1. A null and a bare number are not objects and leave their slots at
             // the defaults.
             EXPECT_EQ(d.slots[0].key, 70);
             EXPECT_EQ(d.slots[0].channel, 1);
             EXPECT_EQ(d.slots[1], EditorSlot::atIndex(1));
             EXPECT_EQ(d.slots[2], EditorSlot::atIndex(2));
         }},
        // Beyond 32 bits saturates; beyond 64 bits is no number the engine reads, so none here either.
        {R"({"master_output_db": 5000000000})", [](const auto& d) { EXPECT_EQ(d.master_output_db, 12); }},
        {R"({"master_output_db": 18446744073709551615})", [](const auto& d) { EXPECT_EQ(d.master_output_db, 0); }},
    };
    // read() also expects success, so a case whose text is refused fails there as well as in its
    // own check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        c.check(read(c.json));
    }
}

TEST(EditorPresetJson, RefusedDocumentsLeaveTheDocumentUntouched) {
    EditorDocument document;
    document.preset_name = "Mine";
    std::string error;
    // Empty text, an array and truncated JSON each report kEditorDocumentNotAnObject.
    EXPECT_EQ(readEditorDocument("", document, error), kEditorDocumentNotAnObject);
    EXPECT_EQ(readEditorDocument("[1]", document, error), kEditorDocumentNotAnObject);
    EXPECT_EQ(readEditorDocument("{\"slots\": [", document, error), kEditorDocumentNotAnObject);
    // An unsupported version is refused with the version text placed in error, even when a valid
    // name sits beside it. "V7" is refused the same way, while "V1" reads.
    EXPECT_EQ(readEditorDocument(R"({"version": "v2", "preset_name": "B"})", document, error),
              kEditorDocumentUnsupportedVersion);
    EXPECT_EQ(error, "v2");
    EXPECT_EQ(readEditorDocument(R"({"version": "V7"})", document, error), kEditorDocumentUnsupportedVersion);
    EXPECT_EQ(error, "V7");
    // None of the refused reads changed the document, so the name set before them is still there.
    EXPECT_EQ(document.preset_name, "Mine");
}

TEST(EditorPresetJson, SlotReaderCases) {
    struct Case {
        const char* json;
        std::function<void(const EditorSlot&)> check;
    };
    // Coarse clamps at -12 and sample gain at 12. Enumeration text that does not match, such as
    // "Forward", reads as 0.
    const Case cases[] = {
        {R"({"coarse": -20})", [](const auto& s) { EXPECT_EQ(s.coarse, -12); }},
        {R"({"sample_gain_db": 40})", [](const auto& s) { EXPECT_EQ(s.sample_gain_db, 12); }},
        {R"({"loop_mode": "Forward"})", [](const auto& s) { EXPECT_EQ(s.loop_mode, 0); }},
        {R"({"loop_mode": "alternate", "lfo_target": "loop", "voice_mode": "mono", "output": "out_5"})",
         [](const auto& s) {
             // These texts read as loop mode 2, LFO target 2, voice mode 1 and output 5.
             EXPECT_EQ(s.loop_mode, 2);
             EXPECT_EQ(s.lfo_target, 2);
             EXPECT_EQ(s.voice_mode, 1);
             EXPECT_EQ(s.output, 5);
         }},
        {R"({"lfo_phase_mode": "trig"})", [](const auto& s) { EXPECT_EQ(s.lfo_phase_mode, 0); }},
        {R"({"lfo_phase_mode": "TRIG"})", [](const auto& s) { EXPECT_EQ(s.lfo_phase_mode, 1); }},
        {R"({"output": 3})", [](const auto& s) { EXPECT_EQ(s.output, 0); }},
        {R"({"mute": 1, "solo": true, "fine": "7", "key": 72})",
         [](const auto& s) {
             // Types must match. The integer 1 is not a bool, so mute stays false, and the string
             // "7" is not a number, so fine stays 0. The correctly typed solo and key are taken.
             EXPECT_FALSE(s.mute);
             EXPECT_TRUE(s.solo);
             EXPECT_EQ(s.fine, 0);
             EXPECT_EQ(s.key, 72);
         }},
        {R"({"sample_data": "AAEC-w=="})", [](const auto& s) { EXPECT_EQ(s.sample_data.size(), 2u); }},
        {R"({"sample_data": "AA_C"})", [](const auto& s) { EXPECT_EQ(s.sample_data.size(), 2u); }},
        {R"({"sample_data": "AA\r\nEC\n"})",
         [](const auto& s) { EXPECT_EQ(s.sample_data.bytes(), (std::vector<uint8_t>{0, 1, 2})); }},
        {R"({"sample_data": ""})", [](const auto& s) { EXPECT_TRUE(s.sample_data.empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EditorSlot slot;
        // Each slot starts with two placeholder bytes. That lets the sample_data cases tell a
        // refused Base64 string, which leaves size 2 (the '-' and '_' cases), from an accepted
        // one. Line breaks are skipped, and an empty string empties the data.
        slot.sample_data = SampleBytes(std::vector<uint8_t>{7, 7});
        readEditorSlotJson(*platform::json::parse(c.json), slot);
        c.check(slot);
    }
}

TEST(EditorPresetJson, SlotWithoutCoarseIsStillClamped) {
    EditorSlot slot;
    slot.coarse = 30;
    slot.sample_gain_db = -30;
    // Even an empty object runs the clamps over the slot's existing values, pulling 30 down to 12
    // and -30 up to -12.
    readEditorSlotJson(nlohmann::json::object(), slot);
    EXPECT_EQ(slot.coarse, 12);
    EXPECT_EQ(slot.sample_gain_db, -12);
}

TEST(EditorPresetJson, EnumerationsOutsideTheirListWriteTheFirstText) {
    EditorSlot slot;
    slot.loop_mode = 7;
    slot.lfo_target = -1;
    slot.lfo_phase_mode = 5;
    slot.voice_mode = 2;
    slot.output = 6;
    // Every out-of-range index, high or negative, is written as the first text of its list rather
    // than as a number.
    const nlohmann::json o = writeEditorSlotJson(slot);
    EXPECT_EQ(o["loop_mode"], "off");
    EXPECT_EQ(o["lfo_target"], "pitch");
    EXPECT_EQ(o["lfo_phase_mode"], "free");
    EXPECT_EQ(o["voice_mode"], "poly");
    EXPECT_EQ(o["output"], "master");
}

TEST(EditorPresetJson, InvalidUtf8IsReplacedNotThrown) {
    EditorDocument d;
    // The name holds two stray bytes, and the display name below ends in a cut-off multibyte
    // sequence.
    d.preset_name = "Bad \xFF\xFE name";
    d.slots[1].display_file_name = std::string("cut \xE2\x82", 6);
    std::string text;
    ASSERT_NO_THROW(text = writeJsonIndented(writeEditorDocumentJson(d)));
    const EditorDocument back = read(text);
    // Each stray byte becomes its own three-byte replacement sequence, and the cut-off sequence
    // becomes a single one.
    EXPECT_EQ(back.preset_name, "Bad \xEF\xBF\xBD\xEF\xBF\xBD name");
    EXPECT_EQ(back.slots[1].display_file_name, "cut \xEF\xBF\xBD");
}

TEST(EditorPresetJson, Base64) {
    const std::vector<uint8_t> bytes = {0, 1, 2, 250, 251, 252, 253};
    const std::string text = encodeBase64(bytes);
    // Seven bytes encode to twelve characters: two full groups of three bytes, then one leftover
    // byte padded with two equals signs.
    EXPECT_EQ(text, "AAEC+vv8/Q==");
    EXPECT_EQ(decodeBase64(text), bytes);
    // Line breaks are skipped, and missing padding is tolerated.
    EXPECT_EQ(decodeBase64("AAEC\n+vv8\r\n/Q"), bytes);
    // Equals signs in the middle of the text are skipped as well.
    EXPECT_EQ(decodeBase64("A=A=E=C"), (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(decodeBase64("AAE"), (std::vector<uint8_t>{0, 1}));  // leftover bits dropped
    EXPECT_EQ(decodeBase64(""), std::vector<uint8_t>{});
    // A tab, '-' or '_' makes the whole decode fail, so only the standard alphabet is accepted.
    EXPECT_FALSE(decodeBase64("AA\tA"));
    EXPECT_FALSE(decodeBase64("AA-A"));
    EXPECT_FALSE(decodeBase64("AA_A"));
}

TEST(EditorPresetJson, CombinedDocument) {
    const nlohmann::json combined =
        writeCombinedPresetJson(std::string_view(R"({"slots": []})"), std::string_view("{not json"), true, 0x123456, 3,
                                std::nullopt);
    // The sampler text is parsed and nested under kep_sample as an object.
    EXPECT_EQ(combined["kep_sample"], nlohmann::json::parse(R"({"slots": []})"));
    // Sequencer text that does not parse is left out instead of failing the whole document.
    EXPECT_FALSE(combined.contains("kep_steps"));
    EXPECT_EQ(combined["use_sequencer"], true);
    EXPECT_EQ(combined["sequencer_color"], 0x123456);
    EXPECT_EQ(combined["cc_a"], 3);
    // An absent cc_b leaves its key out.
    EXPECT_FALSE(combined.contains("cc_b"));
    EXPECT_EQ(combined["format_version"], 1);
    // With every part absent, only format_version remains.
    EXPECT_EQ(writeCombinedPresetJson(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt),
              nlohmann::json::parse(R"({"format_version": 1})"));
}

TEST(EditorPresetJson, ExtractSamplerHalf) {
    const std::string plain = R"({"slots": [], "preset_name": "P"})";
    // A plain sampler document with slots comes back as the same text.
    EXPECT_EQ(extractSamplerJson(plain), plain);
    // From a combined document, the kep_sample part is returned re-serialized compactly with its
    // keys sorted.
    EXPECT_EQ(extractSamplerJson(R"({"kep_sample": {"slots": [], "preset_name": "Q"}, "format_version": 1})"),
              R"({"preset_name":"Q","slots":[]})");
    // A document with kep_steps but no kep_sample is refused even though it has slots. A document
    // without slots is refused too, and text that is not JSON gives nothing.
    EXPECT_FALSE(extractSamplerJson(R"({"kep_steps": {}, "slots": []})"));
    EXPECT_FALSE(extractSamplerJson(R"({"preset_name": "P"})"));
    EXPECT_FALSE(extractSamplerJson("not json"));
    EXPECT_FALSE(extractSamplerJson(""));
}

} // namespace
} // namespace kep::vst3::winui
