/*
 * Converts a slot, and optionally its sequencer track bytes, to and from the JSON text of the slot
 * clipboard file. encode writes an object holding format_version, slot and, when the track bytes
 * parse as a JSON object, steps_track. decode accepts that object, or a bare slot object, and
 * returns the track as compact sorted JSON bytes.
 */
#include "Shared/SampleStore/SlotClipboard.h"

#include <exception>
#include <string_view>

#include "platform/Utf8.h"
#include "platform/Json.h"
#include "Shared/SamplePresetJson.h"

namespace kep::SlotClipboard {

namespace {

platform::json::WriteStyle fileStyle() {
    // Compact and sorted, with "/" escaped as the files written so far have it.
    platform::json::WriteStyle style = platform::json::WriteStyle::compactSorted();
    style.escapeSlashes = true;
    return style;
}

} // namespace

// Any exception while building or writing the JSON gives nullopt, which the store reports as a
// failed copy.
std::optional<std::string> encode(const SampleSlot& slot, const std::optional<std::vector<uint8_t>>& track) {
    try {
        nlohmann::json file = nlohmann::json::object();
        file["format_version"] = kFormatVersion;
        file["slot"] = sampleSlotToJson(slot);
        if (track) {
            // A track payload that does not read back is dropped; the slot is still worth copying.
            if (auto parsed = platform::json::parse(platform::asText(*track)); parsed && parsed->is_object()) {
                file["steps_track"] = std::move(*parsed);
            }
        }
        return platform::json::write(file, fileStyle());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Payload> decode(std::span<const uint8_t> bytes) {
    const std::string_view text = platform::asText(bytes);
    const std::optional<nlohmann::json> document = platform::json::parse(text);
    if (document && document->is_object() && document->contains("slot")) {
        const nlohmann::json& file = *document;
        // A file with a newer format version is refused; a file with no version is read.
        if (auto version = platform::json::integer(file, "format_version"); version && *version > kFormatVersion) {
            return std::nullopt;
        }
        const nlohmann::json& slot = file.at("slot");
        // A slot key that holds something other than an object is refused, not read as a bare
        // slot.
        if (!slot.is_object()) return std::nullopt;
        Payload payload;
        try {
            payload.slot = sampleSlotFromJson(slot);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        if (const nlohmann::json* track = platform::json::object(file, "steps_track")) {
            const std::string compact = platform::json::write(*track, platform::json::WriteStyle::compactSorted());
            payload.track = std::vector<uint8_t>(compact.begin(), compact.end());
        }
        return payload;
    }
    // A bare slot object, as older copies wrote it.
    std::optional<SampleSlot> bare;
    // Reached for text that is not JSON, is not an object, or has no slot key. A parse that throws
    // or finds no slot gives nullopt.
    try {
        bare = parseSampleSlot(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!bare) return std::nullopt;
    return Payload{std::move(*bare), std::nullopt};
}

} // namespace kep::SlotClipboard
