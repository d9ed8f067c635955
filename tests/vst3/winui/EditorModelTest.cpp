/*
 * Exercises EditorModel against a FakeEngine whose hook table records every push, so each test
 * edits the model's document or sequencer and then compares what reached the engine with what the
 * model's own builders produce. The fixture pins the model's clock and resets the document before
 * every test. Further tests cover preset serialization and the restore rules for blobs, the blob
 * provider's snapshot (including a host thread saving while the editor edits), and the waveform
 * dialog's state and reload logic. A bare EditorModel with no hooks checks that every push is
 * skipped without an engine.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/ProcessorState.h"
#include "engine/Sequencer.h"
#include "platform/Json.h"
#include "vst3/winui/Document/EditorEngineConfig.h"
#include "vst3/winui/Document/EditorModel.h"
#include "vst3/winui/Document/EditorPresetJson.h"
#include "vst3/winui/Document/SequencerDocumentJson.h"
#include "WinuiTestSupport.h"

namespace kep::vst3::winui {
namespace {

// Members initialise in declaration order: table is built from engine, and model keeps a pointer
// to table, so this order must stay.
struct ModelFixture : ::testing::Test {
    test::FakeEngine engine;
    KepVst3EngineHooks table = engine.hooks();
    EditorModel model{&table};

    void SetUp() override {
        // A fixed clock, so whatever time the model reads is the same in every run.
        model.nowMs = [] { return 50'000.0; };
        model.ResetDocument();
    }
};

TEST_F(ModelFixture, ResetGivesTheDefaultDocument) {
    // Set before the reset so the reset gives every default track this accent colour.
    model.sharedSequencerColour = 0x112233;
    model.ResetDocument();
    // Slot k gets channel k+1 and key 60+k, e.g. slot 2 gets channel 3 and key 62.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(model.document.slots[k].channel, k + 1);
        EXPECT_EQ(model.document.slots[k].key, 60 + k);
        EXPECT_EQ(model.document.slots[k].sample_end_pm, 1000);
    }
    EXPECT_TRUE(model.sequencerPresent);
    EXPECT_FALSE(model.useSequencer);
    EXPECT_FALSE(model.rawSequencerJson);
    EXPECT_TRUE(model.playOptions.unsetSlotsPlayPattern0);
    EXPECT_EQ(model.sequencerConfig, defaultSequencerConfig());
    ASSERT_EQ(model.sequencer.tracks.size(), 6u);
    for (int t = 0; t < 6; ++t) {
        EXPECT_EQ(model.sequencer.tracks[t].name, "Track " + std::to_string(t + 1));
        EXPECT_EQ(model.sequencer.tracks[t].accentColor, 0x112233);
    }
}

TEST_F(ModelFixture, UnreadableSequencerHalfIsCarriedUnchanged) {
    model.rawSequencerJson = R"({"notesPoolInput": 12, "kept": [1, 2]})";
    // This text does not read as a sequencer document, so the model marks no sequencer present and
    // keeps the text as it is.
    model.LoadSequencerDocument();
    EXPECT_FALSE(model.sequencerPresent);
    const size_t before = engine.sequencerBuffers.size();
    // Without a readable sequencer nothing is sent to the engine, and no lane can be edited.
    model.SequencerDocumentChanged();
    EXPECT_EQ(engine.sequencerBuffers.size(), before);
    EXPECT_EQ(model.EditableLane(kLaneGate), nullptr);
    const nlohmann::json saved = *platform::json::parse(model.SerializePresetJson(false));
    // Saving writes the kept text back as kep_steps, unchanged.
    EXPECT_EQ(saved["kep_steps"], nlohmann::json::parse(*model.rawSequencerJson));
}

TEST_F(ModelFixture, LoadedSequencerTakesTheFirstSixPatternIndices) {
    SequencerDocument d = makeDefaultSequencerDocument(6);
    nlohmann::json json = writeSequencerDocumentJson(d);
    // Eight indices for six tracks: only the first six are taken, so the trailing 7 and 0 are
    // dropped.
    json["current_track_pattern_indices"] = {1, 2, 3, 4, 5, 6, 7, 0};
    model.rawSequencerJson = writeJsonCompact(json);
    model.LoadSequencerDocument();
    ASSERT_TRUE(model.sequencerPresent);
    EXPECT_EQ(model.playOptions.patternIndices, (std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}));
}

TEST_F(ModelFixture, SamplerEditSendsTheConfiguration) {
    model.document.slots[2].filter_lpf = 40;
    model.SamplerParamsChanged();
    ASSERT_EQ(engine.configs.size(), 1u);
    const EngineConfigWords words = buildEngineConfigBuffer(model.document);
    EXPECT_EQ(engine.configs[0], std::vector<int32_t>(words.begin(), words.end()));
    // The test expects slot 2's filter_lpf at word 2 + 41 * 2 + 26 = 110 of the sent buffer.
    EXPECT_EQ(engine.configs[0][2 + 41 * 2 + 26], 40);
}

TEST_F(ModelFixture, SlotAudioGoesOutAsFloats) {
    // Samples are divided by 32768: -32768 gives -1.0 and 16384 gives 0.5.
    model.document.slots[4].sample_data = SampleBytes(test::makeWav({-32768, 16384, 0}, 22050));
    model.document.slots[1].sample_data = SampleBytes(std::vector<uint8_t>{1, 2, 3});  // not a WAV
    // Slot 1's bytes do not read as a WAV, so only slot 4 reaches the engine.
    model.PushAllSlotAudio();
    ASSERT_EQ(engine.samples.size(), 1u);
    EXPECT_EQ(engine.samples[0].slot, 4);
    EXPECT_EQ(engine.samples[0].rate, 22050.0);
    EXPECT_EQ(engine.samples[0].samples, (std::vector<float>{-1.0f, 0.5f, 0.0f}));
    // Indices 6 and -1 are outside the six slots and push nothing.
    model.PushSlotAudio(6);
    model.PushSlotAudio(-1);
    EXPECT_EQ(engine.samples.size(), 1u);
}

TEST_F(ModelFixture, SequencerPushGoesThroughTheHooks) {
    model.sequencer.tracks[0].patterns[0].lanes[kLaneGate].steps[0] = 1;
    model.SequencerDocumentChanged();
    ASSERT_EQ(engine.sequencerBuffers.size(), 1u);
    // The sent buffer must equal the encoding of the config built for six tracks.
    EXPECT_EQ(engine.sequencerBuffers[0], encodeConfigBuffer(buildSequencerConfig(model.sequencer, model.playOptions, 6)));
    ASSERT_EQ(engine.sceneDocuments.size(), 1u);
    // The engine builds the same scenes from the document text as from the editor's document.
    SceneLaunchSet fromText;
    const std::string& text = engine.sceneDocuments[0];
    // The scene document is sent as text; parsing it here must give the same scene set as building
    // it directly.
    ASSERT_TRUE(parseSceneLaunchDocument(reinterpret_cast<const uint8_t*>(text.data()), text.size(), fromText));
    const SceneLaunchSet direct = buildSceneLaunchSet(model.sequencer);
    EXPECT_EQ(fromText.buffers, direct.buffers);
    EXPECT_EQ(fromText.sceneLaunchResolution, direct.sceneLaunchResolution);
    EXPECT_EQ(fromText.currentScene, direct.currentScene);
}

TEST_F(ModelFixture, SceneDocumentReachesARealSequencer) {
    Sequencer sequencer;
    model.sequencer.sceneLaunchResolution = 4;
    model.sequencer.currentSceneIndex = 3;
    model.sequencer.hasCurrentSceneIndex = true;
    model.PushSequencerConfig();
    const std::string& text = engine.sceneDocuments.back();
    // A real Sequencer must accept the same text and apply its resolution and current scene.
    ASSERT_TRUE(sequencer.setSceneLaunchDocument(reinterpret_cast<const uint8_t*>(text.data()),
                                                 static_cast<int64_t>(text.size())));
    EXPECT_EQ(sequencer.sceneLaunchResolution(), 4);
    EXPECT_EQ(sequencer.currentScene(), 3);
}

TEST_F(ModelFixture, MissingHooksAreSkipped) {
    // No hook table at all: every push below must return quietly instead of calling through a null
    // hook.
    EditorModel bare;
    bare.ResetDocument();
    bare.document.slots[0].sample_data = SampleBytes(test::makeWav({1}));
    bare.SamplerParamsChanged();
    bare.SequencerDocumentChanged();
    bare.PushAllSlotAudio();
    bare.PushInputCaptureConfig();
    bare.SetSequencerEnabled(true);
    bare.RegisterBlobProvider();
    bare.PushPresetBlobToEngine();
    EXPECT_EQ(bare.undo.entries().size(), 2u);
}

TEST_F(ModelFixture, InputCaptureAndSequencerSwitch) {
    model.document.rec_input_mode = 2;
    model.document.rec_input_gain = 33;
    model.document.rec_monitor_level = 44;
    model.PushInputCaptureConfig();
    ASSERT_EQ(engine.inputCapture.size(), 1u);
    // The engine gets the three values in the order mode, gain, monitor.
    EXPECT_EQ(engine.inputCapture[0], (std::vector<int32_t>{2, 33, 44}));
    model.SetSequencerEnabled(true);
    model.SetSequencerEnabled(false);
    // Enabling and then disabling records 1 and then 0.
    EXPECT_EQ(engine.enabled, (std::vector<int32_t>{1, 0}));
}

TEST_F(ModelFixture, EditableLaneIsPaddedWithTheKindsDefault) {
    model.currentTrackIndex = 1;
    model.playOptions.patternIndices[1] = 20;  // beyond the patterns: the last one
    SequencerLane& lane = model.sequencer.tracks[1].patterns[7].lanes[kLaneVelocity];
    // Shortened to 10 steps; EditableLane pads the lane to 64 with the velocity default, so step 9
    // keeps 7 and step 10 reads 100.
    lane.steps.assign(10, 7);
    SequencerLane* editable = model.EditableLane(kLaneVelocity);
    ASSERT_EQ(editable, &lane);
    ASSERT_EQ(lane.steps.size(), 64u);
    EXPECT_EQ(lane.steps[9], 7);
    EXPECT_EQ(lane.steps[10], 100);
    // Track indices 6 and -1 are outside the six tracks, so no lane is editable and the pattern
    // index falls back to 0.
    model.currentTrackIndex = 6;
    EXPECT_EQ(model.EditableLane(kLaneVelocity), nullptr);
    model.currentTrackIndex = -1;
    EXPECT_EQ(model.EditableLane(kLaneVelocity), nullptr);
    EXPECT_EQ(model.CurrentTrackPatternIndex(), 0);
}

TEST_F(ModelFixture, SerializedPresetEqualsTheTextRoute) {
    model.document.slots[0].sample_data = SampleBytes(test::makeWav({5, 6}));
    model.document.preset_name = "Route";
    model.useSequencer = true;
    // The theme comes from the delegate, not from the document.
    model.delegate.currentThemeLibraryId = [] { return std::string("02.Blue"); };
    // The combined document written from the two texts, as the format is defined.
    EditorDocument withTheme = model.document;
    withTheme.theme_id = "02.Blue";
    const std::string sampler = writeJsonIndented(writeEditorDocumentJson(withTheme));
    const std::string steps = writeJsonCompact(writeSequencerDocumentJson(model.sequencer));
    const std::string expected =
        writeJsonIndented(writeCombinedPresetJson(sampler, steps, true, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(model.SerializePresetJson(true), expected);
    // With false, the theme is left out of the sampler half.
    const nlohmann::json withoutTheme = *platform::json::parse(model.SerializePresetJson(false));
    EXPECT_FALSE(withoutTheme["kep_sample"].contains("theme_id"));
    EXPECT_EQ(withoutTheme["use_sequencer"], true);
    EXPECT_EQ(withoutTheme["format_version"], 1);
}

TEST_F(ModelFixture, BlobRoundTripThroughTheEnginesHelpers) {
    model.document.preset_name = "Blob";
    model.document.slots[3].coarse = 5;
    model.sequencer.swingPercent = 66;
    model.useSequencer = true;
    const std::string blob = model.SerializePresetJson(true);
    const auto* bytes = reinterpret_cast<const uint8_t*>(blob.data());
    // The engine's classifier returns 0 for this blob, as the test expects.
    EXPECT_EQ(classifyPresetBlob(bytes, static_cast<int64_t>(blob.size())), 0);

    EditorModel other;
    other.ResetDocument();
    EXPECT_TRUE(other.LoadRestoredDocument(blob).isSuccess());
    // A fresh model loading the blob must get the same document and the sequencer's swing and
    // track ids.
    EXPECT_EQ(other.document, model.document);
    ASSERT_TRUE(other.sequencerPresent);
    EXPECT_EQ(other.sequencer.swingPercent, 66);
    EXPECT_EQ(other.sequencer.tracks[2].id, model.sequencer.tracks[2].id);
    EXPECT_FALSE(other.LoadRestoredDocument("garbage").isSuccess());
}

// A restored project's blob is read by the rules both editors apply: a newer format or sampler
// version, or a sampler half that does not read, is refused with the document untouched; what
// this version reads loads as before.
TEST_F(ModelFixture, RestoredBlobsOfANewerVersionOrUnreadableAreRefusedUntouched) {
    model.document.preset_name = "Blob";
    model.sequencer.swingPercent = 66;
    const std::string good = model.SerializePresetJson(false);
    nlohmann::json parsed = *platform::json::parse(good);
    // Each variant is a changed copy of the good blob, so each case differs from it in one field
    // only.
    const auto variant = [&](const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json copy = parsed;
        change(copy);
        return copy.dump();
    };
    using Kind = PresetLoadOutcome::Kind;
    struct Case {
        const char* name;
        std::string blob;
        Kind outcome;
        std::string version;
    };
    const Case cases[] = {
        {"this version", good, Kind::success, ""},
        {"format 2", variant([](auto& d) { d["format_version"] = 2; }), Kind::unsupportedVersion, "format 2"},
        {"format as text", variant([](auto& d) { d["format_version"] = "2"; }), Kind::success, ""},
        {"newer sampler half", variant([](auto& d) { d["kep_sample"]["version"] = "v99"; }), Kind::unsupportedVersion,
         "v99"},
        {"sampler half not an object", variant([](auto& d) { d["kep_sample"] = "x"; }), Kind::corruptData, ""},
        {"sequencer half only", variant([](auto& d) { d.erase("kep_sample"); }), Kind::success, ""},
        {"plain sampler preset", parsed["kep_sample"].dump(), Kind::success, ""},
        {"not JSON", "garbage", Kind::corruptData, ""},
        {"no document", "{\"other\": 1}", Kind::corruptData, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorModel other;
        other.ResetDocument();
        const EditorDocument before = other.document;
        const PresetLoadOutcome outcome = other.LoadRestoredDocument(c.blob);
        EXPECT_EQ(outcome.kind, c.outcome);
        EXPECT_EQ(outcome.version, c.version);
        if (c.outcome != Kind::success) {
            // A refused blob changes nothing: the document equals the one before and no sequencer
            // text is kept.
            EXPECT_EQ(other.document, before);
            EXPECT_FALSE(other.rawSequencerJson);
        } else {
            EXPECT_EQ(other.document.preset_name, std::string(c.name) == "sequencer half only" ? before.preset_name : "Blob");
            EXPECT_EQ(other.rawSequencerJson.has_value(), std::string(c.name) != "plain sampler preset");
        }
    }
}

TEST_F(ModelFixture, BlobProviderServesTheSnapshotOfTheLastEdit) {
    // The model hands itself to the engine as the provider's user; the provider serves the
    // snapshot taken at the last edit operation.
    model.RegisterBlobProvider();
    ASSERT_EQ(engine.providerUser, &model);
    model.document.preset_name = "First";
    model.SamplerParamsChanged();
    // A change not yet ended by an edit operation is not what the host saves.
    model.document.preset_name = "Half-way";
    auto saved = engine.saveThroughProvider();
    ASSERT_TRUE(saved);
    EditorDocument read;
    std::string error;
    ASSERT_EQ(readEditorDocument(*extractSamplerJson(*saved), read, error), kEditorDocumentRead);
    EXPECT_EQ(read.preset_name, "First");
    model.SamplerParamsChanged();
    saved = engine.saveThroughProvider();
    ASSERT_EQ(readEditorDocument(*extractSamplerJson(*saved), read, error), kEditorDocumentRead);
    EXPECT_EQ(read.preset_name, "Half-way");
    // A small capacity copies only that much.
    const auto cut = engine.saveThroughProvider(10);
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut, saved->substr(0, 10));
    EXPECT_EQ(EditorModel::CopyPresetBlob(&model, nullptr, 10), 0);
    model.UnregisterBlobProvider();
    // Unregistering clears both the user and the size callback in the engine.
    EXPECT_EQ(engine.providerUser, nullptr);
    EXPECT_EQ(engine.providerSize, nullptr);
}

TEST_F(ModelFixture, EveryPushToTheEngineRefreshesTheSaveSnapshot) {
    model.RegisterBlobProvider();
    const auto savedDocument = [this] {
        EditorDocument read;
        std::string error;
        EXPECT_EQ(readEditorDocument(*extractSamplerJson(*engine.saveThroughProvider()), read, error),
                  kEditorDocumentRead);
        return read;
    };
    // The recording input changes without an undo step.
    model.document.rec_input_mode = 2;
    model.PushInputCaptureConfig();
    // Each push refreshes the snapshot, so the saved blob follows pushes that make no undo step as
    // well as edits.
    EXPECT_EQ(savedDocument().rec_input_mode, 2);
    model.useSequencer = true;
    model.SetSequencerEnabled(true);
    EXPECT_EQ(platform::json::parse(*engine.saveThroughProvider())->at("use_sequencer"), true);
    model.document.slots[1].mute = true;
    model.PushEngineConfig();
    EXPECT_TRUE(savedDocument().slots[1].mute);
    model.sequencer.swingPercent = 70;
    model.PushSequencerConfig();
    EXPECT_EQ(platform::json::parse(*engine.saveThroughProvider())->at("kep_steps").at("swing_percent"), 70);
}

TEST_F(ModelFixture, ProviderAndEditorThreadsNeverShareTheLiveDocument) {
    model.RegisterBlobProvider();
    std::atomic<bool> done{false};
    std::atomic<int> saves{0};
    std::atomic<int> bad{0};
    // The host thread saves without pause; every snapshot must read and carry either an "Edit n"
    // name or the reset default "New Preset", never a half-made document.
    std::thread host([&] {
        while (!done.load()) {
            const auto saved = engine.saveThroughProvider();
            if (!saved) continue;
            const auto sampler = extractSamplerJson(*saved);
            EditorDocument read;
            std::string error;
            if (!sampler || readEditorDocument(*sampler, read, error) != kEditorDocumentRead ||
                (read.preset_name.rfind("Edit ", 0) != 0 && read.preset_name != "New Preset"))
                ++bad;
            ++saves;
        }
    });
    // At least 300 edits, and more until the host has saved 5 times, so the two threads surely
    // overlap.
    for (int i = 0; i < 300 || saves.load() < 5; ++i) {
        model.document.preset_name = "Edit " + std::to_string(i);
        model.document.slots[i % 6].sample_data = SampleBytes(test::makeWav(std::vector<int16_t>(64, i)));
        model.SamplerParamsChanged();
    }
    done = true;
    host.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST_F(ModelFixture, ClosingPushesThePresetWithItsTheme) {
    model.delegate.currentThemeLibraryId = [] { return std::string("Sunset"); };
    model.PushPresetBlobToEngine();
    ASSERT_EQ(engine.pushedBlobs.size(), 1u);
    // The pushed blob is the serialization with the theme, whose id appears in the text.
    EXPECT_EQ(engine.pushedBlobs[0], model.SerializePresetJson(true));
    EXPECT_NE(engine.pushedBlobs[0].find("\"theme_id\": \"Sunset\""), std::string::npos);
}

TEST_F(ModelFixture, WaveformStateOfTheCurrentSlot) {
    model.currentSlotIndex = 9;  // clamped to the last slot
    EditorSlot& slot = model.document.slots[5];
    slot.sample_length_smpl = 1000;
    // Start after end: the selection becomes one sample from start, 900 to 901.
    slot.sample_start_smpl = 900;
    slot.sample_end_smpl = 100;
    slot.source_file_name = "loop.wav";
    slot.sample_data = SampleBytes(test::makeWav(std::vector<int16_t>(1000, 3)));
    WaveformDialogState state = model.WaveformState();
    EXPECT_EQ(state.title, "SAMPLE 6 : loop.wav");
    EXPECT_EQ(state.selectionStart, 900);
    EXPECT_EQ(state.selectionEnd, 901);
    // 1000 int16 samples make 2000 bytes, so the remaining 44 are the rest of makeWav's output.
    EXPECT_EQ(state.dataSize, 2044u);
    // Both beyond the length: the selection is pulled to the last sample, 999 to 1000.
    slot.sample_start_smpl = 5000;
    slot.sample_end_smpl = 5000;
    state = model.WaveformState();
    EXPECT_EQ(state.selectionStart, 999);
    EXPECT_EQ(state.selectionEnd, 1000);
    // With no audio the selection is 0 to 0, and the title takes the file name from the end of
    // sample_path.
    slot.sample_length_smpl = 0;
    slot.source_file_name.clear();
    slot.sample_path = "/x/y/kick.wav";
    state = model.WaveformState();
    EXPECT_EQ(state.selectionStart, 0);
    EXPECT_EQ(state.selectionEnd, 0);
    EXPECT_EQ(state.title, "SAMPLE 6 : kick.wav");

    WaveformSelectionView view{1000, 10, 20, 4.0, 15.0};
    WaveformDialogState next;
    next.length = 1000;
    next.selectionStart = 30;
    next.selectionEnd = 40;
    // A new selection of the same length changes the view but keeps zoom 4; the same state again
    // reports no change.
    EXPECT_TRUE(updateWaveformSelection(view, next));
    EXPECT_EQ(view.zoom, 4.0);
    EXPECT_FALSE(updateWaveformSelection(view, next));
    next.length = 2000;
    // A new length resets zoom to 1 and centres on the selection, (30 + 40) / 2 = 35.
    EXPECT_TRUE(updateWaveformSelection(view, next));
    EXPECT_EQ(view.zoom, 1.0);
    EXPECT_EQ(view.centre, 35.0);
}

TEST_F(ModelFixture, WaveformAudioReloadsOnlyForNewAudio) {
    int loads = 0;
    bool shown = false;
    std::vector<WaveformDialogState> refreshes;
    model.delegate.waveformDialogExists = [] { return true; };
    model.delegate.waveformDialogShown = [&] { return shown; };
    model.delegate.setWaveformAudio = [&](std::vector<float> samples, double rate) {
        ++loads;
        EXPECT_EQ(samples.size(), 2u);
        EXPECT_EQ(rate, 32000.0);
    };
    model.delegate.refreshWaveformDialog = [&](const WaveformDialogState& s) { refreshes.push_back(s); };
    EditorSlot& slot = model.document.slots[0];
    slot.sample_data = SampleBytes(test::makeWav({1, 2}));
    slot.sample_id = "X";
    slot.sample_length_smpl = 2;
    model.ReloadWaveformDialogAudio();
    // The second reload finds the same audio key and loads nothing; clearing the key forces a new
    // load.
    model.ReloadWaveformDialogAudio();
    EXPECT_EQ(loads, 1);
    model.waveformAudioKey.clear();
    model.ReloadWaveformDialogAudio();
    EXPECT_EQ(loads, 2);
    // The refresh reaches the dialog only while it is shown; slot 1 without a file name is titled
    // "SAMPLE 1".
    model.RefreshWaveformDialog();
    EXPECT_TRUE(refreshes.empty());
    shown = true;
    model.RefreshWaveformDialog();
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(refreshes[0].title, "SAMPLE 1");
}

} // namespace
} // namespace kep::vst3::winui
