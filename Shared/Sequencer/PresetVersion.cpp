/*
 * Maps "v1".."v14" to indices 0..13 by comparing against generated names; unknown text gives
 * kPresetVersionCount, which presetVersionName maps back to the current name.
 */
#include "Shared/Sequencer/PresetVersion.h"

namespace kep {

size_t presetVersionIndex(std::string_view text)
{
    for (size_t index = 0; index < kPresetVersionCount; ++index) {
        if (text == presetVersionName(index))
            return index;
    }
    return kPresetVersionCount;
}

std::string presetVersionName(size_t index)
{
    if (index >= kPresetVersionCount)
        return std::string(kCurrentPresetVersion);
    return "v" + std::to_string(index + 1);
}

} // namespace kep
