#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kep {

// A colour scheme of the sequencer: a global accent and one accent per track column.
struct Skin {
    std::string name;
    int64_t globalAccentHex = 0;
    std::vector<int64_t> trackAccents; // always 6 entries, each 0..0xFFFFFF

    // Clamps the colours and brings the accents to exactly 6 (repeating a short list from its start).
    Skin(std::string name, int64_t globalAccentHex, std::vector<int64_t> trackAccents);

    // The built-in skins; the first is the default.
    static const std::vector<Skin>& builtIn();
    static const Skin& defaultSkin();
    // The default skin's accent for a track position; negative positions wrap as well.
    static int64_t defaultTrackAccentHex(int64_t trackIndex);

    bool operator==(const Skin&) const = default;
};

int64_t clampedColorHex(int64_t value);
// Six upper-case hexadecimal digits without prefix ("00000A").
std::string colorHexString(int64_t value);

} // namespace kep
