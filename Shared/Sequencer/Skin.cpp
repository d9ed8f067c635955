/*
 * Builds colour schemes whose colours are clamped to 24-bit RGB and whose track accents always
 * number six. A function-local static list of built-in schemes is created on first use; its first
 * entry serves as the default, and per-track default accents are answered from it. Colours are
 * also formatted here as six hex digits.
 */
#include "Shared/Sequencer/Skin.h"

#include <algorithm>
#include <cstdio>

namespace kep {

Skin::Skin(std::string name_, int64_t globalAccentHex_, std::vector<int64_t> accents)
    : name(std::move(name_))
    , globalAccentHex(clampedColorHex(globalAccentHex_))
{
    // A short list repeats from its start: accents A, B give A, B, A, B, A, B. An empty list
    // leaves six zeros.
    constexpr size_t kCount = 6;
    trackAccents.resize(kCount, 0);
    if (!accents.empty()) {
        for (size_t i = 0; i < kCount; ++i)
            trackAccents[i] = clampedColorHex(accents[i % accents.size()]);
    }
}

const std::vector<Skin>& Skin::builtIn()
{
    static const std::vector<Skin> skins{
        Skin("Kep default", 0xCBCACB, {0x5394A7, 0xA45B5E, 0x6EA49B, 0xAEA892, 0x887A96, 0xCBCACB}),
        Skin("Kep default original", 0x607594, {0x3DC2D2, 0xDD9DB2, 0x6EA49B, 0xBEA96D, 0xC183BE, 0xCBCACB}),
        Skin("Kep acid", 0x0000FF, {0xFF0000, 0x00FF00, 0x0000FF, 0x660000, 0x006600, 0x000066}),
    };
    return skins;
}

const Skin& Skin::defaultSkin()
{
    return builtIn().front();
}

int64_t Skin::defaultTrackAccentHex(int64_t trackIndex)
{
    const auto& accents = defaultSkin().trackAccents;
    const auto m = static_cast<int64_t>(accents.size());
    if (m == 0)
        return 0;
    // The double modulo keeps negative positions in range. Track -1 with 6 accents gives ((-1 % 6)
    // + 6) % 6 = 5, the last accent.
    return accents[static_cast<size_t>(((trackIndex % m) + m) % m)];
}

int64_t clampedColorHex(int64_t value)
{
    return std::clamp<int64_t>(value, 0, 0xFFFFFF);
}

std::string colorHexString(int64_t value)
{
    // Six digits plus the terminator fit exactly, because the value is clamped to 0xFFFFFF first,
    // so the text is never cut.
    char text[8];
    std::snprintf(text, sizeof text, "%06llX", static_cast<unsigned long long>(clampedColorHex(value)));
    return text;
}

} // namespace kep
