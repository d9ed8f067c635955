/*
 * Moves one track and its column of scene pattern slots between a document and JSON bytes.
 * fromDocument copies the track and one slot per scene, in scene order; encode writes the version,
 * the track through PresetJson and the slots as numbers or nulls; decode reverses this and rejects
 * the whole payload on any malformed member.
 */
#include "Shared/SequencerStore/TrackClipboardPayload.h"

#include "Shared/Sequencer/Preset.h"
#include "Shared/Sequencer/PresetJson.h"
#include "platform/Json.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace kep {

std::optional<TrackClipboardPayload> TrackClipboardPayload::fromDocument(const Preset& document, int64_t trackIndex)
{
    // A negative index or one past the last track yields none, so the size_t cast below is always
    // in range.
    if (trackIndex < 0 || trackIndex >= static_cast<int64_t>(document.tracks.size()))
        return std::nullopt;
    const auto column = static_cast<size_t>(trackIndex);
    TrackClipboardPayload payload;
    payload.track = document.tracks[column];
    payload.scenePatterns.reserve(document.chordPresets.size());
    // The result holds exactly one slot per scene. Column 1 with scenes whose slot lists hold 3, 1
    // and 2 entries gives [scene 0's slot, none, scene 2's slot].
    for (const ChordPreset& scene : document.chordPresets)
        payload.scenePatterns.push_back(column < scene.patterns.size() ? scene.patterns[column] : std::nullopt);
    return payload;
}

std::string TrackClipboardPayload::encode() const
{
    nlohmann::ordered_json slots = nlohmann::ordered_json::array();
    for (const auto& slot : scenePatterns) {
        // An empty slot is written as JSON null so positions stay aligned with scenes, and decode
        // reads null back as an empty slot.
        if (slot)
            slots.push_back(*slot);
        else
            slots.push_back(nullptr);
    }
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["version"] = version;
    object["track"] = PresetJson::trackToJson(track);
    object["scene_patterns"] = std::move(slots);
    return PresetJson::writeCompact(object);
}

std::optional<TrackClipboardPayload> TrackClipboardPayload::decode(std::span<const uint8_t> bytes)
{
    const auto json = platform::json::parse(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!json || !json->is_object())
        return std::nullopt;
    // The version is read and stored as found, and decode accepts any integer here.
    const auto version = platform::json::integer(*json, "version");
    const nlohmann::json* track = platform::json::object(*json, "track");
    const nlohmann::json* slots = platform::json::array(*json, "scene_patterns");
    if (!version || !track || !slots)
        return std::nullopt;

    TrackClipboardPayload payload;
    payload.version = *version;
    payload.scenePatterns.reserve(slots->size());
    for (const nlohmann::json& slot : *slots) {
        if (slot.is_null()) {
            payload.scenePatterns.push_back(std::nullopt);
            continue;
        }
        // Any slot that is neither null nor an integer, such as a string, fails the whole payload
        // rather than being skipped.
        const auto value = platform::json::asInteger(slot);
        if (!value)
            return std::nullopt;
        payload.scenePatterns.push_back(*value);
    }
    // Failures in the track reader surface as exceptions, which are turned into none like the
    // other malformed cases.
    try {
        payload.track = PresetJson::trackFromJson(*track);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return payload;
}

} // namespace kep
