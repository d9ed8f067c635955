#pragma once
// What plays of the settings a host can see, as the audio thread last published it, with the
// counts that tell a reader what made it so. A save holds it: where it differs from the stored
// document, the engine itself changed the setting since (the host, a learned controller).

#include <array>
#include <cstdint>

#include "engine/SlotSettings.h"

namespace kep {

struct PlayingSettings {
    // Each slot's value of every parameter kind (MUTE and SOLO 0 or 1; the scene kinds stay 0).
    std::array<std::array<int32_t, kSlotParameterKinds>, kSlotCount> slotValues{};
    // Slot settings the engine changed itself: the host's parameters and learned controllers.
    uint64_t engineChanges = 0;
    // The serial of the last configuration the audio thread took from the editor side.
    uint64_t configurationTaken = 0;
    // Scenes the host's "Scene" or a learned controller launched, and the last of them (-1 none).
    uint64_t sceneLaunches = 0;
    int32_t launchedScene = -1;

    bool operator==(const PlayingSettings&) const = default;
};

} // namespace kep
