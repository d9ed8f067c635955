#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kep {

using ScenePatternSlots = std::vector<std::optional<int64_t>>;

// One scene: its name, its chord (MIDI notes, the note pool while the scene is active) and, per
// track column, the pattern number 1..8 it selects (absent: the scene leaves the track alone).
struct ChordPreset {
    static constexpr size_t kSlotCount = 6;
    static constexpr size_t kMaxNameCharacters = 30;

    std::string name;
    std::vector<int64_t> chord;
    ScenePatternSlots patterns = ScenePatternSlots(kSlotCount);

    // Exactly 6 slots, each 1..8 or absent.
    static ScenePatternSlots normalizedScenePatterns(const ScenePatternSlots& slots);
    // Trimmed of white space and line ends, then cut to 30 user-perceived characters.
    static std::string normalizedName(std::string_view name);

    bool operator==(const ChordPreset&) const = default;
};

} // namespace kep
