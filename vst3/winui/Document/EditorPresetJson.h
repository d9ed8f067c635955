#pragma once
// The drawn editor's own readers and writers of the sampler preset JSON and of the combined preset
// document that the preset blob carries. Readers never throw: unparsable text is a result code or
// an absent value, and members of the wrong type are skipped one by one. Writers build objects
// whose keys come out in ascending order; the text forms are compact or indented by 4.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "vst3/winui/Document/EditorDocument.h"

namespace kep::vst3::winui {

enum EditorDocumentReadResult : int {
    kEditorDocumentRead = 0,
    kEditorDocumentUnsupportedVersion = 1,  // the error text holds the version as written
    kEditorDocumentNotAnObject = 2,
};

// On anything but kEditorDocumentRead the document is left untouched.
int readEditorDocument(std::string_view bytes, EditorDocument& document, std::string& errorText);
// The same for a sampler preset already parsed.
int readEditorDocumentObject(const nlohmann::json& root, EditorDocument& document, std::string& errorText);
// Reads the members present into the slot; coarse and sample_gain_db end within -12..12.
void readEditorSlotJson(const nlohmann::json& object, EditorSlot& slot);

nlohmann::json writeEditorDocumentJson(const EditorDocument& document);
nlohmann::json writeEditorSlotJson(const EditorSlot& slot);

// The combined preset document: "kep_sample" and "kep_steps" parsed from the texts (left out when
// absent or unparsable), the optional members when given, and "format_version" 1.
nlohmann::json writeCombinedPresetJson(std::optional<std::string_view> samplerText,
                                       std::optional<std::string_view> sequencerText,
                                       std::optional<bool> useSequencer, std::optional<int32_t> sequencerColor,
                                       std::optional<int32_t> ccA, std::optional<int32_t> ccB);

// The sampler-preset text inside a preset file or blob: a plain sampler preset unchanged, the
// "kep_sample" member of a combined document in compact form, nothing otherwise.
std::optional<std::string> extractSamplerJson(std::string_view bytes);

// The two text forms. Invalid UTF-8 in strings is written as U+FFFD, never thrown.
std::string writeJsonIndented(const nlohmann::json& value);
std::string writeJsonCompact(const nlohmann::json& value);

// Value mappings of the slot's enumerations: numbers outside a list write the list's first text
// (lfo_phase_mode: anything but 0 writes "free"); texts outside a list read as 0 (lfo_phase_mode:
// anything but "trig" reads as 1).
std::string_view loopModeText(int32_t value);
std::string_view lfoTargetText(int32_t value);
std::string_view lfoPhaseModeText(int32_t value);
std::string_view voiceModeText(int32_t value);
std::string_view outputText(int32_t value);
int32_t loopModeFromText(std::string_view text);
int32_t lfoTargetFromText(std::string_view text);
int32_t lfoPhaseModeFromText(std::string_view text);
int32_t voiceModeFromText(std::string_view text);
int32_t outputFromText(std::string_view text);

} // namespace kep::vst3::winui
