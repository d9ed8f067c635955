// Where a stored document states the settings a host sees: what the layout reads of a blob is what
// the editors' own reader reads of it, and its edits make the blob read as the values given, by that
// reader, whatever shape the document has, while every other setting reads as before. Documents the
// editors do not read have no layout.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/PresetBlobLayout.h"
#include "engine/SequencerDocument.h"
#include "platform/Json.h"
#include "Shared/SamplePresetJson.h"

namespace kep::test {
namespace {

// The slot field each host-visible kind stands for, as the editors hold it.
struct KindField {
    int32_t kind;
    int64_t SampleSlot::*integer;
    bool SampleSlot::*flag;
};
const KindField kFields[] = {
    {kKindCoarse, &SampleSlot::coarse, nullptr},         {kKindAttack, &SampleSlot::envAttack, nullptr},
    {kKindRelease, &SampleSlot::envRelease, nullptr},    {kKindGain, &SampleSlot::filterGain, nullptr},
    {kKindHpf, &SampleSlot::filterHpf, nullptr},         {kKindLpf, &SampleSlot::filterLpf, nullptr},
    {kKindFine, &SampleSlot::fine, nullptr},             {kKindDelay, &SampleSlot::lfoDelay, nullptr},
    {kKindDepth, &SampleSlot::lfoDepth, nullptr},        {kKindSpeed, &SampleSlot::lfoRate, nullptr},
    {kKindMute, nullptr, &SampleSlot::mute},             {kKindOctave, &SampleSlot::octave, nullptr},
    {kKindLevel, &SampleSlot::outputLevel, nullptr},     {kKindPan, &SampleSlot::outputPan, nullptr},
    {kKindSpread, &SampleSlot::outputSpread, nullptr},   {kKindEnd, &SampleSlot::sampleEndPm, nullptr},
    {kKindLoop, &SampleSlot::sampleLoopPm, nullptr},     {kKindStart, &SampleSlot::sampleStartPm, nullptr},
    {kKindSolo, nullptr, &SampleSlot::solo},
};

// The sampler preset the editors read from a blob (a combined document's sampler half, or the blob).
SamplePreset editorsPreset(const std::string& blob) {
    const std::optional<nlohmann::json> parsed = platform::json::parse(blob);
    EXPECT_TRUE(parsed.has_value());
    const nlohmann::json document = parsed.value_or(nlohmann::json());
    return parseSamplePresetDocument(document.contains("kep_sample") ? document["kep_sample"] : document);
}

// What the engine plays of that preset: each value in its range.
SlotParameterValues played(const SamplePreset& preset) {
    SlotParameterValues values{};
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const SampleSlot& s = preset.slots[static_cast<size_t>(slot)];
        for (const KindField& f : kFields) {
            const SlotParameterRange range = slotParameterRange(f.kind);
            const int64_t value = f.integer ? s.*f.integer : (s.*f.flag ? 1 : 0);
            values[static_cast<size_t>(slot)][static_cast<size_t>(f.kind)] =
                static_cast<int32_t>(std::clamp<int64_t>(value, range.min, range.max));
        }
    }
    return values;
}

std::string edited(const std::string& blob, const std::vector<TextEdit>& edits) {
    std::string out;
    visitEditedText(blob, edits, [&out](std::string_view piece) { out += piece; });
    EXPECT_EQ(out.size(), editedSize(blob, edits));
    return out;
}

std::string slotsDocument(const std::string& slots) {
    return R"({"kep_sample": {"preset_name": "Odd", "master_output_db": -3, "slots": )" + slots +
           R"(, "version": "v1"}, "format_version": 1, "use_sequencer": false})";
}

TEST(PresetBlobLayout, EditsMakeEveryShapeOfDocumentReadAsTheValuesPlayed) {
    const std::string written = encodeSamplePreset(makeDefaultSamplePreset());
    const struct {
        const char* label;
        std::string blob;
    } documents[] = {
        {"as an editor writes it", R"({"kep_sample": )" + written + R"(, "format_version": 1})"},
        {"a plain sampler preset", written},
        {"slots without the keys", slotsDocument("[{}, {}, {}, {}, {}, {}]")},
        {"odd values and keys twice",
         slotsDocument(R"([{"output_pan": 10, "output_pan": "50", "coarse": 3.0, "fine": 2.5, "mute": 1,
                           "output_level": 150, "filter_lpf": -4, "lfo_rate": 1e1, "solo": true, "solo": false},
                          {"output\u005fpan": 70, "octave": [1, 2], "sample_end_pm": {"a": 1}}, {}, {}, {}, {},
                          {"output_pan": 1}])")},
        {"two slots", slotsDocument(R"([{"output_pan": 20}, {}])")},
        {"no slots in the array", slotsDocument("[]")},
        {"a slot that is no object", slotsDocument(R"([{}, {}, null, {}, 7, {}])")},
        {"slots that are no array", slotsDocument("null")},
        {"no slots at all", R"({"kep_sample": {"version": "V1"}, "kep_steps": {}})"},
        {"an empty sampler half", R"({"kep_sample": {}})"},
        // Framing the parser passes over, and numbers in forms no writer of ours makes.
        {"a byte-order mark", "\xEF\xBB\xBF" + slotsDocument(R"([{"output_pan": 20}])")},
        {"a zero byte and bytes after it",
         slotsDocument(R"([{"output_pan": 20}])") + std::string(1, '\0') + R"({"slots": [{"output_pan": 90}]})"},
        {"numbers in every form",
         slotsDocument(R"([{"output_pan": -9223372036854775809, "output_level": 1e-400, "coarse": 9223372036854775808,
                           "fine": 18446744073709551616, "octave": -0.0, "lfo_rate": 1E2, "lfo_depth": 5e-324,
                           "filter_lpf": 18446744073709551615, "filter_hpf": -9223372036854775808, "env_attack": 2e0}])")},
    };
    SlotParameterValues values{};
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        for (const KindField& f : kFields) {
            const SlotParameterRange range = slotParameterRange(f.kind);
            // Values near the top of each range, slots apart and kinds apart.
            values[static_cast<size_t>(slot)][static_cast<size_t>(f.kind)] =
                range.max - (slot + f.kind) % std::max(1, std::min(3, range.max - range.min));
        }
    }
    for (const auto& document : documents) {
        SCOPED_TRACE(document.label);
        const std::optional<PresetBlobLayout> layout = PresetBlobLayout::read(document.blob);
        ASSERT_TRUE(layout.has_value());
        ASSERT_TRUE(layout->hasSlots());
        const SamplePreset before = editorsPreset(document.blob);
        EXPECT_EQ(layout->slotValues(), played(before)) << "the layout reads what the editors read";
        EXPECT_TRUE(layout->edits(layout->slotValues(), -1).empty()) << "nothing to write where nothing differs";

        const std::string after = edited(document.blob, layout->edits(values, -1));
        SamplePreset read = editorsPreset(after);
        EXPECT_EQ(played(read), values) << after.substr(0, 400);
        // Every other setting reads as before.
        for (size_t slot = 0; slot < read.slots.size(); ++slot) {
            for (const KindField& f : kFields) {
                if (f.integer) read.slots[slot].*f.integer = before.slots[slot].*f.integer;
                if (f.flag) read.slots[slot].*f.flag = before.slots[slot].*f.flag;
            }
        }
        EXPECT_TRUE(read == before) << after.substr(0, 400);
        // Edits of one slot leave the others' bytes alone.
        SlotParameterValues one = layout->slotValues();
        one[3][kKindPan] = one[3][kKindPan] == 31 ? 32 : 31;
        const std::string single = edited(document.blob, layout->edits(one, -1));
        EXPECT_EQ(played(editorsPreset(single)), one);
    }
}

