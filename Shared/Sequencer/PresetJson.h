#pragma once

#include "Shared/Sequencer/LaneKind.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kep {

struct Lane;
struct Preset;
struct Track;

// The JSON form of the sequencer document. The writer writes the current keys only; the reader also
// accepts the older camelCase keys where the current one is absent, reads leniently where values may
// be clamped and refuses the whole document (PresetDecodingError) on a missing required member or a
// value of the wrong kind. Version upgrades are the parser's business, not this reader's.
class PresetJson {
public:
    // Documents beyond these counts are refused: the system never writes more than a handful, and
    // every pattern grows to ten full lanes in memory, so a hostile file could exhaust memory.
    static constexpr size_t kMaxScenes = 1024;
    static constexpr size_t kMaxPatterns = 1024;

    // Compact text with keys in the writer's order ("/" written as "\/").
    static std::string encode(const Preset& preset);
    static nlohmann::ordered_json toJson(const Preset& preset);
    static nlohmann::ordered_json trackToJson(const Track& track);
    // The text form used for every sequencer JSON value that is written.
    static std::string writeCompact(const nlohmann::ordered_json& value);

    // Reads a document as it stands (no version upgrade, missing lanes stay missing).
    static Preset decode(std::string_view text);
    static Preset fromJson(const nlohmann::json& document);
    // Reads one track object (also the track clipboard's member "track").
    static Track trackFromJson(const nlohmann::json& track);
};

// The per-track pattern selection as stored: at most min(trackCount, 6) entries, missing ones 0, each
// 0..7. Absent stays absent.
std::optional<std::vector<int64_t>> normalizedTrackPatternIndices(
    const std::optional<std::vector<int64_t>>& indices, size_t trackCount);

// Whether the writer must write a lane, that is whether any reader would not restore it as the
// kind's default lane; the fix lane is always written.
bool laneDiffersFromDefault(LaneKind kind, const Lane& lane);

} // namespace kep
