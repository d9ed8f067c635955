// The drawn editor and the sampler side share preset files, the preset blob and the engine
// configuration: what one writes the other reads to the same slots.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/SamplerSettings.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/WavCodec.h"
#include "vst3/winui/Document/EditorEngineConfig.h"
#include "vst3/winui/Document/EditorPresetJson.h"
#include "WinuiTestSupport.h"

namespace kep::vst3::winui {
namespace {

// The sampler side's slot in the drawn editor's terms.
EditorSlot fromSampleSlot(const SampleSlot& s) {
    // Copies the sampler's slot into the drawn editor's slot one member at a time, so the tests
    // can compare whole EditorSlot values with == instead of member by member. Numbers are cast to
    // int32_t, and each enum is stored as the integer that caseIndex gives for it.
    EditorSlot e;
    e.sample_id = s.sampleID;
    e.sample_path = s.samplePath;
    e.source_folder_id = s.sourceFolderID;
    e.source_file_name = s.sourceFileName;
    e.display_file_name = s.displayFileName;
    // Only a sampleData that is present is copied; without one, sample_data keeps the value of a
    // fresh EditorSlot.
    if (s.sampleData) e.sample_data = *s.sampleData;
    e.sample_length_smpl = static_cast<int32_t>(s.sampleLengthSmpl);
    e.sample_start_smpl = static_cast<int32_t>(s.sampleStartSmpl);
    e.sample_end_smpl = static_cast<int32_t>(s.sampleEndSmpl);
    e.sample_start_pm = static_cast<int32_t>(s.sampleStartPm);
    e.sample_end_pm = static_cast<int32_t>(s.sampleEndPm);
    e.sample_loop_pm = static_cast<int32_t>(s.sampleLoopPm);
    e.sample_start_offset_smpl = static_cast<int32_t>(s.sampleStartOffsetSmpl);
    e.sample_end_offset_smpl = static_cast<int32_t>(s.sampleEndOffsetSmpl);
    e.sample_loop_offset_smpl = static_cast<int32_t>(s.sampleLoopOffsetSmpl);
    e.sample_gain_db = static_cast<int32_t>(s.sampleGainDb);
    // loop_mode holds caseIndex of the enum, not the enum itself; the engine test below compares
    // it with the decoded loopMode the same way.
    e.loop_mode = caseIndex(s.loopMode);
    e.loop_crossfade_perc = static_cast<int32_t>(s.loopCrossfadePerc);
    e.random_start_perc = static_cast<int32_t>(s.randomStartPerc);
    e.mute = s.mute;
    e.solo = s.solo;
    e.root_key = static_cast<int32_t>(s.rootKey);
    e.octave = static_cast<int32_t>(s.octave);
    e.coarse = static_cast<int32_t>(s.coarse);
    e.fine = static_cast<int32_t>(s.fine);
    e.lfo_rate = static_cast<int32_t>(s.lfoRate);
    e.lfo_depth = static_cast<int32_t>(s.lfoDepth);
    e.lfo_delay = static_cast<int32_t>(s.lfoDelay);
    e.lfo_target = caseIndex(s.lfoTarget);
    e.lfo_phase_mode = caseIndex(s.lfoPhaseMode);
    e.filter_hpf = static_cast<int32_t>(s.filterHpf);
    e.filter_gain = static_cast<int32_t>(s.filterGain);
    e.filter_lpf = static_cast<int32_t>(s.filterLpf);
    e.filter_vel_to_lpf = static_cast<int32_t>(s.filterVelToLpf);
    e.filter_hpf_reso = static_cast<int32_t>(s.filterHpfReso);
    e.filter_lpf_reso = static_cast<int32_t>(s.filterLpfReso);
    e.env_attack = static_cast<int32_t>(s.envAttack);
    e.env_release = static_cast<int32_t>(s.envRelease);
    e.output_spread = static_cast<int32_t>(s.outputSpread);
    e.output_pan = static_cast<int32_t>(s.outputPan);
    e.output_level = static_cast<int32_t>(s.outputLevel);
    e.vel_to_level = static_cast<int32_t>(s.velToLevel);
    e.voice_mode = caseIndex(s.synthVoiceMode);
    e.portamento_time = static_cast<int32_t>(s.portamentoTime);
    e.output = caseIndex(s.output);
    e.channel = static_cast<int32_t>(s.channel);
    e.key = static_cast<int32_t>(s.key);
    return e;
}

// Starts from the default preset and moves the preset-level members, and slots 0, 3 and 5, away
// from their defaults. A member that is dropped or read back as its default then shows up as a
// difference in the round trips below.
SamplePreset samplerSidePreset() {
    SamplePreset preset = makeDefaultSamplePreset();
    preset.presetName = "Shared kit";
    preset.masterOutputDb = -9;
    preset.recInputMode = 2;
    preset.recInputGain = 77;
    preset.recMonitorLevel = 12;
    SampleSlot& a = preset.slots[0];
    const int16_t frames[] = {1, -2, 300, -4000};
    // Four frames encoded as WAV bytes; sampleLengthSmpl and sampleEndSmpl below are set to 4 to
    // match that frame count.
    a.sampleData = SampleBytes(*encodeWAV(frames, 32000));
    a.sampleID = "11111111-2222-3333-4444-555555555555";
    a.sampleLengthSmpl = 4;
    a.sampleEndSmpl = 4;
    a.displayFileName = "snare";
    // Each enum gets a value other than its first, so a wrong caseIndex mapping changes the
    // compared slot.
    a.loopMode = SlotLoopMode::alternate;
    a.lfoTarget = LfoTarget::loop;
    a.lfoPhaseMode = LfoPhaseMode::trig;
    a.synthVoiceMode = SynthVoiceMode::mono;
    a.output = SlotOutput::out5;
    a.coarse = 11;
    a.filterHpfReso = 40;
    a.solo = true;
    // Slots other than 0 also differ from the default, so data written to the wrong slot index
    // would show.
    preset.slots[3].key = 80;
    preset.slots[3].channel = 9;
    preset.slots[5].velToLevel = 3;
    return preset;
}

TEST(CrossEditor, SamplerSidePresetReadsHereWithEqualSlots) {
    const SamplePreset preset = samplerSidePreset();
    EditorDocument document;
    std::string error;
    // ASSERT rather than EXPECT: the checks below read the document and are only meaningful after
    // a successful read.
    ASSERT_EQ(readEditorDocument(encodeSamplePreset(preset), document, error), kEditorDocumentRead);
    EXPECT_EQ(document.preset_name, "Shared kit");
    EXPECT_EQ(document.master_output_db, -9);
    EXPECT_EQ(document.rec_input_mode, 2);
    EXPECT_EQ(document.rec_input_gain, 77);
    EXPECT_EQ(document.rec_monitor_level, 12);
    // The streamed slot number names the failing slot, because one EXPECT covers all six slots in
    // turn.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(document.slots[k], fromSampleSlot(preset.slots[k])) << "slot " << k;
}

// Sampler encoding, then read by the editor, then written as indented JSON by the editor, then
// parsed by the sampler side. The slots are compared in the editor's terms through fromSampleSlot,
// so both sides of each comparison use the same mapping.
TEST(CrossEditor, PresetWrittenHereReadsOnTheSamplerSide) {
    const SamplePreset original = samplerSidePreset();
    EditorDocument document;
    std::string error;
    ASSERT_EQ(readEditorDocument(encodeSamplePreset(original), document, error), kEditorDocumentRead);
    const SamplePreset back = parseSamplePreset(writeJsonIndented(writeEditorDocumentJson(document)));
    EXPECT_EQ(back.presetName, original.presetName);
    EXPECT_EQ(back.masterOutputDb, original.masterOutputDb);
    EXPECT_EQ(back.recInputGain, original.recInputGain);
    // Checked before the loop so that back.slots[k] is never indexed past the end.
    ASSERT_EQ(back.slots.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(fromSampleSlot(back.slots[k]), document.slots[k]) << "slot " << k;
    }
}

// Other JSON writers may write an integer as a float (33.0): both editors read every integer member
// of the preset so written as the integer it names, and a number with a fraction as absent.
TEST(CrossEditor, BothEditorsReadAWholeNumberWrittenAsAFloatAndIgnoreAFraction) {
    // The sampler preset as JSON, with every integer member still stored as a JSON integer; it is
    // the reference that each rewritten form is compared against.
    const nlohmann::json integers = samplePresetToJson(samplerSidePreset());
    // Each integer member of the preset and of its slots as a float plus `fraction`, or left out.
    const auto rewritten = [&](std::optional<double> fraction) {
        // Walks only the top-level members of one object. erase hands back the iterator to the
        // next member, so that branch must not also advance `it`. Strings, booleans, arrays and
        // nested objects are not integer numbers and are left as they are.
        const auto rewrite = [&](nlohmann::json& object) {
            for (auto it = object.begin(); it != object.end();) {
                if (!it->is_number_integer()) {
                    ++it;
                } else if (!fraction) {
                    it = object.erase(it);
                } else {
                    *it = it->get<double>() + *fraction;
                    ++it;
                }
            }
        };
        // Works on a copy so that `integers` stays unchanged for the comparisons below.
        nlohmann::json document = integers;
        rewrite(document);
        // The slots are objects inside an array, which rewrite does not descend into, so each slot
        // is rewritten on its own.
        for (nlohmann::json& slot : document["slots"]) rewrite(slot);
        return document.dump();
    };
    // Uses EXPECT, not ASSERT: the ASSERT macros return void, which does not compile inside a
    // lambda that returns an EditorDocument.
    const auto drawn = [](const std::string& text) {
        EditorDocument document;
        std::string error;
        EXPECT_EQ(readEditorDocument(text, document, error), kEditorDocumentRead);
        return document;
    };
    // Confirms that the rewrite really produced floats in the text (output_pan is 50 in this
    // preset); otherwise the equality checks below would pass trivially.
    ASSERT_NE(rewritten(0.0).find("\"output_pan\":50.0"), std::string::npos);
    // With a fraction of 0.0 every value is a whole number, so the result must equal reading the
    // integer form, for the sampler side and for the drawn editor alike.
    EXPECT_EQ(parseSamplePreset(rewritten(0.0)), parseSamplePreset(integers.dump()));
    EXPECT_EQ(drawn(rewritten(0.0)), drawn(integers.dump()));
    // With 0.5 every integer member carries a fraction, and each reader must give the same result
    // as when those members are left out.
    EXPECT_EQ(parseSamplePreset(rewritten(0.5)), parseSamplePreset(rewritten(std::nullopt)));
    EXPECT_EQ(drawn(rewritten(0.5)), drawn(rewritten(std::nullopt)));
}

// Wraps the sampler's JSON as the only part of a combined blob: every other argument is nullopt or
// false. extractSamplerJson must hand back text that the editor still reads.
TEST(CrossEditor, CombinedBlobOfTheSamplerSideIsExtracted) {
    const std::string sampler = encodeSamplePreset(samplerSidePreset());
    const std::string blob = writeJsonIndented(
        writeCombinedPresetJson(sampler, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt));
    const auto extracted = extractSamplerJson(blob);
    // extracted is dereferenced below, so the test stops here if extraction fails.
    ASSERT_TRUE(extracted);
    EditorDocument document;
    std::string error;
    ASSERT_EQ(readEditorDocument(*extracted, document, error), kEditorDocumentRead);
    // Slot 0's display name surviving shows that the slot data came through the wrap and the
    // extraction.
    EXPECT_EQ(document.slots[0].display_file_name, "snare");
}

// The editor packs the document into engine configuration words, and the engine's own decoder must
// get back every slot value the document held.
TEST(CrossEditor, EngineDecodesTheConfigurationToTheDocumentsValues) {
    EditorDocument document;
    std::string error;
    ASSERT_EQ(readEditorDocument(encodeSamplePreset(samplerSidePreset()), document, error), kEditorDocumentRead);
    // Distinct values in every word so that a swapped pair shows.
    int32_t n = 1;
    // Numbers 32 int32 members of each slot consecutively: slot 0 gets 1 to 32, slot 1 gets 33 to
    // 64, and so on. Two members swapped or shifted in the buffer would then decode to different
    // numbers. Members not listed (coarse, sample_gain_db, the enums and the flags) keep the
    // preset's values.
    for (EditorSlot& s : document.slots) {
        for (int32_t* field : {&s.sample_length_smpl, &s.sample_start_smpl, &s.sample_end_smpl, &s.sample_start_pm,
                               &s.sample_end_pm, &s.sample_loop_pm, &s.sample_start_offset_smpl,
                               &s.sample_end_offset_smpl, &s.sample_loop_offset_smpl, &s.loop_crossfade_perc,
                               &s.random_start_perc, &s.root_key, &s.octave, &s.fine, &s.lfo_rate, &s.lfo_depth,
                               &s.lfo_delay, &s.filter_hpf, &s.filter_gain, &s.filter_lpf, &s.filter_vel_to_lpf,
                               &s.filter_hpf_reso, &s.filter_lpf_reso, &s.env_attack, &s.env_release,
                               &s.output_spread, &s.output_pan, &s.output_level, &s.vel_to_level,
                               &s.portamento_time, &s.channel, &s.key})
            *field = n++;
    }
    const EngineConfigWords words = buildEngineConfigBuffer(document);
    SamplerSettings settings;
    // decode reports failure through its result; the comparisons below need settings to be filled.
    ASSERT_TRUE(SamplerSettings::decode(words.data(), words.size(), settings));
    // The mode is compared with a fixed 0, not with a document member.
    EXPECT_EQ(settings.mode, 0);
    EXPECT_EQ(settings.masterOutputDb, document.master_output_db);
    for (int k = 0; k < 6; ++k) {
        const EditorSlot& e = document.slots[k];
        const SlotSettings& s = settings.slots[k];
        // Adds the slot index to every failure inside this loop iteration.
        SCOPED_TRACE(k);
        EXPECT_EQ(s.sampleLengthSmpl, e.sample_length_smpl);
        EXPECT_EQ(s.sampleStartSmpl, e.sample_start_smpl);
        EXPECT_EQ(s.sampleEndSmpl, e.sample_end_smpl);
        EXPECT_EQ(s.sampleStartPm, e.sample_start_pm);
        EXPECT_EQ(s.sampleEndPm, e.sample_end_pm);
        EXPECT_EQ(s.sampleLoopPm, e.sample_loop_pm);
        EXPECT_EQ(s.sampleStartOffsetSmpl, e.sample_start_offset_smpl);
        EXPECT_EQ(s.sampleEndOffsetSmpl, e.sample_end_offset_smpl);
        EXPECT_EQ(s.sampleLoopOffsetSmpl, e.sample_loop_offset_smpl);
        EXPECT_EQ(s.sampleGainDb, e.sample_gain_db);
        EXPECT_EQ(s.loopMode, e.loop_mode);
        EXPECT_EQ(s.loopCrossfadePerc, e.loop_crossfade_perc);
        EXPECT_EQ(s.randomStartPerc, e.random_start_perc);
        // mute and solo are compared through != 0 against the editor's bools.
        EXPECT_EQ(s.mute != 0, e.mute);
        EXPECT_EQ(s.solo != 0, e.solo);
        EXPECT_EQ(s.rootKey, e.root_key);
        EXPECT_EQ(s.octave, e.octave);
        EXPECT_EQ(s.coarse, e.coarse);
        EXPECT_EQ(s.fine, e.fine);
        EXPECT_EQ(s.lfoRate, e.lfo_rate);
        EXPECT_EQ(s.lfoDepth, e.lfo_depth);
        EXPECT_EQ(s.lfoDelay, e.lfo_delay);
        EXPECT_EQ(s.lfoTarget, e.lfo_target);
        EXPECT_EQ(s.lfoPhaseMode, e.lfo_phase_mode);
        EXPECT_EQ(s.filterHpf, e.filter_hpf);
        EXPECT_EQ(s.filterGain, e.filter_gain);
        EXPECT_EQ(s.filterLpf, e.filter_lpf);
        EXPECT_EQ(s.filterVelToLpf, e.filter_vel_to_lpf);
        EXPECT_EQ(s.filterHpfReso, e.filter_hpf_reso);
        EXPECT_EQ(s.filterLpfReso, e.filter_lpf_reso);
        EXPECT_EQ(s.envAttack, e.env_attack);
        EXPECT_EQ(s.envRelease, e.env_release);
        EXPECT_EQ(s.outputSpread, e.output_spread);
        EXPECT_EQ(s.outputPan, e.output_pan);
        EXPECT_EQ(s.outputLevel, e.output_level);
        EXPECT_EQ(s.velToLevel, e.vel_to_level);
        EXPECT_EQ(s.synthVoiceMode, e.voice_mode);
        EXPECT_EQ(s.portamentoTime, e.portamento_time);
        EXPECT_EQ(s.output, e.output);
        EXPECT_EQ(s.channel, e.channel);
        EXPECT_EQ(s.key, e.key);
    }
}

// An EditorDocument with its default members must encode to slots equal to the engine's own
// defaults. Only the slots are compared; the other settings are not checked here.
TEST(CrossEditor, DefaultDocumentGivesTheEnginesDefaultSettings) {
    const EngineConfigWords words = buildEngineConfigBuffer(EditorDocument{});
    SamplerSettings settings;
    ASSERT_TRUE(SamplerSettings::decode(words.data(), words.size(), settings));
    EXPECT_EQ(settings.slots, SamplerSettings::defaults().slots);
}

} // namespace
} // namespace kep::vst3::winui
