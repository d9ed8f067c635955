#pragma once
// The playing settings handed from the audio thread to any other without a lock. The audio thread
// writes two copies in turn, each under a sequence counter (odd while written), and names the one
// it wrote last: a reader copies that one, which the writer leaves alone until it has written the
// other, and sees from its counter whether the copy is whole.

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
    // Any thread: false only when every try met the writer at the copy it read, which takes a
    // writer that publishes over and over faster than a copy is read.
    bool read(PlayingSettings& out) const;
    // Copies published so far, the one made on construction included; a whole count once the
    // writer is between publishes.
    uint64_t publications() const;

private:
    static constexpr size_t kValues = static_cast<size_t>(kSlotCount) * kSlotParameterKinds;

    struct Copy {
        std::atomic<uint64_t> sequence{0};
        std::array<std::atomic<int32_t>, kValues> values{};
        std::atomic<uint64_t> engineChanges{0};
        std::atomic<uint64_t> configurationTaken{0};
        std::atomic<uint64_t> sceneLaunches{0};
        std::atomic<int32_t> launchedScene{-1};
    };

    std::array<Copy, 2> copies_;
    std::atomic<uint32_t> latest_{0};
};

} // namespace kep
