#include "engine/PlayingSettingsCell.h"

#include <thread>

namespace kep {

namespace {
constexpr int kReadTries = 10000;
} // namespace

PlayingSettingsCell::PlayingSettingsCell() { publish(PlayingSettings{}); }

void PlayingSettingsCell::publish(const PlayingSettings& settings) {
    const uint32_t next = latest_.load(std::memory_order_relaxed) ^ 1u;
    Copy& copy = copies_[next];
    const uint64_t s = copy.sequence.load(std::memory_order_relaxed);
    copy.sequence.store(s + 1, std::memory_order_relaxed);
    // Orders the odd counter before every word below for a reader that sees any of them.
    std::atomic_thread_fence(std::memory_order_release);
    size_t i = 0;
    for (const auto& slot : settings.slotValues)
        for (const int32_t value : slot) copy.values[i++].store(value, std::memory_order_relaxed);
    copy.engineChanges.store(settings.engineChanges, std::memory_order_relaxed);
    copy.configurationTaken.store(settings.configurationTaken, std::memory_order_relaxed);
    copy.sceneLaunches.store(settings.sceneLaunches, std::memory_order_relaxed);
    copy.launchedScene.store(settings.launchedScene, std::memory_order_relaxed);
    copy.sequence.store(s + 2, std::memory_order_release);
    latest_.store(next, std::memory_order_release);
}

uint64_t PlayingSettingsCell::publications() const {
    // Each publish moves one copy's counter on by two.
    return (copies_[0].sequence.load(std::memory_order_relaxed) + copies_[1].sequence.load(std::memory_order_relaxed)) / 2;
}

bool PlayingSettingsCell::read(PlayingSettings& out) const {
    for (int attempt = 0; attempt < kReadTries; ++attempt) {
        // A reader that keeps meeting the writer lets it run first.
        if (attempt > 0 && attempt % 64 == 0) std::this_thread::yield();
        const Copy& copy = copies_[latest_.load(std::memory_order_acquire)];
        const uint64_t before = copy.sequence.load(std::memory_order_acquire);
        if ((before & 1) != 0) continue;
        size_t i = 0;
        for (auto& slot : out.slotValues)
            for (int32_t& value : slot) value = copy.values[i++].load(std::memory_order_relaxed);
        out.engineChanges = copy.engineChanges.load(std::memory_order_relaxed);
        out.configurationTaken = copy.configurationTaken.load(std::memory_order_relaxed);
        out.sceneLaunches = copy.sceneLaunches.load(std::memory_order_relaxed);
        out.launchedScene = copy.launchedScene.load(std::memory_order_relaxed);
        // Orders every load above before the counter's second reading.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (copy.sequence.load(std::memory_order_relaxed) == before) return true;
    }
    return false;
}

} // namespace kep
