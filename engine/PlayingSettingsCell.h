#pragma once
// The playing settings handed from the audio thread to any other without a lock: the words live
// in atomics under a sequence counter, odd while the audio thread writes, so a reader sees from
// the counter whether its copy is whole and reads again when it is not.

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/PlayingSettings.h"

namespace kep {

class PlayingSettingsCell {
public:
    PlayingSettingsCell();
    PlayingSettingsCell(const PlayingSettingsCell&) = delete;
    PlayingSettingsCell& operator=(const PlayingSettingsCell&) = delete;

    // The one writer (the audio thread); never waits.
    void publish(const PlayingSettings& settings);
    // Any thread: false when every try met the writer at work (it writes a few hundred words a
    // block, so that means a reader starved of time, not a cell that stays busy).
    bool read(PlayingSettings& out) const;

private:
    static constexpr size_t kValues = static_cast<size_t>(kSlotCount) * kSlotParameterKinds;

    std::atomic<uint64_t> sequence_{0};
    std::array<std::atomic<int32_t>, kValues> values_{};
    std::atomic<uint64_t> engineChanges_{0};
    std::atomic<uint64_t> configurationTaken_{0};
    std::atomic<uint64_t> sceneLaunches_{0};
    std::atomic<int32_t> launchedScene_{-1};
};

} // namespace kep