TEST(PresetBlobLayout, DocumentsTheEditorsDoNotReadHaveNone) {
    const std::string newerSteps = R"({"version": "v99", "notesPoolInput": "internal_chord", "notesPool": [],
                                       "chordPresets": [], "tracks": []})";
    const std::string unread[] = {
        "not json",
        "[1, 2]",
        R"({"preset_name": "neither half nor slots"})",
        R"({"kep_sample": {"slots": []}, "format_version": 2})",
        R"({"kep_sample": {"slots": [], "version": "v2"}})",
        R"({"slots": [], "version": 1})",
        R"({"kep_sample": "text"})",
        R"({"kep_sample": {"slots": []}, "kep_steps": )" + newerSteps + "}",
        R"({"kep_sample": {"slots": []}} trailing)",
        // What the parser refuses: a number beyond a double, a mark not at the start, nesting past its limit.
        R"({"slots": [{"output_pan": 1e400}]})",
        R"({"slots": [{"output_pan": 50}], "x": -1E+400})",
        R"( )" "\xEF\xBB\xBF" R"({"slots": []})",
        R"({"slots": [], "x": )" + std::string(600, '[') + std::string(600, ']') + "}",
    };
    for (const std::string& blob : unread) EXPECT_FALSE(PresetBlobLayout::read(blob).has_value()) << blob;

    // A format that only a float names, or a version of null, is the first.
    EXPECT_TRUE(PresetBlobLayout::read(R"({"kep_sample": {"version": null}, "format_version": 2.0})").has_value());
    // A sequencer half without a sampler half holds no slots.
    const std::optional<PresetBlobLayout> steps = PresetBlobLayout::read(R"({"kep_steps": {}})");
    ASSERT_TRUE(steps.has_value());
    EXPECT_FALSE(steps->hasSlots());
    SlotParameterValues values = steps->slotValues();
    values[0][kKindPan] = 10;
    EXPECT_TRUE(steps->edits(values, -1).empty());
}

