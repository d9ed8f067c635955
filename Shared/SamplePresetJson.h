#pragma once
// The sampler preset's JSON form: snake_case keys, sample data in Base64, "version" "v1". The
// reader is lenient field by field (a missing, null, mistyped or unknown value keeps the default,
// out-of-range values are clamped, an entry of the slot list that is no slot object reads as the
// empty slot of its position); only a broken document or another version is refused.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Shared/SamplePreset.h"
#include "Shared/SamplePresetParserError.h"

namespace kep {

inline constexpr std::string_view kSamplePresetFormatVersion = "v1";

// Pretty-printed with sorted keys and "/" written as "\/"; the preset's values as they are, plus
// "saved_by" (the editor's version text) and "version".
std::string encodeSamplePreset(const SamplePreset& preset);

// Throws SamplePresetParserError. The result always has six slots and mode multi.
SamplePreset parseSamplePreset(std::string_view bytes);
// The same from a document already parsed (the sampler half of a combined document, for one).
SamplePreset parseSamplePresetDocument(const nlohmann::json& document);

// The initial slot: the bundle's "init_slot.json" when it reads as a slot object, otherwise the
// slot defaults (channel 1, key 60). Never fails.
SampleSlot loadInitSlot();
// The same from a given file: the slot object it holds, or the slot defaults (channel 1, key 60)
// when it is missing, unreadable or not a JSON object. Never fails.
SampleSlot loadInitSlot(const std::filesystem::path& file);

// The object forms, for documents that embed presets or slots (export, clipboard).
nlohmann::json samplePresetToJson(const SamplePreset& preset);
nlohmann::json sampleSlotToJson(const SampleSlot& slot);
// Lenient field decoding without the version check; `object` must be a JSON object
// (otherwise the defaults come back).
SamplePreset samplePresetFromJson(const nlohmann::json& object);
SampleSlot sampleSlotFromJson(const nlohmann::json& object);
// Positions (0 to 5) of the entries of a preset object's slot list that are no slot objects: the
// reader makes each the empty slot of its position, and the editors tell the user so.
std::vector<int> unreadableSlotPositions(const nlohmann::json& preset);
// A slot object from JSON text; nothing when the text is not a JSON object.
std::optional<SampleSlot> parseSampleSlot(std::string_view bytes);

} // namespace kep
