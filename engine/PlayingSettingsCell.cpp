#include "engine/PlayingSettingsCell.h"

namespace kep {

namespace {
constexpr int kReadTries = 1000;
} // namespace

PlayingSettingsCell::PlayingSettingsCell() { publish(PlayingSettings{}); }

void PlayingSettingsCell::publish(const PlayingSettings& settings) {
    const uint64_t s = sequence_.load(std::memory_order_relaxed);
    sequence_.store(s + 1, std::memory_order_relaxed);
    // Orders the odd counter before every word below for a reader that sees any of them.
    std::atomic_thread_fence(std::memory_order_release);
    size_t i = 0;
    for (const auto& slot : settings.slotValues)
        for (const int32_t value : slot) values_[i++].store(value, std::memory_order_relaxed);
    engineChanges_.store(settings.engineChanges, std::memory_order_relaxed);
    configurationTaken_.store(settings.configurationTaken, std::memory_order_relaxed);
    sceneLaunches_.store(settings.sceneLaunches, std::memory_order_relaxed);
    launchedScene_.store(settings.launchedScene, std::memory_order_relaxed);
    sequence_.store(s + 2, std::memory_order_release);
}

bool PlayingSettingsCell::read(PlayingSettings& out) const {
    for (int attempt = 0; attempt < kReadTries; ++attempt) {
        const uint64_t before = sequence_.load(std::memory_order_acquire);
        if ((before & 1) != 0) continue;
        size_t i = 0;
        for (auto& slot : out.slotValues)
            for (int32_t& value : slot) value = values_[i++].load(std::memory_order_relaxed);
        out.engineChanges = engineChanges_.load(std::memory_order_relaxed);
        out.configurationTaken = configurationTaken_.load(std::memory_order_relaxed);
        out.sceneLaunches = sceneLaunches_.load(std::memory_order_relaxed);
        out.launchedScene = launchedScene_.load(std::memory_order_relaxed);
        // Orders every load above before the counter's second reading.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence_.load(std::memory_order_relaxed) == before) return true;
    }
    return false;
}

} // namespace kep
