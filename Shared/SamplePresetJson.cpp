/*
 * Converts the sampler preset and its slots to and from JSON. The writer emits every field, adding
 * saved_by and the format version. The reader starts from defaults and overwrites a field only
 * when its key holds a value of the right type, clamping some ranges and keeping the default for
 * unknown enumeration text. The parse entry points check the document shape and version before
 * reading, and loadInitSlot reads a bundled slot, falling back to the default slot.
 */
#include "Shared/SamplePresetJson.h"

#include <algorithm>
#include <cctype>

#include "platform/AtomicFile.h"
#include "platform/Base64.h"
#include "platform/BundleResources.h"
#include "platform/Json.h"
#include "platform/Text.h"
#include "platform/Uuid.h"
#include "Shared/AppVersion.h"

namespace kep {

namespace json = platform::json;

namespace {

// 1 MiB (1048576 bytes) cap on reading the init slot file.
constexpr uint64_t kMaxInitSlotFileBytes = 1 << 20;

// Integers; an integral floating-point value (5.0) counts as the integer it names.
void readInteger(const nlohmann::json& object, std::string_view key, int64_t& field) {
    // A missing key or a value that is not a whole number leaves the field as it was.
    if (auto value = json::wholeInteger(object, key)) field = *value;
}

void readClamped(const nlohmann::json& object, std::string_view key, int64_t& field, int64_t low, int64_t high) {
    // Out-of-range values are clamped, not rejected: sample_gain_db 20 becomes 12.
    if (auto value = json::wholeInteger(object, key)) field = std::clamp(*value, low, high);
}

void readBoolean(const nlohmann::json& object, std::string_view key, bool& field) {
    // A missing key or non-boolean value leaves the field unchanged.
    if (auto value = json::boolean(object, key)) field = *value;
}

void readString(const nlohmann::json& object, std::string_view key, std::string& field) {
    // A missing key or non-string value leaves the field unchanged.
    if (auto value = json::string(object, key)) field = std::move(*value);
}

template <class E>
void readEnum(const nlohmann::json& object, std::string_view key, E& field) {
    if (auto raw = json::string(object, key)) {
        // Text that matches no case exactly, such as "Forward", leaves the field unchanged.
        if (auto value = fromRawValue<E>(*raw)) field = *value;
    }
}

// The slot a preset holds at a position it has no readable slot for.
SampleSlot emptySlotAt(int64_t position) {
    // Position 2 gives channel 3 and key 62, as makeDefaultSamplePreset does; the caps at 16 and
    // 127 only bite for positions that high.
    return makeDefaultSampleSlot(std::min<int64_t>(position + 1, 16), std::min<int64_t>(position + 60, 127));
}

template <class E>
std::string raw(E value) {
    // rawValue gives an empty view for an out-of-range value, so such a case is written as "".
    return std::string(rawValue(value));
}

} // namespace

nlohmann::json sampleSlotToJson(const SampleSlot& slot) {
    nlohmann::json o = nlohmann::json::object();
    // sample_data is omitted for a slot with no sample, and holds the WAV bytes as Base64
    // otherwise.
    if (slot.sampleData) o["sample_data"] = platform::base64Encode(slot.sampleData->span());
    o["sample_id"] = slot.sampleID;
    o["sample_path"] = slot.samplePath;
    o["sample_length_smpl"] = slot.sampleLengthSmpl;
    o["source_folder_id"] = slot.sourceFolderID;
    o["source_file_name"] = slot.sourceFileName;
    o["display_file_name"] = slot.displayFileName;
    o["sample_start_smpl"] = slot.sampleStartSmpl;
    o["sample_end_smpl"] = slot.sampleEndSmpl;
    o["sample_start_pm"] = slot.sampleStartPm;
    o["sample_end_pm"] = slot.sampleEndPm;
    o["sample_loop_pm"] = slot.sampleLoopPm;
    o["sample_start_offset_smpl"] = slot.sampleStartOffsetSmpl;
    o["sample_end_offset_smpl"] = slot.sampleEndOffsetSmpl;
    o["sample_loop_offset_smpl"] = slot.sampleLoopOffsetSmpl;
    o["sample_gain_db"] = slot.sampleGainDb;
    o["loop_mode"] = raw(slot.loopMode);
    o["loop_crossfade_perc"] = slot.loopCrossfadePerc;
    o["random_start_perc"] = slot.randomStartPerc;
    o["mute"] = slot.mute;
    o["solo"] = slot.solo;
    o["root_key"] = slot.rootKey;
    o["octave"] = slot.octave;
    o["coarse"] = slot.coarse;
    o["fine"] = slot.fine;
    o["lfo_rate"] = slot.lfoRate;
    o["lfo_depth"] = slot.lfoDepth;
    o["lfo_delay"] = slot.lfoDelay;
    o["lfo_target"] = raw(slot.lfoTarget);
    o["lfo_phase_mode"] = raw(slot.lfoPhaseMode);
    o["filter_hpf"] = slot.filterHpf;
    o["filter_gain"] = slot.filterGain;
    o["filter_lpf"] = slot.filterLpf;
    o["filter_vel_to_lpf"] = slot.filterVelToLpf;
    o["filter_hpf_reso"] = slot.filterHpfReso;
    o["filter_lpf_reso"] = slot.filterLpfReso;
    o["env_attack"] = slot.envAttack;
    o["env_release"] = slot.envRelease;
    o["output_spread"] = slot.outputSpread;
    o["output_pan"] = slot.outputPan;
    o["output_level"] = slot.outputLevel;
    o["vel_to_level"] = slot.velToLevel;
    o["voice_mode"] = raw(slot.synthVoiceMode);
    o["portamento_time"] = slot.portamentoTime;
    o["output"] = raw(slot.output);
    o["channel"] = slot.channel;
    o["key"] = slot.key;
    return o;
}

nlohmann::json samplePresetToJson(const SamplePreset& preset) {
    nlohmann::json o = nlohmann::json::object();
    // Whatever mode the preset holds is written, though the reader always resets it to multi.
    o["mode"] = raw(preset.mode);
    o["master_output_db"] = preset.masterOutputDb;
    o["preset_name"] = preset.presetName;
    nlohmann::json slots = nlohmann::json::array();
    for (const SampleSlot& slot : preset.slots) slots.push_back(sampleSlotToJson(slot));
    o["slots"] = std::move(slots);
    o["rec_input_mode"] = preset.recInputMode;
    // recInputGain is stored under the key rec_input_level, which the reader uses too.
    o["rec_input_level"] = preset.recInputGain;
    o["rec_monitor_level"] = preset.recMonitorLevel;
    // theme_id is omitted when there is no theme, and the reader then leaves it absent.
    if (preset.themeId) o["theme_id"] = *preset.themeId;
    o["saved_by"] = appVersionText();
    // parseSamplePresetDocument compares this field, lowercased, against the same constant.
    o["version"] = kSamplePresetFormatVersion;
    return o;
}

std::string encodeSamplePreset(const SamplePreset& preset) {
    // Encodes the preset as pretty-printed JSON text.
    return json::write(samplePresetToJson(preset), json::WriteStyle::foundationPretty());
}

SampleSlot sampleSlotFromJson(const nlohmann::json& o) {
    SampleSlot slot;
    // A non-object gives a slot with the struct defaults, not the position-based channel and key.
    if (!o.is_object()) return slot;
    // Read in place: a sample's text runs to megabytes.
    if (const auto text = o.find("sample_data"); text != o.end() && text->is_string()) {
        // Base64 that does not decode leaves the slot without a sample and raises no error.
        if (auto bytes = platform::base64Decode(text->get_ref<const std::string&>()))
            slot.sampleData = SampleBytes(std::move(*bytes));
    }
    readString(o, "sample_id", slot.sampleID);
    readString(o, "sample_path", slot.samplePath);
    readInteger(o, "sample_length_smpl", slot.sampleLengthSmpl);
    readString(o, "source_folder_id", slot.sourceFolderID);
    readString(o, "source_file_name", slot.sourceFileName);
    readString(o, "display_file_name", slot.displayFileName);
    readInteger(o, "sample_start_smpl", slot.sampleStartSmpl);
    readInteger(o, "sample_end_smpl", slot.sampleEndSmpl);
    readInteger(o, "sample_start_pm", slot.sampleStartPm);
    readInteger(o, "sample_end_pm", slot.sampleEndPm);
    readInteger(o, "sample_loop_pm", slot.sampleLoopPm);
    readInteger(o, "sample_start_offset_smpl", slot.sampleStartOffsetSmpl);
    readInteger(o, "sample_end_offset_smpl", slot.sampleEndOffsetSmpl);
    readInteger(o, "sample_loop_offset_smpl", slot.sampleLoopOffsetSmpl);
    readClamped(o, "sample_gain_db", slot.sampleGainDb, -12, 12);
    readEnum(o, "loop_mode", slot.loopMode);
    readInteger(o, "loop_crossfade_perc", slot.loopCrossfadePerc);
    readInteger(o, "random_start_perc", slot.randomStartPerc);
    readBoolean(o, "mute", slot.mute);
    readBoolean(o, "solo", slot.solo);
    readInteger(o, "root_key", slot.rootKey);
    readInteger(o, "octave", slot.octave);
    readClamped(o, "coarse", slot.coarse, -12, 12);
    readInteger(o, "fine", slot.fine);
    readInteger(o, "lfo_rate", slot.lfoRate);
    readInteger(o, "lfo_depth", slot.lfoDepth);
    readInteger(o, "lfo_delay", slot.lfoDelay);
    readEnum(o, "lfo_target", slot.lfoTarget);
    readEnum(o, "lfo_phase_mode", slot.lfoPhaseMode);
    readInteger(o, "filter_hpf", slot.filterHpf);
    readInteger(o, "filter_gain", slot.filterGain);
    readInteger(o, "filter_lpf", slot.filterLpf);
    readInteger(o, "filter_vel_to_lpf", slot.filterVelToLpf);
    readInteger(o, "filter_hpf_reso", slot.filterHpfReso);
    readInteger(o, "filter_lpf_reso", slot.filterLpfReso);
    readInteger(o, "env_attack", slot.envAttack);
    readInteger(o, "env_release", slot.envRelease);
    readInteger(o, "output_spread", slot.outputSpread);
    readInteger(o, "output_pan", slot.outputPan);
    readInteger(o, "output_level", slot.outputLevel);
    readInteger(o, "vel_to_level", slot.velToLevel);
    readEnum(o, "voice_mode", slot.synthVoiceMode);
    readInteger(o, "portamento_time", slot.portamentoTime);
    readEnum(o, "output", slot.output);
    readInteger(o, "channel", slot.channel);
    readInteger(o, "key", slot.key);
    // Sample ids key the undo history's byte count and the engine's sample cache.
    if (slot.sampleID.empty() && slot.sampleData && !slot.sampleData->empty()) slot.sampleID = platform::newUuidString();
    return slot;
}

SamplePreset samplePresetFromJson(const nlohmann::json& o) {
    // Starting from the default preset means every missing key, including slots, keeps its
    // default.
    SamplePreset preset = makeDefaultSamplePreset();
    if (!o.is_object()) return preset;
    readEnum(o, "mode", preset.mode);
    readClamped(o, "master_output_db", preset.masterOutputDb, -48, 12);
    if (auto name = json::string(o, "preset_name")) {
        std::string trimmed = platform::trimmed(*name);
        // An empty or whitespace-only name keeps "New Preset".
        if (!trimmed.empty()) preset.presetName = std::move(trimmed);
    }
    // When slots is missing or not an array the six default slots stay.
    if (const nlohmann::json* slots = json::array(o, "slots")) {
        // One damaged entry costs only its own slot: it stands as the empty slot of its position.
        preset.slots.clear();
        for (const auto& element : *slots) {
            // Entries beyond six are ignored.
            if (preset.slots.size() == kSampleSlotCount) break;
            // For [object, 5, object] slot 0 and slot 2 are parsed, slot 1 becomes emptySlotAt(1)
            // with channel 2 and key 61, and the loop below pads slots 3 to 5.
            preset.slots.push_back(element.is_object() ? sampleSlotFromJson(element)
                                                       : emptySlotAt(static_cast<int64_t>(preset.slots.size())));
        }
        for (int64_t i = static_cast<int64_t>(preset.slots.size()); i < kSampleSlotCount; ++i) {
            preset.slots.push_back(emptySlotAt(i));
        }
    }
    // Recording input mode is clamped to 0..2; the two levels to 0..100.
    readClamped(o, "rec_input_mode", preset.recInputMode, 0, 2);
    readClamped(o, "rec_input_level", preset.recInputGain, 0, 100);
    readClamped(o, "rec_monitor_level", preset.recMonitorLevel, 0, 100);
    // A non-string theme_id leaves the theme absent.
    if (auto theme = json::string(o, "theme_id")) preset.themeId = std::move(*theme);
    // Every preset plays in multi mode, whatever the document says.
    preset.mode = PresetVoiceMode::multi;
    return preset;
}

// Lists the zero-based positions among the first six whose entries are not objects, which
// samplePresetFromJson replaces with empty slots; an array of five numbers gives 0 to 4.
std::vector<int> unreadableSlotPositions(const nlohmann::json& preset) {
    std::vector<int> positions;
    const nlohmann::json* slots = preset.is_object() ? json::array(preset, "slots") : nullptr;
    // No object or no slots array gives an empty list.
    if (slots == nullptr) return positions;
    const size_t count = std::min(slots->size(), static_cast<size_t>(kSampleSlotCount));
    for (size_t i = 0; i < count; ++i) {
        if (!(*slots)[i].is_object()) positions.push_back(static_cast<int>(i));
    }
    return positions;
}

SamplePreset parseSamplePreset(std::string_view bytes) {
    const std::optional<nlohmann::json> document = json::parse(bytes);
    // Text that does not parse as JSON throws malformedJson.
    if (!document) throw SamplePresetParserError(SamplePresetParserError::Kind::malformedJson);
    return parseSamplePresetDocument(*document);
}

SamplePreset parseSamplePresetDocument(const nlohmann::json& document) {
    using Kind = SamplePresetParserError::Kind;
    if (!document.is_object()) throw SamplePresetParserError(Kind::notAnObject);
    // A missing or null version is accepted and read like a current document.
    if (auto it = document.find("version"); it != document.end() && !it->is_null()) {
        // A number or other non-string version throws versionNotText.
        if (!it->is_string()) throw SamplePresetParserError(Kind::versionNotText);
        const std::string& version = it->get_ref<const std::string&>();
        // An empty string is accepted; any other text must equal the format version after
        // lowercasing, and the thrown error carries the text as written.
        if (!version.empty() && platform::asciiLowercased(version) != kSamplePresetFormatVersion) {
            throw SamplePresetParserError(Kind::unsupportedVersion, version);
        }
    }
    return samplePresetFromJson(document);
}

std::optional<SampleSlot> parseSampleSlot(std::string_view bytes) {
    const std::optional<nlohmann::json> document = json::parse(bytes);
    // Unlike parseSamplePreset, bad JSON or a non-object gives nothing instead of throwing.
    if (!document || !document->is_object()) return std::nullopt;
    return sampleSlotFromJson(*document);
}

SampleSlot loadInitSlot(const std::filesystem::path& file) {
    std::error_code error;
    // The error code is not consulted; whether no bytes come back or they fail to parse as a slot,
    // the result is the default slot.
    const auto bytes = platform::readFileLimited(file, kMaxInitSlotFileBytes, error);
    if (bytes) {
        // Views the bytes as text without copying them.
        const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (auto slot = parseSampleSlot(text)) return *slot;
    }
    return makeDefaultSampleSlot();
}

SampleSlot loadInitSlot() {
    // Outside a bundle there is no resource; never look in the working folder.
    const std::filesystem::path resources = platform::bundleResourcesFolder();
    // An empty resources path means there is no bundle, so the default slot is returned.
    if (resources.empty()) return makeDefaultSampleSlot();
    return loadInitSlot(resources / "init_slot.json");
}

} // namespace kep
