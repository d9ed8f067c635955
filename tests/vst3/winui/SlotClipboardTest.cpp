/*
 * Tests the drawn editor's slot clipboard on EditorModel. Copying writes one compact JSON file at
 * slotClipboardPath() with the current slot and, when a sequencer is present, its steps track and
 * per-scene pattern choices. Pasting reads that file back into the current slot. The fixture gives
 * every test a scoped storage home and a FakeEngine whose hooks table the model calls. Delegate
 * lambdas record alerts and last-changed labels so each test can inspect what the model reported.
 * The cases cover keeping the target's routing, fresh sample ids, single undo steps, refused
 * files, and files exchanged with the sampler side's SampleSlot JSON.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Json.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/WavCodec.h"
#include "vst3/winui/Document/EditorModel.h"
#include "vst3/winui/Document/EditorPresetJson.h"
#include "vst3/winui/Document/EditorStorage.h"
#include "vst3/winui/Document/SequencerDocumentJson.h"
#include "WinuiTestSupport.h"

namespace kep::vst3::winui {
namespace {

namespace fs = std::filesystem;

// Returns the file's raw bytes as a string. A file that cannot be opened gives empty text, because
// the stream reads nothing.
std::string readClipboardText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Members are built in declaration order. table is copied from engine.hooks() before model is
// constructed with its address, so the model gets a table that is already filled.
struct ClipboardFixture : ::testing::Test {
    // Keeps storage paths inside a temporary home for the test's lifetime. PasteRefusals relies on
    // each test starting without a clipboard file.
    test::ScopedStorageHome home;
    test::FakeEngine engine;
    KepVst3EngineHooks table = engine.hooks();
    EditorModel model{&table};
    std::vector<std::pair<std::string, std::string>> alerts;
    std::vector<std::pair<std::string, std::string>> labels;
    // Millisecond time that the model reads through nowMs. Tests move it forward by hand, for
    // example by 1000 before a second paste.
    double clock = 100'000;

    void SetUp() override {
        model.nowMs = [this] { return clock; };
        model.delegate.showAlert = [this](std::string_view t, std::string_view m) { alerts.emplace_back(t, m); };
        model.delegate.showLastChanged = [this](std::string_view n, std::string_view v) { labels.emplace_back(n, v); };
        // A fresh document plus a reset undo history leaves one undo entry, which is the count
        // PasteRefusals expects to stay unchanged.
        model.ResetDocument();
        model.ResetUndoHistory();
    }

    // Fills slot k with distinctive values that later checks look for: a three-frame WAV, id
    // ORIGINAL, lpf 33, channel 11, key 40 and mute on.
    void fillSlot(int k) {
        EditorSlot& s = model.document.slots[k];
        s.sample_data = SampleBytes(test::makeWav({10, 20, 30}));
        s.sample_id = "ORIGINAL";
        s.display_file_name = "hat";
        s.sample_length_smpl = 3;
        s.filter_lpf = 33;
        s.channel = 11;
        s.key = 40;
        s.mute = true;
    }

    // Writes arbitrary text as the clipboard file, creating its folder first, so paste can be fed
    // malformed or foreign content directly.
    void writeClipboard(const std::string& text) {
        fs::create_directories(slotClipboardPath().parent_path());
        std::ofstream(slotClipboardPath(), std::ios::binary) << text;
    }
};

TEST(SlotClipboardIds, RandomSampleIdShape) {
    // Uppercase hex in 8-4-4-4-12 groups. Two calls in a row must also give different ids.
    const std::regex shape("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    const std::string a = makeRandomSampleId();
    const std::string b = makeRandomSampleId();
    EXPECT_TRUE(std::regex_match(a, shape)) << a;
    EXPECT_NE(a, b);
}

TEST_F(ClipboardFixture, CopyWritesCompactSortedFileWithTheTrack) {
    fillSlot(1);
    model.currentSlotIndex = 1;
    // Scene 2 assigns pattern slot 4 to slot 1. In the file this scene's entry should be the
    // number 4 and the other seven should be null.
    model.sequencer.chordPresets[2].slotSet[1] = true;
    model.sequencer.chordPresets[2].patternSlots[1] = 4;
    model.CopySlotToClipboard();
    ASSERT_TRUE(alerts.empty());
    // Labels number slots from one, so index 1 shows as "2".
    ASSERT_EQ(labels.back(), (std::pair<std::string, std::string>{"COPY SLOT", "2"}));
    const std::string text = readClipboardText(slotClipboardPath());
    // rfind at position 0 is a starts-with check. It proves format_version sorts before slot and
    // that no spaces are written.
    EXPECT_EQ(text.rfind("{\"format_version\":1,\"slot\":{", 0), 0u) << text.substr(0, 40);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const nlohmann::json file = *platform::json::parse(text);
    // The slot object carries exactly 47 keys, so adding or removing a slot field changes this
    // count.
    EXPECT_EQ(file["slot"].size(), 47u);
    EXPECT_EQ(file["steps_track"]["version"], 1);
    EXPECT_EQ(file["steps_track"]["scene_patterns"],
              nlohmann::json::parse("[null, null, 4, null, null, null, null, null]"));
    EXPECT_EQ(file["steps_track"]["track"]["name"], "Track 2");
}

TEST_F(ClipboardFixture, CopyWithoutSequencerWritesNoTrack) {
    // With no sequencer the file carries only the slot, and no steps_track key is written at all.
    model.sequencerPresent = false;
    model.CopySlotToClipboard();
    EXPECT_FALSE(platform::json::parse(readClipboardText(slotClipboardPath()))->contains("steps_track"));
}

TEST_F(ClipboardFixture, PasteKeepsTheTargetsRoutingAndGivesANewId) {
    fillSlot(0);
    model.sequencer.tracks[0].patterns[1].lanes[kLaneGate].steps[5] = 1;
    model.sequencer.tracks[0].outputChord = {0, 7};
    model.sequencer.tracks[0].controlTargetB = 4;
    model.sequencer.tracks[0].name = "Source";
    model.sequencer.tracks[0].midiOutputChannel = 9;
    model.sequencer.chordPresets[0].slotSet[0] = true;
    model.sequencer.chordPresets[0].patternSlots[0] = 3;
    model.CopySlotToClipboard();

    // The target is slot 3 with solo on. After the paste it keeps its own channel 4, key 63 and
    // solo instead of taking the source's routing.
    model.currentSlotIndex = 3;
    model.document.slots[3].solo = true;
    // Emptying the engine's sample record lets the test confirm that the paste sends exactly one
    // sample, and sends it to slot 3.
    engine.samples.clear();
    model.PasteSlotFromClipboard();
    ASSERT_TRUE(alerts.empty());
    const EditorSlot& pasted = model.document.slots[3];
    EXPECT_EQ(pasted.filter_lpf, 33);
    EXPECT_EQ(pasted.display_file_name, "hat");
    EXPECT_EQ(pasted.sample_data, model.document.slots[0].sample_data);
    EXPECT_EQ(pasted.channel, 4);
    EXPECT_EQ(pasted.key, 63);
    EXPECT_FALSE(pasted.mute);
    EXPECT_TRUE(pasted.solo);
    // Paste gives the slot a new sample id instead of reusing ORIGINAL.
    EXPECT_NE(pasted.sample_id, "ORIGINAL");
    const std::string firstId = pasted.sample_id;
    ASSERT_EQ(engine.samples.size(), 1u);
    EXPECT_EQ(engine.samples[0].slot, 3);

    const SequencerTrack& track = model.sequencer.tracks[3];
    EXPECT_EQ(track.patterns[1].lanes[kLaneGate].steps[5], 1);
    EXPECT_EQ(track.outputChord, (std::vector<int32_t>{0, 7}));
    EXPECT_EQ(track.controlTargetB, 4);
    // Steps, chord and control target come from the source. Name, MIDI output channel and accent
    // colour follow the target, and "Track 4" is the one-based name of slot 3.
    EXPECT_EQ(track.name, "Track 4");
    EXPECT_EQ(track.midiOutputChannel, 4);
    EXPECT_EQ(track.accentColor, model.sharedSequencerColour);
    EXPECT_TRUE(model.sequencer.chordPresets[0].slotSet[3]);
    // The current scene's entry 3 makes pattern index 2 current.
    EXPECT_EQ(model.playOptions.patternIndices[3], 2);
    EXPECT_EQ(labels.back(), (std::pair<std::string, std::string>{"PASTE SLOT", "4"}));

    // With the clock advanced, a second paste must again produce an id different from the first
    // paste's.
    clock += 1000;
    model.PasteSlotFromClipboard();
    EXPECT_NE(model.document.slots[3].sample_id, firstId);
    // One paste is one step.
    model.Undo();
    EXPECT_EQ(model.document.slots[3].sample_id, firstId);
}

TEST_F(ClipboardFixture, PasteRefusals) {
    // Three refusals: no file, a JSON array, and format_version 2. The first two report an empty
    // clipboard. None of them changes slot 0 (filter_lpf stays at its default 100) or adds an undo
    // entry.
    model.PasteSlotFromClipboard();
    writeClipboard("[1, 2]");
    model.PasteSlotFromClipboard();
    writeClipboard(R"({"format_version": 2, "slot": {"filter_lpf": 1}})");
    model.PasteSlotFromClipboard();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Paste slot", "The slot clipboard is empty."},
        {"Paste slot", "The slot clipboard is empty."},
        {"Paste slot", "This slot was copied by a newer version of Kep Sample."}};
    EXPECT_EQ(alerts, expected);
    EXPECT_EQ(model.document.slots[0].filter_lpf, 100);
    EXPECT_EQ(model.undo.entries().size(), 1u);
}

TEST_F(ClipboardFixture, BareSlotAndOddTrackParts) {
    // A top-level object without "slot" is read as the slot itself, and a non-numeric
    // format_version does not stop it. Channel stays at slot 0's own 1 because paste keeps the
    // target's routing.
    writeClipboard(R"({"filter_lpf": 12, "channel": 16, "format_version": "abc"})");
    model.PasteSlotFromClipboard();
    EXPECT_EQ(model.document.slots[0].filter_lpf, 12);
    EXPECT_EQ(model.document.slots[0].channel, 1);

    const std::string track = writeJsonCompact(writeTrackJson(model.sequencer.tracks[5]));
    // A steps_track with version 2 is skipped without an alert. The slot value 13 still applies,
    // and track 0's outputChord, set after the file is written, stays {5}.
    writeClipboard(R"({"slot": {"filter_lpf": 13}, "steps_track": {"version": 2, "track": )" + track + "}}");
    model.sequencer.tracks[0].outputChord = {5};
    model.PasteSlotFromClipboard();
    EXPECT_EQ(model.document.slots[0].filter_lpf, 13);
    EXPECT_EQ(model.sequencer.tracks[0].outputChord, std::vector<int32_t>{5});

    // A version 1 track with a numeric name is also skipped silently, while the slot value 14 is
    // still pasted.
    writeClipboard(R"({"slot": {"filter_lpf": 14}, "steps_track": {"version": 1, "track": {"name": 3}}})");
    model.PasteSlotFromClipboard();
    EXPECT_EQ(model.document.slots[0].filter_lpf, 14);
    EXPECT_EQ(model.sequencer.tracks[0].outputChord, std::vector<int32_t>{5});
    EXPECT_TRUE(alerts.empty());
}

TEST_F(ClipboardFixture, ScenePatternListsLongerOrShorterThanTheScenes) {
    SequencerTrack track = model.sequencer.tracks[0];
    model.sequencer.chordPresets[7].slotSet[2] = true;
    model.sequencer.chordPresets[7].patternSlots[2] = 6;
    // Ten entries for eight scenes. Entries past the last scene are ignored, and entry 1 holds 99,
    // which clears scene 1 for this slot instead of setting it.
    std::vector<ScenePatternEntry> list(10, ScenePatternEntry{2, true});
    list[1] = {99, true};  // not a pattern number
    model.ApplyPastedTrack(track, list, 2);
    EXPECT_EQ(model.sequencer.chordPresets[0].patternSlots[2], 2);
    EXPECT_FALSE(model.sequencer.chordPresets[1].slotSet[2]);
    EXPECT_EQ(model.sequencer.chordPresets[7].patternSlots[2], 2);
    // A list shorter than the scenes clears every scene it doesn't reach. Scene 0's pattern slot 5
    // is also made current as zero-based index 4 in playOptions.
    model.ApplyPastedTrack(track, {{5, true}}, 1);
    EXPECT_EQ(model.sequencer.chordPresets[0].patternSlots[1], 5);
    EXPECT_FALSE(model.sequencer.chordPresets[1].slotSet[1]);
    EXPECT_EQ(model.playOptions.patternIndices[1], 4);
    const size_t pushes = engine.sequencerBuffers.size();
    // For target slots 6 and -1 the engine receives no new sequencer buffer, which the unchanged
    // push count shows.
    model.ApplyPastedTrack(track, list, 6);
    model.ApplyPastedTrack(track, list, -1);
    EXPECT_EQ(engine.sequencerBuffers.size(), pushes);
}

TEST_F(ClipboardFixture, CopyFailsWithoutStorage) {
    // With HOME and XDG_DATA_HOME both unset no clipboard path exists. Copy alerts that it could
    // not write, and paste reports an empty clipboard.
    test::ScopedEnv noHome("HOME", std::nullopt);
    test::ScopedEnv noData("XDG_DATA_HOME", std::nullopt);
    model.CopySlotToClipboard();
    model.PasteSlotFromClipboard();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Copy slot", "Could not write the slot to the clipboard."}, {"Paste slot", "The slot clipboard is empty."}};
    EXPECT_EQ(alerts, expected);
}

// The sampler side writes {"format_version": 1, "slot": <its slot JSON>} into the same file.
TEST_F(ClipboardFixture, SlotCopiedBySamplerSidePastesHere) {
    // Builds a slot the way the sampler side stores it, with a two-frame WAV encoded at 44100.
    // After the paste the engine's recorded rate must be that same 44100.
    SampleSlot slot = makeDefaultSampleSlot(3, 70);
    const int16_t frames[] = {100, -100};
    slot.sampleData = SampleBytes(*encodeWAV(frames, 44100));
    slot.sampleID = "SAMPLER-SIDE";
    slot.lfoTarget = LfoTarget::loop;
    slot.envRelease = 77;
    nlohmann::json file = nlohmann::json::object();
    file["format_version"] = 1;
    file["slot"] = sampleSlotToJson(slot);
    writeClipboard(writeJsonCompact(file));
    model.currentSlotIndex = 2;
    model.PasteSlotFromClipboard();
    const EditorSlot& pasted = model.document.slots[2];
    EXPECT_EQ(pasted.env_release, 77);
    // The sampler side's LfoTarget::loop arrives as the editor's integer lfo_target 2.
    EXPECT_EQ(pasted.lfo_target, 2);
    EXPECT_EQ(pasted.sample_data.bytes(), slot.sampleData->bytes());
    EXPECT_EQ(pasted.channel, 3);
    ASSERT_EQ(engine.samples.size(), 1u);
    EXPECT_EQ(engine.samples[0].rate, 44100.0);
}

TEST_F(ClipboardFixture, SlotCopiedHereReadsOnTheSamplerSide) {
    // The reverse direction: sampleSlotFromJson must read the editor's slot object and recover the
    // id, the sample bytes and every field fillSlot set.
    fillSlot(0);
    model.CopySlotToClipboard();
    const nlohmann::json file = *platform::json::parse(readClipboardText(slotClipboardPath()));
    const SampleSlot read = sampleSlotFromJson(file["slot"]);
    const EditorSlot& ours = model.document.slots[0];
    EXPECT_EQ(read.sampleID, ours.sample_id);
    EXPECT_EQ(read.sampleData->bytes(), ours.sample_data.bytes());
    EXPECT_EQ(read.filterLpf, 33);
    EXPECT_EQ(read.channel, 11);
    EXPECT_EQ(read.key, 40);
    EXPECT_TRUE(read.mute);
    EXPECT_EQ(read.displayFileName, "hat");
}

} // namespace
} // namespace kep::vst3::winui
