/*
 * Tells combined documents from plain sampler presets, pulls members out of them and builds new
 * combined documents. Each text-taking function parses once and hands the result to its Parsed
 * twin, so both forms classify alike, and text that does not parse yields other or nothing.
 * Combined is tested before plain, so an object holding both "kep_sample" and "slots" counts as
 * combined.
 */
#include "Shared/SampleStore/PresetDocument.h"

#include <utility>

#include "platform/Json.h"

namespace kep {

namespace json = platform::json;

PresetDocumentKind classifyParsedPresetDocument(const nlohmann::json& document) {
    if (!document.is_object()) return PresetDocumentKind::other;
    if (document.contains("kep_sample") || document.contains("kep_steps")) return PresetDocumentKind::combined;
    if (document.contains("slots")) return PresetDocumentKind::plainSamplerPreset;
    return PresetDocumentKind::other;
}

PresetDocumentKind classifyPresetDocument(std::string_view bytes) {
    const auto document = json::parse(bytes);
    return document ? classifyParsedPresetDocument(*document) : PresetDocumentKind::other;
}

std::optional<std::string> extractParsedPresetMember(std::string_view member, const nlohmann::json& document) {
    if (!document.is_object()) return std::nullopt;
    const auto it = document.find(member);
    if (it == document.end()) return std::nullopt;
    // The member is written again instead of being cut from the source text, so key order and
    // spacing do not depend on how the file was formatted.
    return json::write(*it, json::WriteStyle::compactSorted());
}

std::optional<std::string> extractPresetMember(std::string_view member, std::string_view bytes) {
    const auto document = json::parse(bytes);
    return document ? extractParsedPresetMember(member, *document) : std::nullopt;
}

std::optional<int64_t> readParsedFormatVersion(const nlohmann::json& document) {
    if (classifyParsedPresetDocument(document) != PresetDocumentKind::combined) return std::nullopt;
    // A combined document without an integer "format_version" reads as version 1, the version this
    // code writes.
    return json::integer(document, "format_version").value_or(kCombinedDocumentFormatVersion);
}

std::optional<int64_t> readFormatVersion(std::string_view bytes) {
    const auto document = json::parse(bytes);
    return document ? readParsedFormatVersion(*document) : std::nullopt;
}

std::optional<bool> readParsedUseSequencerFlag(const nlohmann::json& document) {
    if (classifyParsedPresetDocument(document) != PresetDocumentKind::combined) return std::nullopt;
    // An absent or non-bool "use_sequencer" reads as true; a plain sampler preset gives nothing
    // rather than false, so callers can tell the two apart.
    return json::boolean(document, "use_sequencer").value_or(true);
}

std::optional<bool> readUseSequencerFlag(std::string_view bytes) {
    const auto document = json::parse(bytes);
    return document ? readParsedUseSequencerFlag(*document) : std::nullopt;
}

std::optional<std::string> makeCombinedPresetDocumentFromObjects(nlohmann::json sampler, nlohmann::json steps,
                                                                 std::optional<bool> useSequencer,
                                                                 std::optional<int64_t> sequencerColor,
                                                                 std::optional<int64_t> ccA,
                                                                 std::optional<int64_t> ccB) {
    nlohmann::json document = nlohmann::json::object();
    // A half that is not an object, including the null that a missing or unparsable text becomes,
    // is left out rather than written as null.
    if (sampler.is_object()) document["kep_sample"] = std::move(sampler);
    if (steps.is_object()) document["kep_steps"] = std::move(steps);
    if (useSequencer) document["use_sequencer"] = *useSequencer;
    if (sequencerColor) document["sequencer_color"] = *sequencerColor;
    if (ccA) document["cc_a"] = *ccA;
    if (ccB) document["cc_b"] = *ccB;
    // Checked before "format_version" is added, so a call with nothing to store returns nothing
    // instead of a document holding only the version.
    if (document.empty()) return std::nullopt;
    document["format_version"] = kCombinedDocumentFormatVersion;
    return json::write(document, json::WriteStyle::compactSorted());
}

std::optional<std::string> makeCombinedPresetDocument(std::optional<std::string_view> samplerJson,
                                                      std::optional<std::string_view> stepsJson,
                                                      std::optional<bool> useSequencer,
                                                      std::optional<int64_t> sequencerColor, std::optional<int64_t> ccA,
                                                      std::optional<int64_t> ccB) {
    // Turns an absent or unparsable text into a null value, which the object form then treats as
    // an absent half.
    auto parsed = [](std::optional<std::string_view> text) {
        std::optional<nlohmann::json> value = text ? json::parse(*text) : std::nullopt;
        return value ? std::move(*value) : nlohmann::json();
    };
    return makeCombinedPresetDocumentFromObjects(parsed(samplerJson), parsed(stepsJson), useSequencer, sequencerColor,
                                                 ccA, ccB);
}

} // namespace kep
