/*
 * Normalises a scene's pattern slots and its name to the limits the scene type states.
 */
#include "Shared/Sequencer/ChordPreset.h"

#include "platform/Text.h"

namespace kep {

ScenePatternSlots ChordPreset::normalizedScenePatterns(const ScenePatternSlots& slots)
{
    // Starts as six absent entries, so a short input is padded and entries past six are dropped.
    ScenePatternSlots result(kSlotCount);
    for (size_t i = 0; i < kSlotCount && i < slots.size(); ++i) {
        const auto& slot = slots[i];
        // Values outside 1..8 become absent rather than clamped.
        if (slot && *slot >= 1 && *slot <= 8)
            result[i] = slot;
    }
    return result;
}

std::string ChordPreset::normalizedName(std::string_view name)
{
    return platform::prefixGraphemes(platform::trimmed(name), kMaxNameCharacters);
}

} // namespace kep