TEST(PresetBlobLayout, ASceneEditMakesTheSequencerHalfReadAsThatScene) {
    const std::string steps = R"("notesPoolInput": "internal_chord", "notesPool": [], "tracks": [],
        "chordPresets": [{"name": "A", "patterns": []}, {"name": "B", "patterns": []},
                         {"name": "C", "patterns": []}, {"name": "D", "patterns": []}])";
    const struct {
        const char* label;
        std::string members;
        int32_t scene;  // as the engine reads it
    } halves[] = {
        {"the current key", R"("current_scene_index": 1, )" + steps, 1},
        {"the older key", R"("currentSceneIndex": 2, )" + steps, 2},
        {"both keys", R"("currentSceneIndex": 2, "current_scene_index": 1, "current_scene_index": 0, )" + steps, 0},
        {"neither", steps, 0},
    };
    for (const auto& half : halves) {
        SCOPED_TRACE(half.label);
        const std::string blob = R"({"kep_sample": {"slots": []}, "kep_steps": {)" + half.members + "}}";
        const std::optional<PresetBlobLayout> layout = PresetBlobLayout::read(blob);
        ASSERT_TRUE(layout.has_value());
        ASSERT_NE(layout->scenes(), nullptr);
        EXPECT_EQ(layout->scenes()->currentScene, half.scene);
        EXPECT_TRUE(layout->edits(layout->slotValues(), half.scene).empty());
        for (const int32_t scene : {0, 3}) {
            if (scene == half.scene) continue;
            const std::string after = edited(blob, layout->edits(layout->slotValues(), scene));
            const nlohmann::json document = nlohmann::json::parse(after);
            SceneLaunchSet set;
            ASSERT_TRUE(parseSceneLaunchDocument(document["kep_steps"], set));
            EXPECT_EQ(set.currentScene, scene) << after;
            EXPECT_EQ(document["kep_sample"], nlohmann::json::parse(blob)["kep_sample"]);
        }
    }
}

} // namespace
} // namespace kep::test
