#pragma once
// The slot clipboard file shared by every instance of the plug-in: one slot with its sample and,
// optionally, the sequencer track that plays it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Shared/SampleSlot.h"

namespace kep::SlotClipboard {

inline constexpr int64_t kFormatVersion = 1;

struct Payload {
    SampleSlot slot;
    // The sequencer's track clipboard payload as compact JSON.
    std::optional<std::vector<uint8_t>> track;
};

// The file's text: {"format_version":1,"slot":{...},"steps_track":{...}}, compact with sorted keys.
// A track that is not a JSON object is left out. Nothing when the slot cannot be encoded.
std::optional<std::string> encode(const SampleSlot& slot, const std::optional<std::vector<uint8_t>>& track);

// Reads the file's bytes: the full form, or a bare slot object. Nothing for text that is not a JSON
// object, a "slot" that is not an object, or a "format_version" above the one we write.
std::optional<Payload> decode(std::span<const uint8_t> bytes);

} // namespace kep::SlotClipboard
