/*
 * Converts the sampler half of a preset between EditorDocument and JSON, and builds or takes apart
 * the combined preset that also carries the sequencer half. Readers build a fresh document from
 * defaults and overwrite only the keys that are present with the right type, then move the result
 * into the caller's document only on success. Enumerated slot fields are stored as text through
 * fixed tables whose positions are the stored numbers. Writers emit every slot field, and the
 * combined writer wraps the halves under "kep_sample" and "kep_steps". extractSamplerJson pulls
 * the sampler half back out of either a combined document or a bare sampler preset.
 */
#include "vst3/winui/Document/EditorPresetJson.h"

#include <algorithm>
#include <array>

#include "platform/Json.h"
#include "platform/Text.h"
#include "vst3/winui/Document/EditorBase64.h"
#include "vst3/winui/Document/JsonReading.h"

namespace kep::vst3::winui {

namespace {

using json = nlohmann::json;

// A text's position in its table is the number kept in the slot, so reordering or inserting
// entries changes what existing presets mean.
constexpr std::array<std::string_view, 3> kLoopModes = {"off", "forward", "alternate"};
constexpr std::array<std::string_view, 3> kLfoTargets = {"pitch", "lpf", "loop"};
constexpr std::array<std::string_view, 2> kVoiceModes = {"poly", "mono"};
constexpr std::array<std::string_view, 6> kOutputs = {"master", "out_1", "out_2", "out_3", "out_4", "out_5"};

// A number outside the table falls back to the first entry. For example, loop mode 7 is written as
// "off" and reads back as 0.
template <size_t N>
std::string_view presetTextOf(const std::array<std::string_view, N>& texts, int32_t value) {
    return value >= 0 && static_cast<size_t>(value) < N ? texts[value] : texts[0];
}

// Matching is exact and case-sensitive. Any unknown text reads as 0, so "Forward" or "reverse"
// both load as loop mode "off".
template <size_t N>
int32_t numberOf(const std::array<std::string_view, N>& texts, std::string_view text) {
    for (size_t i = 0; i < N; ++i)
        if (texts[i] == text) return static_cast<int32_t>(i);
    return 0;
}

// Only string values go through the converter. A missing key or a value of another type leaves the
// field as it was.
void readMapped(const json& object, std::string_view key, int32_t& field, int32_t (*fromText)(std::string_view)) {
    const auto it = object.find(key);
    if (it != object.end() && it->is_string()) field = fromText(it->get_ref<const std::string&>());
}

} // namespace

std::string_view loopModeText(int32_t value) { return presetTextOf(kLoopModes, value); }
std::string_view lfoTargetText(int32_t value) { return presetTextOf(kLfoTargets, value); }
// Only 0 writes "trig"; every other number writes "free".
std::string_view lfoPhaseModeText(int32_t value) { return value == 0 ? "trig" : "free"; }
std::string_view voiceModeText(int32_t value) { return presetTextOf(kVoiceModes, value); }
std::string_view outputText(int32_t value) { return presetTextOf(kOutputs, value); }
int32_t loopModeFromText(std::string_view text) { return numberOf(kLoopModes, text); }
int32_t lfoTargetFromText(std::string_view text) { return numberOf(kLfoTargets, text); }
// Any text other than "trig" reads as 1, so a stored phase mode of 2 comes back as 1 after a save
// and reload.
int32_t lfoPhaseModeFromText(std::string_view text) { return text == "trig" ? 0 : 1; }
int32_t voiceModeFromText(std::string_view text) { return numberOf(kVoiceModes, text); }
int32_t outputFromText(std::string_view text) { return numberOf(kOutputs, text); }

// Fields without a matching key keep the values the caller put in the slot. A non-object input
// reads nothing, but the clamps below still apply.
void readEditorSlotJson(const json& o, EditorSlot& slot) {
    if (o.is_object()) {
        readString(o, "sample_id", slot.sample_id);
        readString(o, "sample_path", slot.sample_path);
        readString(o, "source_folder_id", slot.source_folder_id);
        readString(o, "source_file_name", slot.source_file_name);
        readString(o, "display_file_name", slot.display_file_name);
        if (const auto it = o.find("sample_data"); it != o.end() && it->is_string()) {
            // Undecodable text keeps the bytes the slot had.
            if (auto bytes = decodeBase64(it->get_ref<const std::string&>())) slot.sample_data = SampleBytes(std::move(*bytes));
        }
        readWholeInt32(o, "sample_length_smpl", slot.sample_length_smpl);
        readWholeInt32(o, "sample_start_smpl", slot.sample_start_smpl);
        readWholeInt32(o, "sample_end_smpl", slot.sample_end_smpl);
        readWholeInt32(o, "sample_start_pm", slot.sample_start_pm);
        readWholeInt32(o, "sample_end_pm", slot.sample_end_pm);
        readWholeInt32(o, "sample_loop_pm", slot.sample_loop_pm);
        readWholeInt32(o, "sample_start_offset_smpl", slot.sample_start_offset_smpl);
        readWholeInt32(o, "sample_end_offset_smpl", slot.sample_end_offset_smpl);
        readWholeInt32(o, "sample_loop_offset_smpl", slot.sample_loop_offset_smpl);
        readWholeInt32(o, "sample_gain_db", slot.sample_gain_db);
        readWholeInt32(o, "loop_crossfade_perc", slot.loop_crossfade_perc);
        readWholeInt32(o, "random_start_perc", slot.random_start_perc);
        readWholeInt32(o, "root_key", slot.root_key);
        readWholeInt32(o, "octave", slot.octave);
        readWholeInt32(o, "coarse", slot.coarse);
        readWholeInt32(o, "fine", slot.fine);
        readWholeInt32(o, "lfo_rate", slot.lfo_rate);
        readWholeInt32(o, "lfo_depth", slot.lfo_depth);
        readWholeInt32(o, "lfo_delay", slot.lfo_delay);
        readWholeInt32(o, "filter_hpf", slot.filter_hpf);
        readWholeInt32(o, "filter_gain", slot.filter_gain);
        readWholeInt32(o, "filter_lpf", slot.filter_lpf);
        readWholeInt32(o, "filter_vel_to_lpf", slot.filter_vel_to_lpf);
        readWholeInt32(o, "filter_hpf_reso", slot.filter_hpf_reso);
        readWholeInt32(o, "filter_lpf_reso", slot.filter_lpf_reso);
        readWholeInt32(o, "env_attack", slot.env_attack);
        readWholeInt32(o, "env_release", slot.env_release);
        readWholeInt32(o, "output_spread", slot.output_spread);
        readWholeInt32(o, "output_pan", slot.output_pan);
        readWholeInt32(o, "output_level", slot.output_level);
        readWholeInt32(o, "vel_to_level", slot.vel_to_level);
        readWholeInt32(o, "portamento_time", slot.portamento_time);
        readWholeInt32(o, "channel", slot.channel);
        readWholeInt32(o, "key", slot.key);
        readMapped(o, "loop_mode", slot.loop_mode, loopModeFromText);
        readMapped(o, "lfo_target", slot.lfo_target, lfoTargetFromText);
        readMapped(o, "lfo_phase_mode", slot.lfo_phase_mode, lfoPhaseModeFromText);
        readMapped(o, "voice_mode", slot.voice_mode, voiceModeFromText);
        readMapped(o, "output", slot.output, outputFromText);
        readBool(o, "mute", slot.mute);
        readBool(o, "solo", slot.solo);
    }
    // These two clamps run on every call, whatever was read. For example, coarse 20 becomes 12 and
    // a gain of -30 becomes -12. No other field is bounded here.
    slot.coarse = std::clamp(slot.coarse, -12, 12);
    slot.sample_gain_db = std::clamp(slot.sample_gain_db, -12, 12);
}

int readEditorDocument(std::string_view bytes, EditorDocument& document, std::string& errorText) {
    // Empty bytes and text that does not parse report the same code as valid JSON that is not an
    // object, and the document is not touched in any of these cases.
    if (bytes.empty()) return kEditorDocumentNotAnObject;
    const auto root = platform::json::parse(bytes);
    if (!root) return kEditorDocumentNotAnObject;
    return readEditorDocumentObject(*root, document, errorText);
}

// The document is filled only at the end, by a move from a fresh EditorDocument, so a refused
// version leaves the caller's document unchanged. errorText is written only on that refusal.
int readEditorDocumentObject(const json& object, EditorDocument& document, std::string& errorText) {
    if (!object.is_object()) return kEditorDocumentNotAnObject;
    const json* root = &object;
    // A missing, non-string or empty version is accepted. The comparison ignores ASCII case, so
    // "V1" is read, while "v2" is refused with its original spelling placed in errorText.
    if (const auto it = root->find("version"); it != root->end() && it->is_string()) {
        const std::string& version = it->get_ref<const std::string&>();
        const std::string lowered = platform::asciiLowercased(version);
        if (!lowered.empty() && lowered != "v1") {
            errorText = version;
            return kEditorDocumentUnsupportedVersion;
        }
    }
    EditorDocument result;
    // The bounds passed here are -48 and 12 for the master output and 0 to 2 for the input mode.
    readClampedWholeInt32(*root, "master_output_db", result.master_output_db, -48, 12);
    if (const auto it = root->find("preset_name"); it != root->end() && it->is_string()) {
        // Surrounding whitespace is dropped. A name that is empty or only whitespace keeps the
        // default name.
        std::string name = platform::trimmed(it->get_ref<const std::string&>());
        if (!name.empty()) result.preset_name = std::move(name);
    }
    readClampedWholeInt32(*root, "rec_input_mode", result.rec_input_mode, 0, 2);
    // Both editors' presets: the sampler side writes "rec_input_level", older files "rec_input_gain"
    // (which only this editor ever wrote, and as an integer).
    if (memberWholeInt32(*root, "rec_input_level")) {
        readClampedWholeInt32(*root, "rec_input_level", result.rec_input_gain, 0, 100);
    } else {
        readClampedInt32(*root, "rec_input_gain", result.rec_input_gain, 0, 100);
    }
    readClampedWholeInt32(*root, "rec_monitor_level", result.rec_monitor_level, 0, 100);
    readString(*root, "theme_id", result.theme_id);
    // Entries past kEditorSlotCount are ignored. A non-object entry leaves that index at the fresh
    // document's slot. Each object entry starts from EditorSlot::atIndex(k), so its missing keys
    // take that index's defaults rather than another slot's values.
    if (const json* slots = platform::json::array(*root, "slots")) {
        const size_t count = std::min<size_t>(slots->size(), kEditorSlotCount);
        for (size_t k = 0; k < count; ++k) {
            const json& element = (*slots)[k];
            if (!element.is_object()) continue;
            EditorSlot slot = EditorSlot::atIndex(static_cast<int>(k));
            readEditorSlotJson(element, slot);
            result.slots[k] = std::move(slot);
        }
    }
    // The stored "mode" is never read: every loaded document gets mode 0, and the writer always
    // emits "multi".
    result.mode = 0;
    document = std::move(result);
    return kEditorDocumentRead;
}

// Every slot field is written, with the sample bytes as base64 and the enumerated fields as table
// text, so readEditorSlotJson can restore the whole slot from this object.
json writeEditorSlotJson(const EditorSlot& s) {
    json o = json::object();
    o["sample_id"] = s.sample_id;
    o["sample_path"] = s.sample_path;
    o["source_folder_id"] = s.source_folder_id;
    o["source_file_name"] = s.source_file_name;
    o["display_file_name"] = s.display_file_name;
    o["sample_data"] = encodeBase64(s.sample_data.span());
    o["sample_length_smpl"] = s.sample_length_smpl;
    o["sample_start_smpl"] = s.sample_start_smpl;
    o["sample_end_smpl"] = s.sample_end_smpl;
    o["sample_start_pm"] = s.sample_start_pm;
    o["sample_end_pm"] = s.sample_end_pm;
    o["sample_loop_pm"] = s.sample_loop_pm;
    o["sample_start_offset_smpl"] = s.sample_start_offset_smpl;
    o["sample_end_offset_smpl"] = s.sample_end_offset_smpl;
    o["sample_loop_offset_smpl"] = s.sample_loop_offset_smpl;
    o["sample_gain_db"] = s.sample_gain_db;
    o["loop_mode"] = loopModeText(s.loop_mode);
    o["loop_crossfade_perc"] = s.loop_crossfade_perc;
    o["random_start_perc"] = s.random_start_perc;
    o["mute"] = s.mute;
    o["solo"] = s.solo;
    o["root_key"] = s.root_key;
    o["octave"] = s.octave;
    o["coarse"] = s.coarse;
    o["fine"] = s.fine;
    o["lfo_rate"] = s.lfo_rate;
    o["lfo_depth"] = s.lfo_depth;
    o["lfo_delay"] = s.lfo_delay;
    o["lfo_target"] = lfoTargetText(s.lfo_target);
    o["lfo_phase_mode"] = lfoPhaseModeText(s.lfo_phase_mode);
    o["filter_hpf"] = s.filter_hpf;
    o["filter_gain"] = s.filter_gain;
    o["filter_lpf"] = s.filter_lpf;
    o["filter_vel_to_lpf"] = s.filter_vel_to_lpf;
    o["filter_hpf_reso"] = s.filter_hpf_reso;
    o["filter_lpf_reso"] = s.filter_lpf_reso;
    o["env_attack"] = s.env_attack;
    o["env_release"] = s.env_release;
    o["output_spread"] = s.output_spread;
    o["output_pan"] = s.output_pan;
    o["output_level"] = s.output_level;
    o["vel_to_level"] = s.vel_to_level;
    o["voice_mode"] = voiceModeText(s.voice_mode);
    o["portamento_time"] = s.portamento_time;
    o["output"] = outputText(s.output);
    o["channel"] = s.channel;
    o["key"] = s.key;
    return o;
}

json writeEditorDocumentJson(const EditorDocument& d) {
    json o = json::object();
    o["master_output_db"] = d.master_output_db;
    o["mode"] = "multi";
    o["preset_name"] = d.preset_name;
    // rec_input_gain is written under both keys, so either reader branch above finds the same
    // value.
    o["rec_input_gain"] = d.rec_input_gain;
    // The sampler side reads only "rec_input_level": both keys keep the gain in shared presets.
    o["rec_input_level"] = d.rec_input_gain;
    o["rec_input_mode"] = d.rec_input_mode;
    o["rec_monitor_level"] = d.rec_monitor_level;
    o["saved_by"] = d.saved_by;
    // An empty theme id is left out instead of written as an empty string, and the reader then
    // keeps the fresh document's theme id.
    if (!d.theme_id.empty()) o["theme_id"] = d.theme_id;
    json slots = json::array();
    for (const EditorSlot& slot : d.slots) slots.push_back(writeEditorSlotJson(slot));
    o["slots"] = std::move(slots);
    // An empty version is saved as "v1", which readEditorDocumentObject accepts.
    o["version"] = d.version.empty() ? std::string("v1") : d.version;
    return o;
}

// Each half is given as text and parsed again. A half that is absent or does not parse is left out
// without any error. format_version is always 1, and the other members appear only when supplied.
json writeCombinedPresetJson(std::optional<std::string_view> samplerText, std::optional<std::string_view> sequencerText,
                             std::optional<bool> useSequencer, std::optional<int32_t> sequencerColor,
                             std::optional<int32_t> ccA, std::optional<int32_t> ccB) {
    json o = json::object();
    if (samplerText)
        if (auto value = platform::json::parse(*samplerText)) o["kep_sample"] = std::move(*value);
    if (sequencerText)
        if (auto value = platform::json::parse(*sequencerText)) o["kep_steps"] = std::move(*value);
    if (useSequencer) o["use_sequencer"] = *useSequencer;
    if (sequencerColor) o["sequencer_color"] = *sequencerColor;
    if (ccA) o["cc_a"] = *ccA;
    if (ccB) o["cc_b"] = *ccB;
    o["format_version"] = 1;
    return o;
}

std::optional<std::string> extractSamplerJson(std::string_view bytes) {
    // One parse for the whole blob, which carries megabytes of sample text; the classes are the
    // engine's: a combined document holds "kep_sample" or "kep_steps", a sampler preset "slots".
    const auto root = platform::json::parse(bytes);
    if (!root || !root->is_object()) return std::nullopt;
    // A combined document without "kep_sample" (a sequencer-only preset) gives no sampler text.
    // When the half is present, it comes back re-serialized compact with sorted keys, not as its
    // original bytes.
    if (root->contains("kep_sample") || root->contains("kep_steps")) {
        const auto it = root->find("kep_sample");
        if (it == root->end()) return std::nullopt;
        return writeJsonCompact(*it);
    }
    // A bare sampler preset is returned unchanged, byte for byte.
    if (root->contains("slots")) return std::string(bytes);
    return std::nullopt;
}

std::string writeJsonIndented(const json& value) {
    // Four-space indentation, the style used for readable preset text.
    return platform::json::write(value, platform::json::WriteStyle::indented(4));
}

std::string writeJsonCompact(const json& value) {
    // Compact with sorted keys, so equal values always serialize to the same text.
    return platform::json::write(value, platform::json::WriteStyle::compactSorted());
}

} // namespace kep::vst3::winui
