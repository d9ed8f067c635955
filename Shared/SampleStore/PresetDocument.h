#pragma once
// The document forms the host stores and the preset files carry: the combined document with the
// members "kep_sample" (sampler half) and "kep_steps" (sequencer half), or a plain sampler preset
// recognised by its member "slots". The "Parsed" forms work on a document already read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace kep {

enum class PresetDocumentKind {
    combined = 0,            // a JSON object with "kep_sample" or "kep_steps"
    plainSamplerPreset = 1,  // a JSON object with "slots" and neither of those
    other = 2,               // anything else, text that is not JSON included
};

inline constexpr int64_t kCombinedDocumentFormatVersion = 1;

PresetDocumentKind classifyPresetDocument(std::string_view bytes);
PresetDocumentKind classifyParsedPresetDocument(const nlohmann::json& document);

// The named top-level member, written again as compact JSON with sorted keys; nothing when the
// document is not a JSON object or has no such member.
std::optional<std::string> extractPresetMember(std::string_view member, std::string_view bytes);
std::optional<std::string> extractParsedPresetMember(std::string_view member, const nlohmann::json& document);

// For a combined document its "format_version" (1 when absent or not an integer); nothing otherwise.
std::optional<int64_t> readFormatVersion(std::string_view bytes);
std::optional<int64_t> readParsedFormatVersion(const nlohmann::json& document);

// For a combined document its "use_sequencer" (true when absent or not a bool); nothing otherwise.
std::optional<bool> readUseSequencerFlag(std::string_view bytes);
std::optional<bool> readParsedUseSequencerFlag(const nlohmann::json& document);

// A combined document written compactly with sorted keys: "kep_sample" and "kep_steps" from the
// given JSON texts when they are JSON objects, the optional members when given, and
// "format_version" 1 when any member is present. Nothing when no member is present.
std::optional<std::string> makeCombinedPresetDocument(std::optional<std::string_view> samplerJson,
                                                      std::optional<std::string_view> stepsJson,
                                                      std::optional<bool> useSequencer,
                                                      std::optional<int64_t> sequencerColor = std::nullopt,
                                                      std::optional<int64_t> ccA = std::nullopt,
                                                      std::optional<int64_t> ccB = std::nullopt);
// The same from halves already in object form (a value that is not an object counts as absent);
// spares writing and reading again a sampler half that carries megabytes of sample text.
std::optional<std::string> makeCombinedPresetDocumentFromObjects(nlohmann::json sampler, nlohmann::json steps,
                                                                 std::optional<bool> useSequencer,
                                                                 std::optional<int64_t> sequencerColor = std::nullopt,
                                                                 std::optional<int64_t> ccA = std::nullopt,
                                                                 std::optional<int64_t> ccB = std::nullopt);

} // namespace kep
